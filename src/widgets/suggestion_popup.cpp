// register_input_extras, its suggestion popup: PopupTrigger, Options (also
// WSuggestionPopup.Options), IntFormWidgetSignal and WSuggestionPopup.
#include <Wt/WAbstractItemModel.h>
#include <Wt/WFormWidget.h>
#include <Wt/WSuggestionPopup.h>
#include <nanobind/stl/shared_ptr.h>
#include <nanobind/stl/string.h>

#include <memory>
#include <string>

#include "core/casters.h"
#include "core/properties.h"
#include "core/session_owned.h"
#include "core/signal_wrappers.h"
#include "widgets/input_extras.h"

namespace korvel {

namespace {

using Wt::PopupTrigger;
using Wt::WFormWidget;
using Wt::WSuggestionPopup;
using Options = WSuggestionPopup::Options;

// A list separator is one byte: only an ASCII character (or none) fits in it whole.
void set_list_separator(Options &o, const std::string &value) {
  // A Python str arrives here as UTF-8, so any non-ASCII character takes at least two bytes and
  // fails the size test. For example, ";" passes and "é", which arrives as two bytes, raises
  // ValueError. The second test also catches a lone byte above 127.
  if (value.size() > 1 || (value.size() == 1 && static_cast<unsigned char>(value[0]) > 127))
    throw nb::value_error("list_separator must be an empty string or one ASCII character");
  // The empty string is stored as '\0', which get_list_separator turns back into "", so reading
  // the property returns what was set.
  o.listSeparator = value.empty() ? '\0' : value[0];
}

// Reads the stored byte back as a Python str, the inverse of set_list_separator.
nb::str get_list_separator(const Options &o) {
  if (o.listSeparator == '\0') return nb::str("");
  // Strict decoding of one byte succeeds for any ASCII value. A byte above 127 that C++ code put
  // there is not valid UTF-8 on its own, so decoding returns null and the next line raises the
  // pending Python error.
  PyObject *text = PyUnicode_DecodeUTF8(&o.listSeparator, 1, "strict");
  if (!text) throw nb::python_error();
  // steal takes over the new reference returned by PyUnicode_DecodeUTF8 instead of adding a second
  // one.
  return nb::steal<nb::str>(text);
}

void register_options(nb::module_ &m) {
  // Options is a plain value type: Python builds one with the default constructor, edits its
  // fields and passes it to the WSuggestionPopup constructor.
  nb::class_<Options> cls(m, "Options");
  cls.def(nb::init<>());
  // def_rw reads and writes the struct field directly; for_setter attaches the name annotation to
  // the setter only, and the fields below follow the same pattern.
  cls.def_rw("highlight_begin_tag", &Options::highlightBeginTag,
             nb::for_setter(nb::name("highlight_begin_tag")));
  cls.def_rw("highlight_end_tag", &Options::highlightEndTag,
             nb::for_setter(nb::name("highlight_end_tag")));
  // A char field cannot be exposed as a str through def_rw, so the two helpers above convert
  // between the byte and a string of length zero or one.
  cls.def_prop_rw("list_separator", &get_list_separator, &set_list_separator,
                  "Separator char for list-of-values fields. Empty/`'\\0'` means the field "
                  "holds a single value (no list).",
                  nb::for_setter(nb::name("list_separator")));
  cls.def_rw("whitespace", &Options::whitespace, nb::for_setter(nb::name("whitespace")));
  cls.def_rw("word_separators", &Options::wordSeparators,
             nb::for_setter(nb::name("word_separators")));
  cls.def_rw("append_replaced_text", &Options::appendReplacedText,
             nb::for_setter(nb::name("append_replaced_text")));
  cls.def_rw("word_start_regexp", &Options::wordStartRegexp,
             nb::for_setter(nb::name("word_start_regexp")));
}

// triggers is an int (its bits as they are) or a PopupTrigger value (its integer value); the
// toolkit drops the bits that name no trigger.
void for_edit(WSuggestionPopup &popup, WFormWidget *edit, nb::handle triggers) {
  // Both branches below assign bits before it is used.
  int bits = 0;
  // PopupTrigger is a flag enum, so a combination such as Editing | DropDownIcon is still a
  // PopupTrigger and is read through its value attribute here.
  if (nb::isinstance<PopupTrigger>(triggers)) {
    bits = nb::cast<int>(triggers.attr("value"));
  } else {
    // Anything else goes through nanobind's int caster with conversion allowed; only an object it
    // cannot turn into an int leads to the TypeError.
    nb::detail::make_caster<int> caster;
    if (!caster.from_python(triggers, nb::detail::cast_flags::convert, nullptr))
      throw nb::type_error("for_edit(): triggers must be an int or a PopupTrigger");
    bits = caster.value;
  }
  // The bits are wrapped as they are, so an int and a PopupTrigger with the same integer value
  // produce the same call.
  popup.forEdit(edit, Wt::WFlags<PopupTrigger>(bits));
}

void register_popup(nb::module_ &m) {
  // Like every class of the module, no class docstring (docs/architecture.md says where the
  // popup goes and which session its model belongs to). Without a parent it floats in its
  // application's dialog layer while Python owns it, so its session destroys it.
  nb::class_<WSuggestionPopup, Wt::WWidget> cls(
      m, "WSuggestionPopup", nb::type_slots(session_owned_slots<WSuggestionPopup>));
  cls.def(widget_new<WSuggestionPopup, const Options &>(), nb::arg("options"),
          "Construct with an Options config — see WSuggestionPopup.Options.");
  // The explicit signature shows both accepted types for triggers, which the nb::handle parameter
  // would not reveal. none(false) makes nanobind reject None for edit with a TypeError before
  // for_edit runs.
  cls.def("for_edit", &for_edit, nb::arg("edit").none(false), nb::arg("triggers") = 1,
          nb::sig("def for_edit(self, edit: WFormWidget, triggers: int | PopupTrigger = 1) "
                  "-> None"),
          "Attach this popup to a form widget. The popup will offer completions while the "
          "user edits the field. Pass triggers as a bitwise OR of PopupTrigger values.");
  // remove_edit and show_at, like for_edit, refuse None for the form widget.
  cls.def(
      "remove_edit", [](WSuggestionPopup &p, WFormWidget *edit) { p.removeEdit(edit); },
      nb::arg("edit").none(false));
  cls.def(
      "show_at", [](WSuggestionPopup &p, WFormWidget *edit) { p.showAt(edit); },
      nb::arg("edit").none(false));
  cls.def("clear_suggestions", &WSuggestionPopup::clearSuggestions);
  cls.def(
      "add_suggestion",
      [](WSuggestionPopup &p, const Wt::WString &text, const Wt::WString &value) {
        // value defaults to an empty WString, which is the case the docstring describes.
        p.addSuggestion(text, value);
      },
      nb::arg("text"), nb::arg("value") = Wt::WString(),
      "Add a string to the autocomplete list. If `value` is empty, the displayed `text` is "
      "also inserted on selection.");
  cls.def_prop_rw("filter_length", &WSuggestionPopup::filterLength,
                  &WSuggestionPopup::setFilterLength,
                  "Minimum input length before the popup activates.",
                  nb::for_setter(nb::name("filter_length")));
  cls.def_prop_rw("default_index", &WSuggestionPopup::defaultIndex,
                  &WSuggestionPopup::setDefaultIndex,
                  "Row index pre-selected when the popup first opens; -1 for none.",
                  nb::for_setter(nb::name("default_index")));
  cls.def_prop_ro("current_item", &WSuggestionPopup::currentItem,
                  "Index of the currently-highlighted suggestion; -1 if none.");
  cls.def("set_drop_down_icon_unfiltered", &WSuggestionPopup::setDropDownIconUnfiltered,
          nb::arg("unfiltered"),
          "When True, clicking the drop-down icon shows all suggestions regardless of "
          "current input. Pairs with PopupTrigger.DropDownIcon.");
  cls.def("set_auto_select_enabled", &WSuggestionPopup::setAutoSelectEnabled, nb::arg("enabled"));
  // reference_internal keeps the popup alive as long as the returned signal object is held. Its
  // Python type is the IntFormWidgetSignal wrapper registered in register_suggestion_popup.
  cls.def_prop_ro(
      "activated",
      [](WSuggestionPopup &p) -> Wt::Signal<int, WFormWidget *> & { return p.activated(); },
      nb::rv_policy::reference_internal,
      "IntFormWidgetSignal — fires when the user picks a suggestion. Slot receives "
      "(row_index, edit_widget); edit_widget is whichever WFormWidget the popup was "
      "for_edit'd against.");
  // nanobind's shared-pointer caster: the pointer's deleter holds the model's Python object,
  // so the model lives as long as the popup uses it.
  cls.def(
      "set_model",
      [](WSuggestionPopup &p, std::shared_ptr<Wt::WAbstractItemModel> model) { p.setModel(model); },
      nb::arg("model").none(false));
  // The model comes back through the shared-pointer caster. When no model is set, the empty
  // pointer becomes None, which is why the signature allows None.
  cls.def_prop_ro(
      "model", [](const WSuggestionPopup &p) { return p.model(); },
      nb::sig("def model(self, /) -> WAbstractItemModel | None"));
}

}  // namespace

void register_suggestion_popup(nb::module_ &m) {
  // is_flag makes the members combinable with |, which is what the for_edit docstring asks callers
  // to do.
  nb::enum_<PopupTrigger>(m, "PopupTrigger", nb::is_flag())
      .value("Editing", PopupTrigger::Editing)
      .value("DropDownIcon", PopupTrigger::DropDownIcon);
  // Options is bound at module level; the last line also makes it reachable as
  // WSuggestionPopup.Options.
  register_options(m);
  bind_signal_wrapper<Wt::Signal<int, WFormWidget *>, int, WFormWidget *>(m, "IntFormWidgetSignal");
  register_popup(m);
  // Both attributes must already exist on the module, so this alias has to come after
  // register_options and register_popup. Both names then refer to the same class object.
  m.attr("WSuggestionPopup").attr("Options") = m.attr("Options");
}

}  // namespace korvel
