// register_navigation_widgets: AlignmentFlag and WPoint, then the popup menu, badge, tool bar,
// split button and navigation bar.
#include <Wt/WBadge.h>
#include <Wt/WEvent.h>
#include <Wt/WGlobal.h>
#include <Wt/WInteractWidget.h>
#include <Wt/WLineEdit.h>
#include <Wt/WLink.h>
#include <Wt/WMenu.h>
#include <Wt/WMenuItem.h>
#include <Wt/WNavigationBar.h>
#include <Wt/WPoint.h>
#include <Wt/WPopupMenu.h>
#include <Wt/WPushButton.h>
#include <Wt/WSplitButton.h>
#include <Wt/WTemplate.h>
#include <Wt/WToolBar.h>
#include <nanobind/stl/string.h>

#include <memory>
#include <string>
#include <utility>

#include "core/casters.h"
#include "core/hand_over.h"
#include "core/properties.h"
#include "core/session_owned.h"
#include "core/signal_wrappers.h"
#include "module/registration.h"

namespace korvel {

namespace {

using Wt::AlignmentFlag;
using Wt::WBadge;
using Wt::WNavigationBar;
using Wt::WPoint;
using Wt::WPopupMenu;
using Wt::WSplitButton;
using Wt::WToolBar;

// This must run before register_tool_bar and register_navigation_bar. Their `alignment =
// AlignmentFlag::Left` defaults are converted to Python objects when the methods are defined,
// which needs the enum already registered.
void register_alignment_and_point(nb::module_ &m) {
  // is_arithmetic allows integer operations on these flags, although every method in this file
  // takes a single AlignmentFlag.
  nb::enum_<AlignmentFlag>(m, "AlignmentFlag", nb::is_arithmetic())
      .value("Left", AlignmentFlag::Left)
      .value("Right", AlignmentFlag::Right)
      .value("Center", AlignmentFlag::Center)
      .value("Justify", AlignmentFlag::Justify)
      .value("Baseline", AlignmentFlag::Baseline)
      .value("Top", AlignmentFlag::Top)
      .value("Middle", AlignmentFlag::Middle)
      .value("Bottom", AlignmentFlag::Bottom);

  // WPoint is a plain value type with a default constructor and an (x, y) constructor. Its repr
  // shows both coordinates, for example `WPoint(x=3, y=4)`.
  nb::class_<WPoint>(m, "WPoint")
      .def(nb::init<>())
      .def(nb::init<int, int>(), nb::arg("x"), nb::arg("y"))
      .def_prop_rw("x", &WPoint::x, &WPoint::setX, nb::for_setter(nb::name("x")))
      .def_prop_rw("y", &WPoint::y, &WPoint::setY, nb::for_setter(nb::name("y")))
      .def("__repr__", [](const WPoint &p) {
        return "WPoint(x=" + std::to_string(p.x()) + ", y=" + std::to_string(p.y()) + ")";
      });
}

// Hands child over to owner through add and returns the same Python object, now a
// non-owning handle; refused, while Python still owns it, when owner cannot adopt it.
template <class T, class Add>
nb::object hand_to(const Wt::WWidget &owner, ObjectHandOver<T> &child, Add &&add) {
  // The check and the transfer are separate lambdas. owner.checkAdoptable sees the child before
  // any ownership moves, and only then is the released unique_ptr forwarded to add.
  return hand_over_checked(
      child, [&](const T &c) { owner.checkAdoptable(&c); }, std::forward<Add>(add));
}

// WPopupMenu names Wt::WMenu as its base, so register_menus_and_dialogs must have run first. The
// type slots come from session_owned_slots.
void register_popup_menu(nb::module_ &m) {
  nb::class_<WPopupMenu, Wt::WMenu> cls(m, "WPopupMenu",
                                        nb::type_slots(session_owned_slots<WPopupMenu>));
  cls.def(widget_new<WPopupMenu>());
  // The three popup overloads are tried in order: a WPoint, then a mouse event, then an anchor
  // widget with an orientation.
  cls.def(
      "popup", [](WPopupMenu &menu, const WPoint &point) { menu.popup(point); }, nb::arg("point"),
      "Show the menu at an absolute screen coordinate (page-relative pixels).");
  cls.def(
      "popup", [](WPopupMenu &menu, const Wt::WMouseEvent &event) { menu.popup(event); },
      nb::arg("event"),
      "Show the menu at the location of a mouse event \u2014 convenient from a clicked-handler "
      "slot.");
  // The anchor is a plain pointer that is not handed over, so the menu does not take ownership of
  // it.
  cls.def(
      "popup",
      [](WPopupMenu &menu, Wt::WWidget *location, Wt::Orientation orientation) {
        menu.popup(location, orientation);
      },
      nb::arg("location").none(false), nb::arg("orientation") = Wt::Orientation::Vertical,
      "Show the menu anchored to a widget; orientation controls drop-direction.");
  // None is refused before setButton runs, and the button stays owned by its current owner.
  cls.def(
      "set_button", [](WPopupMenu &menu, Wt::WInteractWidget *button) { menu.setButton(button); },
      nb::arg("button").none(false),
      "Wire `button.clicked` to popup() so the menu opens when the button is clicked. The "
      "button is just associated, not owned.");
  cls.def_prop_rw(
      "hide_on_select", &WPopupMenu::hideOnSelect,
      [](WPopupMenu &menu, bool enable) { menu.setHideOnSelect(enable); },
      "When True (default), picking an item hides the popup.",
      nb::for_setter(nb::name("hide_on_select")));
  // With the default auto_hide_delay_ms of 0, no grace period is added.
  cls.def("set_auto_hide", &WPopupMenu::setAutoHide, nb::arg("enabled"),
          nb::arg("auto_hide_delay_ms") = 0,
          "When True, the popup hides itself after the mouse leaves it; `auto_hide_delay_ms` "
          "adds a grace period.");
  cls.def_prop_ro(
      "about_to_hide", [](WPopupMenu &menu) -> Wt::Signal<> & { return menu.aboutToHide(); },
      nb::rv_policy::reference_internal,
      "Signal[] \u2014 fires once when the popup is about to close, regardless of how "
      "(selection, click-outside, auto-hide). Use this for cleanup.");
  cls.def_prop_ro(
      "triggered",
      [](WPopupMenu &menu) -> Wt::Signal<Wt::WMenuItem *> & { return menu.triggered(); },
      nb::rv_policy::reference_internal,
      "MenuItemSignal \u2014 fires when the user picks an item. Unlike WMenu.item_selected, "
      "this fires only for interactive selection (programmatic .select() is silent).");
}

// WBadge is registered with WText as its base, which must already be registered.
void register_badge(nb::module_ &m) {
  nb::class_<WBadge, Wt::WText> cls(m, "WBadge");
  cls.def(widget_new<WBadge>());
  cls.def(widget_new<WBadge, const Wt::WString &>(), nb::arg("text"));
  cls.def_prop_rw("use_default_style", &WBadge::useDefaultStyle, &WBadge::setUseDefaultStyle,
                  "When True (default), Wt applies its theme's badge CSS class. Disable to "
                  "style purely via your own classes/CSS.",
                  nb::for_setter(nb::name("use_default_style")));
}

void register_tool_bar(nb::module_ &m) {
  nb::class_<WToolBar, Wt::WWidget> cls(m, "WToolBar");
  cls.def(widget_new<WToolBar>());
  cls.def("set_orientation", &WToolBar::setOrientation, nb::arg("orientation"),
          "Lay the buttons out horizontally or vertically. Write-only: the toolkit has no "
          "getter for the orientation.");
  cls.def_prop_rw("compact", &WToolBar::isCompact, &WToolBar::setCompact,
                  "When True, buttons are visually grouped (no internal margins).",
                  nb::for_setter(nb::name("compact")));
  cls.def_prop_ro("count", &WToolBar::count,
                  "Number of items (buttons or widgets) currently in the toolbar.");
  // The argument is taken as a bare handle so that one method accepts both button kinds.
  // WSplitButton derives from WWidget, not WPushButton, so it is detected first with isinstance
  // and routed to the addButton overload for split buttons.
  cls.def(
      "add_button",
      [](WToolBar &bar, nb::handle button, AlignmentFlag alignment) -> nb::object {
        nb::detail::make_caster<ObjectHandOver<WSplitButton>> split;
        if (nb::isinstance<WSplitButton>(button)) {
          split.from_python(button, 0, nullptr);
          return hand_to(
              bar, split.operator ObjectHandOver<WSplitButton> &(),
              [&](std::unique_ptr<WSplitButton> b) { bar.addButton(std::move(b), alignment); });
        }
        // Anything that is not a WSplitButton goes through the WPushButton hand-over caster and is
        // added through the push-button overload of addButton.
        nb::detail::make_caster<ObjectHandOver<Wt::WPushButton>> push;
        push.from_python(button, 0, nullptr);
        return hand_to(
            bar, push.operator ObjectHandOver<Wt::WPushButton> &(),
            [&](std::unique_ptr<Wt::WPushButton> b) { bar.addButton(std::move(b), alignment); });
      },
      nb::arg("button").none(false), nb::arg("alignment") = AlignmentFlag::Left);
  // Unlike add_button, this accepts any widget and adds it through addWidget with the same default
  // alignment.
  cls.def(
      "add_widget",
      [](WToolBar &bar, ObjectHandOver<Wt::WWidget> &widget, AlignmentFlag alignment) {
        return hand_to(bar, widget, [&](std::unique_ptr<Wt::WWidget> w) {
          bar.addWidget(std::move(w), alignment);
        });
      },
      nb::arg("widget").none(false), nb::arg("alignment") = AlignmentFlag::Left);
  cls.def("add_separator", &WToolBar::addSeparator,
          "Add a visual divider between groups of items.");
}

void register_split_button(nb::module_ &m) {
  nb::class_<WSplitButton, Wt::WWidget> cls(m, "WSplitButton");
  cls.def(widget_new<WSplitButton>());
  cls.def(widget_new<WSplitButton, const Wt::WString &>(), nb::arg("label"));
  // The returned button is owned by the split button; reference_internal keeps the split button
  // alive while Python holds it.
  cls.def_prop_ro("action_button", &WSplitButton::actionButton, nb::rv_policy::reference_internal,
                  "The primary (left) button \u2014 connect `clicked` for the default action.");
  // The drop-down button uses the same ownership and lifetime rule as action_button.
  cls.def_prop_ro("drop_down_button", &WSplitButton::dropDownButton,
                  nb::rv_policy::reference_internal,
                  "The chevron (right) button \u2014 clicking it opens the attached WPopupMenu.");
  cls.def(
      "set_menu",
      [](WSplitButton &button, ObjectHandOver<WPopupMenu> &menu) {
        // The menu floats in the dialog layer (a shown one has it as parent), no child of the
        // button: only a menu holding the button is refused.
        hand_over_checked(
            menu, [&](const WPopupMenu &owned) { button.checkNotWithin(&owned); },
            [&](std::unique_ptr<WPopupMenu> owned) { button.setMenu(std::move(owned)); });
      },
      nb::arg("menu").none(false),
      "Attach a WPopupMenu as the dropdown. Ownership transfers to the split button; the "
      "Python wrapper becomes a non-owning alias of the menu the split button now holds.");
}

// WNavigationBar is registered with WTemplate as its base, so WTemplate must be registered
// earlier.
void register_navigation_bar(nb::module_ &m) {
  nb::class_<WNavigationBar, Wt::WTemplate> cls(m, "WNavigationBar");
  cls.def(widget_new<WNavigationBar>());
  // The default is an empty WLink, shown in the signature as "WLink()", so `set_title(title)`
  // alone adds no link.
  cls.def("set_title", &WNavigationBar::setTitle, nb::arg("title"),
          nb::arg("link").sig("WLink()") = Wt::WLink(),
          "Set the brand/title shown at the left of the nav bar. Optionally wraps it in a link.");
  cls.def("set_responsive", &WNavigationBar::setResponsive, nb::arg("responsive"),
          "When True, the contents collapse into a hamburger menu on narrow viewports "
          "(Bootstrap responsive behaviour). Write-only: the toolkit has no getter for it.");
  // Each add_* method below refuses None and defaults to left alignment. Each one hands its widget
  // over through hand_to with the bar as owner, so the bar's adoptability check runs before the
  // bar's matching add method receives the unique_ptr.
  cls.def(
      "add_menu",
      [](WNavigationBar &bar, ObjectHandOver<Wt::WMenu> &menu, AlignmentFlag alignment) {
        return hand_to(bar, menu, [&](std::unique_ptr<Wt::WMenu> owned) {
          bar.addMenu(std::move(owned), alignment);
        });
      },
      nb::arg("menu").none(false), nb::arg("alignment") = AlignmentFlag::Left);
  cls.def(
      "add_form_field",
      [](WNavigationBar &bar, ObjectHandOver<Wt::WWidget> &widget, AlignmentFlag alignment) {
        return hand_to(bar, widget, [&](std::unique_ptr<Wt::WWidget> owned) {
          bar.addFormField(std::move(owned), alignment);
        });
      },
      nb::arg("widget").none(false), nb::arg("alignment") = AlignmentFlag::Left,
      "Embed a form field (e.g. a small WLineEdit for a search bar). Distinct from the "
      "standalone add_search variant only in styling.");
  // The field must be a WLineEdit, because addSearch takes that type and not a generic widget.
  cls.def(
      "add_search",
      [](WNavigationBar &bar, ObjectHandOver<Wt::WLineEdit> &field, AlignmentFlag alignment) {
        return hand_to(bar, field, [&](std::unique_ptr<Wt::WLineEdit> owned) {
          bar.addSearch(std::move(owned), alignment);
        });
      },
      nb::arg("field").none(false), nb::arg("alignment") = AlignmentFlag::Left);
  cls.def(
      "add_widget",
      [](WNavigationBar &bar, ObjectHandOver<Wt::WWidget> &widget, AlignmentFlag alignment) {
        return hand_to(bar, widget, [&](std::unique_ptr<Wt::WWidget> owned) {
          bar.addWidget(std::move(owned), alignment);
        });
      },
      nb::arg("widget").none(false), nb::arg("alignment") = AlignmentFlag::Left);
}

}  // namespace

// The alignment enum comes first because later methods use it as a default value. The base classes
// named here (WMenu, WText, WWidget and WTemplate) must already be registered before this function
// runs.
void register_navigation_widgets(nb::module_ &m) {
  register_alignment_and_point(m);
  register_popup_menu(m);
  register_badge(m);
  register_tool_bar(m);
  register_split_button(m);
  register_navigation_bar(m);
}

}  // namespace korvel
