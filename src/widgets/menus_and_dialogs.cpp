// register_menus_and_dialogs: the stacked widget, menus and their items, tabs, panels and
// group boxes.
#include "widgets/menus_and_dialogs.h"

#include <Wt/WGroupBox.h>
#include <Wt/WLink.h>
#include <Wt/WMenu.h>
#include <Wt/WMenuItem.h>
#include <Wt/WPanel.h>
#include <Wt/WStackedWidget.h>
#include <Wt/WTabWidget.h>
#include <nanobind/stl/string.h>
#include <nanobind/stl/vector.h>

#include <string>
#include <vector>

#include "core/casters.h"
#include "core/hand_over.h"
#include "core/properties.h"
#include "core/signal_wrappers.h"
#include "module/registration.h"

namespace korvel {

namespace {

using Wt::WGroupBox;
using Wt::WMenu;
using Wt::WMenuItem;
using Wt::WPanel;
using Wt::WStackedWidget;
using Wt::WTabWidget;

// Raises IndexError unless 0 <= index < count.
void check_index(int index, int count, const char *what, const char *of) {
  // The check is one-sided on neither end, so negative indices are refused and never wrap
  // Python-style. For example, `select(3)` on a menu with 3 items raises `IndexError("select:
  // index 3 is out of range for 3 items")`, and so does `select(-1)`.
  if (index < 0 || index >= count)
    throw nb::index_error((std::string(what) + ": index " + std::to_string(index) +
                           " is out of range for " + std::to_string(count) + " " + of)
                              .c_str());
}

// WStackedWidget is registered with WContainerWidget as its base, which therefore has to be
// registered earlier.
void register_stacked_widget(nb::module_ &m) {
  nb::class_<WStackedWidget, Wt::WContainerWidget> cls(m, "WStackedWidget");
  cls.def(widget_new<WStackedWidget>());
  // The getter returns currentIndex unchecked. The setter validates first, so with two children,
  // setting 2 or -1 raises IndexError before setCurrentIndex is called.
  cls.def_prop_rw(
      "current_index", [](const WStackedWidget &s) { return s.currentIndex(); },
      [](WStackedWidget &s, int index) {
        check_index(index, s.count(), "current_index", "children");
        s.setCurrentIndex(index);
      },
      nb::for_setter(nb::name("current_index")));
  // A plain pointer: the stack only looks the widget up among its children.
  cls.def(
      "set_current_widget",
      [](WStackedWidget &s, Wt::WWidget *widget) { s.setCurrentWidget(widget); },
      nb::arg("widget"));
}

// Registered before register_menu, because WMenu's add_item and add_items convert Python objects
// to WMenuItem.
void register_menu_item(nb::module_ &m) {
  nb::class_<WMenuItem, Wt::WContainerWidget> cls(m, "WMenuItem");
  // This constructor takes only a label and creates an item with no contents widget.
  cls.def(widget_new<WMenuItem, const Wt::WString &>(), nb::arg("label"));
  // The contents are handed over in __new__; __init__ sees them as the non-owning handle
  // they have become, which a plain pointer accepts.
  cls.def(nb::new_([](const Wt::WString &label, Wt::WWidget *contents) {
            // nb::find returns the Python wrapper already bound to the contents pointer. Contents
            // must therefore be a Python-created object that still owns its widget, and that
            // ownership is released here with C++ deletion left to the new owner. An unknown
            // pointer, or one that cannot relinquish ownership, goes to raise_not_owned.
            nb::object object = nb::find(contents);
            if (!object.is_valid() ||
                !nb::detail::nb_type_relinquish_ownership(object.ptr(), /*cpp_delete=*/true))
              raise_not_owned(object);
            // item is assigned only inside the transfer lambda, after checkParentless has accepted
            // the widget.
            WMenuItem *item = nullptr;
            hand_over_checked(
                HandOver<Wt::WWidget>(object, contents),
                [](const Wt::WWidget &w) { Wt::WWidget::checkParentless(&w); },
                [&](std::unique_ptr<Wt::WWidget> w) {
                  // With ContentLoading::Lazy, the contents are built into the page only when the
                  // item is first shown.
                  item = new WMenuItem(label, std::move(w), Wt::ContentLoading::Lazy);
                });
            return item;
          }),
          nb::arg("label"), nb::arg("contents").none(false));
  text_property(cls, "text", &WMenuItem::text, &WMenuItem::setText);
  cls.def("set_link", &WMenuItem::setLink, nb::arg("link"));
  // checkable and checked are exposed as boolean properties through value_property.
  value_property<bool>(cls, "checkable", &WMenuItem::isCheckable, &WMenuItem::setCheckable);
  value_property<bool>(cls, "checked", &WMenuItem::isChecked, &WMenuItem::setChecked);
  cls.def("select", &WMenuItem::select);
  cls.def("set_selectable", &WMenuItem::setSelectable, nb::arg("selectable"));
  cls.def("set_closeable", &WMenuItem::setCloseable, nb::arg("closeable"));
}

// Hands one item over to the menu and returns the same Python object.
//
// The object is a usable handle before the menu takes the item: adding it may select it (the
// first item, or the one the internal path names), and item_selected's slots receive it.
nb::object add_item_object(WMenu &menu, ObjectHandOver<WMenuItem> &item) {
  // The check passes the item to menu.checkItem before anything moves. Only after that does the
  // unique_ptr go to addItem, which may select the item and fire item_selected while the returned
  // handle is already usable.
  return hand_over_checked(
      item, [&](const WMenuItem &i) { menu.checkItem(&i); },
      [&](std::unique_ptr<WMenuItem> i) { menu.addItem(std::move(i)); });
}

void register_menu(nb::module_ &m) {
  // MenuItemSignal is bound here, before item_selected is exposed, so that property returns a
  // registered Python type.
  bind_signal_wrapper<Wt::Signal<WMenuItem *>, WMenuItem *>(m, "MenuItemSignal");

  nb::class_<WMenu, Wt::WWidget> cls(m, "WMenu");
  // This constructor creates a menu with no contents stack.
  cls.def(widget_new<WMenu>());
  // The menu only observes its stack; the stack's Python object lives as long as the menu's,
  // so that a stack made for the call alone does not vanish under it.
  cls.def(widget_new<WMenu, WStackedWidget *>(), nb::arg("contents_stack").none(false),
          nb::keep_alive<0, 2>());
  // This add_item overload builds the item in C++ from a label, and the menu owns it.
  // reference_internal ties the returned item handle to the menu's lifetime. A WMenuItem argument
  // cannot convert to WString, so it falls through to the next overload.
  cls.def(
      "add_item",
      [](WMenu &menu, const Wt::WString &label) {
        return menu.addItem(std::make_unique<WMenuItem>(label));
      },
      nb::arg("label"), nb::rv_policy::reference_internal);
  // This add_item overload hands over an existing Python WMenuItem and returns that same object.
  cls.def("add_item", &add_item_object, nb::arg("item"));
  // nanobind tries this overload first. A list of WMenuItem objects fails the conversion to
  // vector<WString> and falls through to the list overload below. This overload returns None.
  cls.def(
      "add_items",
      [](WMenu &menu, const std::vector<Wt::WString> &labels) {
        for (const Wt::WString &label : labels) menu.addItem(std::make_unique<WMenuItem>(label));
      },
      nb::arg("labels"),
      nb::sig("def add_items(self, labels: collections.abc.Sequence[str]) -> None"));
  cls.def(
      "add_items",
      [](WMenu &menu, nb::list items) {
        // added collects the handed-over Python objects in input order, so the result lines up
        // one-to-one with the argument.
        nb::list added;
        for (nb::handle item : items) {
          // Each element goes through the same conversion as a single argument.
          if (item.is_none()) throw nb::type_error("add_items(): None is not a menu item");
          nb::detail::make_caster<ObjectHandOver<WMenuItem>> caster;
          caster.from_python(item, 0, nullptr);
          // Items are added one at a time. If a later item is refused, the items before it stay in
          // the menu and no list is returned.
          added.append(add_item_object(menu, caster.operator ObjectHandOver<WMenuItem> &()));
        }
        return added;
      },
      nb::arg("items"));
  // The index is validated first, so `select(0)` on an empty menu raises IndexError.
  cls.def(
      "select",
      [](WMenu &menu, int index) {
        check_index(index, menu.count(), "select", "items");
        menu.select(index);
      },
      nb::arg("index"));
  // The current item belongs to the menu; reference_internal keeps the menu alive while Python
  // holds the item.
  cls.def("current_item", &WMenu::currentItem, nb::rv_policy::reference_internal);
  signal_property(cls, "item_selected", &WMenu::itemSelected);
  // Internal paths, as the toolkit's menus follow them: each item links to the base path and
  // its path component, and the menu selects the item the application's path names.
  cls.def("set_internal_path_enabled", &WMenu::setInternalPathEnabled, nb::arg("base_path") = "");
  cls.def_prop_ro("internal_base_path", &WMenu::internalBasePath);
}

void register_tab_widget(nb::module_ &m) {
  nb::class_<WTabWidget, Wt::WWidget> cls(m, "WTabWidget");
  cls.def(widget_new<WTabWidget>());
  // addTab creates and returns the tab's WMenuItem. It is captured inside the transfer lambda and
  // returned with reference_internal, so its handle keeps the tab widget alive. The child's
  // contents load lazily.
  cls.def(
      "add_tab",
      [](WTabWidget &tabs, ObjectHandOver<Wt::WWidget> &child, const Wt::WString &label) {
        WMenuItem *item = nullptr;
        hand_over_checked(
            child, [&](const Wt::WWidget &w) { tabs.checkAdoptable(&w); },
            [&](std::unique_ptr<Wt::WWidget> w) {
              item = tabs.addTab(std::move(w), label, Wt::ContentLoading::Lazy);
            });
        return item;
      },
      nb::arg("child"), nb::arg("label"), nb::rv_policy::reference_internal);
  cls.def_prop_ro("count", &WTabWidget::count);
  // none(false) rejects None before indexOf is called.
  cls.def("index_of", &WTabWidget::indexOf, nb::arg("widget").none(false));
  // The getter binds currentIndex directly; only the setter needs the range check.
  cls.def_prop_rw(
      "current_index", &WTabWidget::currentIndex,
      [](WTabWidget &tabs, int index) {
        check_index(index, tabs.count(), "current_index", "tabs");
        tabs.setCurrentIndex(index);
      },
      nb::for_setter(nb::name("current_index")));
  // Every per-tab method below runs check_index first and names itself in the message. For
  // example, with 2 tabs, `set_tab_text(2, "x")` raises "set_tab_text: index 2 is out of range for
  // 2 tabs".
  cls.def(
      "set_tab_enabled",
      [](WTabWidget &tabs, int index, bool enable) {
        check_index(index, tabs.count(), "set_tab_enabled", "tabs");
        tabs.setTabEnabled(index, enable);
      },
      nb::arg("index"), nb::arg("enable"));
  cls.def(
      "set_tab_hidden",
      [](WTabWidget &tabs, int index, bool hidden) {
        check_index(index, tabs.count(), "set_tab_hidden", "tabs");
        tabs.setTabHidden(index, hidden);
      },
      nb::arg("index"), nb::arg("hidden"));
  cls.def(
      "set_tab_closeable",
      [](WTabWidget &tabs, int index, bool closeable) {
        check_index(index, tabs.count(), "set_tab_closeable", "tabs");
        tabs.setTabCloseable(index, closeable);
      },
      nb::arg("index"), nb::arg("closeable"));
  cls.def(
      "set_tab_text",
      [](WTabWidget &tabs, int index, const Wt::WString &label) {
        check_index(index, tabs.count(), "set_tab_text", "tabs");
        tabs.setTabText(index, label);
      },
      nb::arg("index"), nb::arg("label"));
  // The read accessor is guarded the same way, so tabText is never called with an index outside
  // 0..count-1.
  cls.def(
      "tab_text",
      [](const WTabWidget &tabs, int index) {
        check_index(index, tabs.count(), "tab_text", "tabs");
        return tabs.tabText(index);
      },
      nb::arg("index"));
  // current_changed is exposed through the same signal_property helper used elsewhere.
  signal_property(cls, "current_changed", &WTabWidget::currentChanged);
}

// WPanel is registered with WWidget as its base.
void register_panel(nb::module_ &m) {
  nb::class_<WPanel, Wt::WWidget> cls(m, "WPanel");
  cls.def(widget_new<WPanel>());
  text_property(cls, "title", &WPanel::title, &WPanel::setTitle);
  cls.def("set_title_bar", &WPanel::setTitleBar, nb::arg("enable"));
  cls.def_prop_ro("title_bar", &WPanel::titleBar);
  value_property<bool>(cls, "collapsible", &WPanel::isCollapsible, &WPanel::setCollapsible);
  value_property<bool>(cls, "collapsed", &WPanel::isCollapsed, &WPanel::setCollapsed);
  cls.def("collapse", &WPanel::collapse);
  cls.def("expand", &WPanel::expand);
  // The widget passes the panel's adoptability check and is then moved into setCentralWidget, so
  // the panel becomes its owner.
  cls.def(
      "set_central_widget",
      [](WPanel &panel, ObjectHandOver<Wt::WWidget> &widget) {
        hand_over_checked(
            widget, [&](const Wt::WWidget &w) { panel.checkAdoptable(&w); },
            [&](std::unique_ptr<Wt::WWidget> w) { panel.setCentralWidget(std::move(w)); });
      },
      nb::arg("widget"));
}

void register_group_box(nb::module_ &m) {
  nb::class_<WGroupBox, Wt::WContainerWidget> cls(m, "WGroupBox");
  cls.def(widget_new<WGroupBox>());
  // The title given here is passed to the WGroupBox constructor.
  cls.def(widget_new<WGroupBox, const Wt::WString &>(), nb::arg("title"));
  value_property<Wt::WString>(cls, "title", &WGroupBox::title, &WGroupBox::setTitle);
}

}  // namespace

// Base classes must be registered before their subclasses: WStackedWidget and WMenuItem rely on
// WContainerWidget already existing, and WMenu is registered here before the navigation group's
// WPopupMenu names it as its base. Dialog codes come first and the dialogs last.
void register_menus_and_dialogs(nb::module_ &m) {
  register_dialog_codes(m);
  register_stacked_widget(m);
  register_menu_item(m);
  register_menu(m);
  register_tab_widget(m);
  register_panel(m);
  register_group_box(m);
  register_dialogs(m);
}

}  // namespace korvel
