// The second half of register_form_widgets: SelectionMode, WComboBox, WSelectionBox,
// WRadioButton, WButtonGroup, WProgressBar.
#include <Wt/WButtonGroup.h>
#include <Wt/WComboBox.h>
#include <Wt/WGlobal.h>
#include <Wt/WProgressBar.h>
#include <Wt/WRadioButton.h>
#include <Wt/WSelectionBox.h>
#include <nanobind/stl/shared_ptr.h>
#include <nanobind/stl/vector.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/casters.h"
#include "core/properties.h"
#include "core/signal_wrappers.h"
#include "widgets/form_widgets.h"

namespace korvel {

namespace {

using Wt::WString;

// Raises IndexError unless low <= index < high.
void check_index(const char *what, int index, int low, int high) {
  // Half-open range. For example, low 0 and high 3 accept 0, 1 and 2, and raise IndexError for 3
  // or -1. Callers widen high by one to allow appending, or lower low to -1 to let -1 through.
  if (index < low || index >= high)
    throw nb::index_error(
        (std::string(what) + ": index " + std::to_string(index) + " is out of range").c_str());
}

// Every index taking method checks its index here before calling the toolkit, so an out of range
// index raises IndexError and leaves the box unchanged.
void register_combo_box(nb::module_ &m) {
  using Wt::WComboBox;
  nb::class_<WComboBox, Wt::WFormWidget> cls(m, "WComboBox");
  cls.def(widget_new<WComboBox>())
      .def(
          "add_item", [](WComboBox &b, const WString &text) { b.addItem(text); }, nb::arg("text"))
      // std::vector's caster takes any sequence but str and bytes, and converts every item
      // before the call, so a bad item adds nothing.
      .def(
          "add_items",
          [](WComboBox &b, const std::vector<WString> &items) {
            // addItem runs once per element in sequence order; an element equal to an existing
            // item is added again, with no check for duplicates.
            for (const WString &item : items) b.addItem(item);
          },
          nb::arg("items"))
      .def(
          "insert_item",
          [](WComboBox &b, int index, const WString &text) {
            // high is count() + 1, so index == count() passes and appends at the end. With 3
            // items, 0 to 3 pass and 4 raises.
            check_index("insert_item", index, 0, b.count() + 1);
            b.insertItem(index, text);
          },
          nb::arg("index"), nb::arg("text"))
      .def(
          "remove_item",
          [](WComboBox &b, int index) {
            // On an empty box count() is 0, so every index raises before removeItem runs.
            check_index("remove_item", index, 0, b.count());
            b.removeItem(index);
          },
          nb::arg("index"));
  value_property_ro<int>(cls, "count", &WComboBox::count);
  cls.def(
         "item_text",
         [](const WComboBox &b, int index) {
           // Same bounds as remove_item: only indexes of existing items are readable.
           check_index("item_text", index, 0, b.count());
           return b.itemText(index);
         },
         nb::arg("index"))
      .def(
          "set_item_text",
          [](WComboBox &b, int index, const WString &text) {
            check_index("set_item_text", index, 0, b.count());
            b.setItemText(index, text);
          },
          nb::arg("index"), nb::arg("text"))
      .def_prop_rw(
          "current_index", [](const WComboBox &b) { return b.currentIndex(); },
          [](WComboBox &b, int index) {
            // low is -1 here, so -1 passes alongside the valid indexes. With 2 items, -1, 0 and 1
            // pass, while 2 or -2 raise.
            check_index("set_current_index", index, -1, b.count());
            b.setCurrentIndex(index);
          },
          nb::for_setter(nb::name("current_index")))
      .def("clear", [](WComboBox &b) { b.clear(); });
  signal_property(cls, "activated", &WComboBox::activated);
  signal_property(cls, "string_activated", &WComboBox::sactivated);
}

void register_selection_box(nb::module_ &m) {
  using Wt::WSelectionBox;
  // Bound under WComboBox, so every item method and its index check above applies to selection
  // boxes too. This is why register_combo_box must run first.
  nb::class_<WSelectionBox, Wt::WComboBox> cls(m, "WSelectionBox");
  cls.def(widget_new<WSelectionBox>());
  value_property<int>(cls, "vertical_size", &WSelectionBox::verticalSize,
                      &WSelectionBox::setVerticalSize);
  cls.def(
         "set_selection_mode",
         [](WSelectionBox &b, Wt::SelectionMode mode) { b.setSelectionMode(mode); },
         nb::arg("mode"))
      .def(
          "set_selected_indexes",
          [](WSelectionBox &b, nb::iterable selection) {
            // A std::set collapses duplicates and sorts: the selection [2, 0, 2] becomes {0, 2}.
            std::set<int> indexes;
            for (nb::handle item : selection) {
              int index = 0;
              // Every item is converted and range-checked before setSelectedIndexes runs. A
              // non-int raises TypeError and an out-of-range int raises IndexError, and either way
              // the current selection is left as it was.
              if (!nb::try_cast(item, index))
                throw nb::type_error("set_selected_indexes: the selection must hold ints only");
              check_index("set_selected_indexes", index, 0, b.count());
              indexes.insert(index);
            }
            b.setSelectedIndexes(indexes);
          },
          nb::arg("selection"),
          nb::sig("def set_selected_indexes(self, selection: collections.abc.Iterable[int]) "
                  "-> None"))
      .def("clear_selection", [](WSelectionBox &b) { b.clearSelection(); });
}

void register_radio_button(nb::module_ &m) {
  using Wt::WRadioButton;
  nb::class_<WRadioButton, Wt::WFormWidget> cls(m, "WRadioButton");
  cls.def(widget_new<WRadioButton>())
      .def(widget_new<WRadioButton, const WString &>(), nb::arg("text"));
  // Reads isChecked and writes setChecked; unlike WCheckBox there is no third state to fold.
  cls.def_prop_rw(
      "checked", [](const WRadioButton &b) { return b.isChecked(); },
      [](WRadioButton &b, bool checked) { b.setChecked(checked); },
      nb::for_setter(nb::name("checked")));
  signal_property(cls, "on_check", &WRadioButton::checked);
  signal_property(cls, "on_uncheck", &WRadioButton::unChecked);
}

void register_button_group(nb::module_ &m) {
  using Wt::WButtonGroup;
  using Wt::WRadioButton;
  // Held by shared pointer: made in one shared allocation, the Python object keeps one
  // reference, and whatever else shares the group keeps it alive after that object is gone.
  nb::class_<WButtonGroup, Wt::WObject> cls(m, "WButtonGroup");
  // add_button takes the radio button as a plain pointer and id defaults to -1; remove_button
  // takes the same pointer.
  cls.def(nb::new_([] { return std::make_shared<WButtonGroup>(); }))
      .def(
          "add_button",
          [](WButtonGroup &g, WRadioButton *button, int id) { g.addButton(button, id); },
          nb::arg("button"), nb::arg("id") = -1)
      .def(
          "remove_button", [](WButtonGroup &g, WRadioButton *button) { g.removeButton(button); },
          nb::arg("button"));
  value_property_ro<int>(cls, "count", &WButtonGroup::count);
  value_property_ro<int>(cls, "checked_id", &WButtonGroup::checkedId);
  cls.def_prop_rw(
      "selected_button_index", [](const WButtonGroup &g) { return g.selectedButtonIndex(); },
      [](WButtonGroup &g, int index) {
        // As with current_index, -1 passes and any index at or beyond count() raises before the
        // group is touched.
        check_index("set_selected_button_index", index, -1, g.count());
        g.setSelectedButtonIndex(index);
      },
      nb::for_setter(nb::name("selected_button_index")));
}

void register_progress_bar(nb::module_ &m) {
  using Wt::WProgressBar;
  nb::class_<WProgressBar, Wt::WInteractWidget> cls(m, "WProgressBar");
  cls.def(widget_new<WProgressBar>());
  // value, minimum and maximum are separate double properties; set_range below changes both bounds
  // in one call.
  value_property<double>(cls, "value", &WProgressBar::value, &WProgressBar::setValue);
  value_property<double>(cls, "minimum", &WProgressBar::minimum, &WProgressBar::setMinimum);
  value_property<double>(cls, "maximum", &WProgressBar::maximum, &WProgressBar::setMaximum);
  cls.def(
         "set_range",
         [](WProgressBar &b, double minimum, double maximum) { b.setRange(minimum, maximum); },
         nb::arg("minimum"), nb::arg("maximum"))
      .def(
          "set_format", [](WProgressBar &b, const WString &format) { b.setFormat(format); },
          nb::arg("format"));
  signal_property(cls, "value_changed", &WProgressBar::valueChanged);
}

}  // namespace

// None is a Python keyword, so SelectionMode.None would not parse; the member is exposed as None_.
void register_selection_mode(nb::module_ &m) {
  using Wt::SelectionMode;
  nb::enum_<SelectionMode>(m, "SelectionMode")
      .value("None_", SelectionMode::None)
      .value("Single", SelectionMode::Single)
      .value("Extended", SelectionMode::Extended);
}

// Order matters for one pair: combo box before selection box, because WSelectionBox names
// WComboBox as its base.
void register_choice_widgets(nb::module_ &m) {
  register_combo_box(m);
  register_selection_box(m);
  register_radio_button(m);
  register_button_group(m);
  register_progress_bar(m);
}

}  // namespace korvel
