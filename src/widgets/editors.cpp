// register_input_extras, its editors: the password and in-place edits (register_line_editors),
// the colour picker and the rich-text edit (register_rich_editors).
#include <Wt/Json/Value.h>
#include <Wt/WColorPicker.h>
#include <Wt/WInPlaceEdit.h>
#include <Wt/WLineEdit.h>
#include <Wt/WPasswordEdit.h>
#include <Wt/WTextEdit.h>
#include <nanobind/stl/string.h>

#include <string>

#include "core/casters.h"
#include "core/properties.h"
#include "core/signal_wrappers.h"
#include "json/json_values.h"
#include "models/model_values.h"
#include "widgets/input_extras.h"

namespace korvel {

namespace {

using Wt::WString;

// A read-write property with a docstring over a getter and a setter of W.
template <class Value, class Class, class Get, class Set>
void documented_property(Class &cls, const char *name, Get get, Set set, const char *doc) {
  using W = typename Class::Type;
  // Each call builds one property. The getter wraps get's result in Value, so a bool or int read
  // from Wt comes back as that Value type. The setter passes the converted Value to set. The
  // docstring goes with the getter, which gives the property its doc, while nb::for_setter gives
  // only the setter the property's name. get and set are copied into the two lambdas.
  cls.def_prop_rw(
      name, [get](const W &w) { return Value(get(w)); },
      [set](W &w, const Value &value) { set(w, value); }, doc, nb::for_setter(nb::name(name)));
}

// Binds WPasswordEdit under its Wt name with WLineEdit as the Python base, so WLineEdit must be
// bound before this runs. Every property here goes through documented_property.
void register_password_edit(nb::module_ &m) {
  using Wt::WPasswordEdit;
  nb::class_<WPasswordEdit, Wt::WLineEdit> cls(m, "WPasswordEdit");
  cls.def(widget_new<WPasswordEdit>());
  documented_property<bool>(
      cls, "native_control", [](const WPasswordEdit &e) { return e.nativeControl(); },
      [](WPasswordEdit &e, bool v) { e.setNativeControl(v); },
      "Use the browser's native <input type=password> behavior. Disable for full Wt-styled "
      "rendering.");
  // The value goes to setMinLength unchanged; with 0 there is no minimum, as the docstring states.
  documented_property<int>(
      cls, "min_length", [](const WPasswordEdit &e) { return e.minLength(); },
      [](WPasswordEdit &e, int v) { e.setMinLength(v); },
      "Minimum password length. 0 means no minimum.");
  documented_property<bool>(
      cls, "required", [](const WPasswordEdit &e) { return e.isRequired(); },
      [](WPasswordEdit &e, bool v) { e.setRequired(v); },
      "When True, an empty field fails validation.");
  documented_property<WString>(
      cls, "pattern", [](const WPasswordEdit &e) { return e.pattern(); },
      [](WPasswordEdit &e, const WString &v) { e.setPattern(v); },
      "Regular expression the password must match. Empty disables.");
  documented_property<WString>(
      cls, "invalid_too_long_text", [](const WPasswordEdit &e) { return e.invalidTooLongText(); },
      [](WPasswordEdit &e, const WString &v) { e.setInvalidTooLongText(v); },
      "Validation message shown when the entered password exceeds max_length.");
  documented_property<WString>(
      cls, "invalid_too_short_text", [](const WPasswordEdit &e) { return e.invalidTooShortText(); },
      [](WPasswordEdit &e, const WString &v) { e.setInvalidTooShortText(v); },
      "Validation message shown when shorter than min_length.");
  // The edit's own rules, whatever set_validator() put in their place.
  documented_property<WString>(
      cls, "invalid_no_match_text",
      [](const WPasswordEdit &e) { return e.passwordValidator()->invalidNoMatchText(); },
      [](WPasswordEdit &e, const WString &v) { e.setInvalidNoMatchText(v); },
      "Validation message when the password doesn't match pattern.");
  // Like invalid_no_match_text above, the getter reads from the object passwordValidator()
  // returns, while the setter goes through the edit itself.
  documented_property<WString>(
      cls, "invalid_blank_text",
      [](const WPasswordEdit &e) { return e.passwordValidator()->invalidBlankText(); },
      [](WPasswordEdit &e, const WString &v) { e.setInvalidBlankText(v); },
      "Validation message when required and left blank.");
}

void register_in_place_edit(nb::module_ &m) {
  using Wt::WInPlaceEdit;
  nb::class_<WInPlaceEdit, Wt::WWidget> cls(m, "WInPlaceEdit");
  // Two overloads, tried in the order defined. WInPlaceEdit('name') matches the first;
  // WInPlaceEdit(False, 'name') matches the second and builds an edit without buttons.
  cls.def(widget_new<WInPlaceEdit, const WString &>(), nb::arg("text"))
      .def(widget_new<WInPlaceEdit, bool, const WString &>(), nb::arg("with_buttons"),
           nb::arg("text"),
           "When `with_buttons` is False, the edit auto-saves on blur and no save/cancel buttons "
           "are shown.");
  text_property(cls, "text", &WInPlaceEdit::text, &WInPlaceEdit::setText);
  text_property(cls, "placeholder_text", &WInPlaceEdit::placeholderText,
                &WInPlaceEdit::setPlaceholderText);
  // With no argument, enabled defaults to True, so a bare call shows the buttons.
  cls.def("set_buttons_enabled", &WInPlaceEdit::setButtonsEnabled, nb::arg("enabled") = true,
          "Show/hide the save/cancel buttons. When hidden, the edit auto-saves on Enter / blur.");
  // lineEdit() returns a pointer the edit keeps. reference_internal makes the Python object a
  // non-owning reference that keeps the WInPlaceEdit alive.
  cls.def_prop_ro(
      "line_edit", [](WInPlaceEdit &e) { return e.lineEdit(); }, nb::rv_policy::reference_internal,
      "The internal WLineEdit, exposed for fine-grained styling (placeholder, max length, "
      "validator).");
  // decltype(auto) keeps the reference that valueChanged() returns, so Python connects to the
  // edit's own signal object rather than to a copy.
  cls.def_prop_ro(
      "value_changed", [](WInPlaceEdit &e) -> decltype(auto) { return e.valueChanged(); },
      nb::rv_policy::reference_internal,
      "Signal[str] \u2014 fires with the new text when the user accepts an edit.");
}

void register_color_picker(nb::module_ &m) {
  using Wt::WColorPicker;
  nb::class_<WColorPicker, Wt::WFormWidget> cls(m, "WColorPicker");
  cls.def(widget_new<WColorPicker>())
      .def(widget_new<WColorPicker, const Wt::WColor &>(), nb::arg("color"));
  // Bound without a docstring; the setter takes a WColor and hands it straight to setColor.
  cls.def_prop_rw(
      "color", [](const WColorPicker &p) { return p.color(); },
      [](WColorPicker &p, const Wt::WColor &c) { p.setColor(c); },
      nb::for_setter(nb::name("color")));
  // Returned by reference, like value_changed on WInPlaceEdit, and tied to the picker's lifetime
  // through reference_internal.
  cls.def_prop_ro(
      "color_input", [](WColorPicker &p) -> decltype(auto) { return p.colorInput(); },
      nb::rv_policy::reference_internal,
      "EventSignal[] \u2014 fires continuously while the user drags through the color picker. "
      "Use the inherited `changed` signal for commit-only notifications.");
}

// A setting's value for the editor: lists, tuples and dicts as JSON; every other value as a
// model value converts (None empty, str, bool, a 64-bit int, float, else its str()).
Wt::cpp17::any setting_value(nb::handle value) {
  // PyList_Check, PyTuple_Check and PyDict_Check also accept subclasses. For example, [1, 2] or
  // {'height': 300} becomes JSON, while 300 or 'bold' falls through to any_from_python.
  if (PyList_Check(value.ptr()) || PyTuple_Check(value.ptr()) || PyDict_Check(value.ptr()))
    return Wt::cpp17::any(json_from_python(value));
  return any_from_python(value, false);
}

void register_text_edit(nb::module_ &m) {
  using Wt::WTextEdit;
  nb::class_<WTextEdit, Wt::WTextArea> cls(m, "WTextEdit");
  cls.def(widget_new<WTextEdit>()).def(widget_new<WTextEdit, const WString &>(), nb::arg("text"));
  cls.def_prop_ro("version", &WTextEdit::version,
                  "TinyMCE version currently configured (3 or 4 depending on what Wt was built "
                  "against and what's on disk).");
  cls.def_prop_rw(
      "style_sheet", [](const WTextEdit &e) { return e.styleSheet(); },
      [](WTextEdit &e, const std::string &uri) { e.setStyleSheet(uri); },
      "Comma-separated list of stylesheets applied inside the editor iframe \u2014 also drives "
      "the 'styleselect' button options.",
      nb::for_setter(nb::name("style_sheet")));
  cls.def("set_extra_plugins", &WTextEdit::setExtraPlugins, nb::arg("plugins"),
          "Comma-separated TinyMCE plugin names to load on top of the default 'safari' plugin.");
  cls.def(
      "set_tool_bar",
      [](WTextEdit &e, int row, const std::string &config) {
        // Rows 0 to 99 go through. -1 or 100 raise IndexError before setToolBar is called, so no
        // row outside that range reaches the editor.
        if (row < 0 || row >= 100) throw nb::index_error("tool bar row out of range (0 to 99)");
        e.setToolBar(row, config);
      },
      nb::arg("row"), nb::arg("config"),
      "Configure a single toolbar row by index (0-based). `config` is a TinyMCE "
      "'theme_advanced_buttons_N' string, e.g. 'bold,italic,|,bullist'.");
  // value is taken as a raw handle and converted only inside the call. .none() lets None through
  // to setting_value, and nb::sig shows the parameter as object in the signature.
  cls.def(
      "set_configuration_setting",
      [](WTextEdit &e, const std::string &name, nb::handle value) {
        // The value is converted first; if that conversion raises, setConfigurationSetting is not
        // called.
        e.setConfigurationSetting(name, setting_value(value));
      },
      nb::arg("name"), nb::arg("value").none(),
      nb::sig("def set_configuration_setting(self, name: str, value: object) -> None"),
      "Forward a setting straight to TinyMCE's init() config. `value` is anything TinyMCE "
      "accepts as JSON.");
}

}  // namespace

// Exported entry point for the two line editors. Their bases, WLineEdit and WWidget, must be bound
// first.
void register_line_editors(nb::module_ &m) {
  register_password_edit(m);
  register_in_place_edit(m);
}

// Exported entry point for the picker and the rich-text edit. Their bases, WFormWidget and
// WTextArea, must be bound first.
void register_rich_editors(nb::module_ &m) {
  register_color_picker(m);
  register_text_edit(m);
}

}  // namespace korvel
