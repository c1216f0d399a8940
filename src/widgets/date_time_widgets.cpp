// register_date_time_widgets: DateSignal, WDateEdit, WTimeEdit, WCalendar, WDateValidator,
// WTimeValidator. Dates cross as datetime.date, times as datetime.time, None for null.
#include <Wt/WCalendar.h>
#include <Wt/WDateEdit.h>
#include <Wt/WDateValidator.h>
#include <Wt/WGlobal.h>
#include <Wt/WTimeEdit.h>
#include <Wt/WTimeValidator.h>

#include "core/casters.h"
#include "core/properties.h"
#include "core/signal_wrappers.h"
#include "module/registration.h"

namespace korvel {

namespace {

using Wt::WDate;
using Wt::WString;
using Wt::WTime;

// A read-write date or time property: None writes the null value and reads back as None.
template <class Value, class Class, class Getter, class Setter>
void nullable_property(Class &cls, const char *name, Getter get, Setter set) {
  using Owner = typename Class::Type;
  // for_setter attaches none() and the name only to the setter. Without none(), nanobind would
  // refuse None before the value caster ran. The getter wraps the result in Value, so Python
  // receives a converted value, not a reference into the widget.
  cls.def_prop_rw(
      name, [get](const Owner &o) { return Value((o.*get)()); },
      [set](Owner &o, const Value &value) { (o.*set)(value); },
      nb::for_setter(nb::arg("value").none()), nb::for_setter(nb::name(name)));
}

// DateSignal can be constructed from Python. Its emit accepts None through nb::arg().none(), and
// the nb::sig line makes the stub show date | None as positional-only.
void register_date_signal(nb::module_ &m) {
  using Sig = Wt::Signal<WDate>;
  // emit's argument has no keyword name: it is positional only.
  bind_signal_wrapper<Sig, WDate>(m, "DateSignal")
      .def(nb::init<>())
      .def(
          "emit", [](Sig &signal, const WDate &date) { signal.emit(date); }, nb::arg().none(),
          nb::sig("def emit(self, arg: datetime.date | None, /) -> None"));
}

void register_date_edit(nb::module_ &m) {
  using Wt::WDateEdit;
  // Bound under WLineEdit, so a date edit also has text, placeholder, max_length and text_input.
  nb::class_<WDateEdit, Wt::WLineEdit> cls(m, "WDateEdit");
  cls.def(widget_new<WDateEdit>());
  // date, bottom and top all go through nullable_property, so each one accepts None and can read
  // back as None.
  nullable_property<WDate>(cls, "date", &WDateEdit::date, &WDateEdit::setDate);
  nullable_property<WDate>(cls, "bottom", &WDateEdit::bottom, &WDateEdit::setBottom);
  nullable_property<WDate>(cls, "top", &WDateEdit::top, &WDateEdit::setTop);
  // The format is reached through a set_format and format method pair rather than a property.
  cls.def(
         "set_format", [](WDateEdit &e, const WString &format) { e.setFormat(format); },
         nb::arg("format"))
      .def("format", [](const WDateEdit &e) { return e.format(); });
}

void register_time_edit(nb::module_ &m) {
  using Wt::WTimeEdit;
  // Bound under WLineEdit like WDateEdit, so the line edit members apply here as well.
  nb::class_<WTimeEdit, Wt::WLineEdit> cls(m, "WTimeEdit");
  cls.def(widget_new<WTimeEdit>());
  // time and both bounds accept None through nullable_property.
  nullable_property<WTime>(cls, "time", &WTimeEdit::time, &WTimeEdit::setTime);
  nullable_property<WTime>(cls, "bottom", &WTimeEdit::bottom, &WTimeEdit::setBottom);
  nullable_property<WTime>(cls, "top", &WTimeEdit::top, &WTimeEdit::setTop);
  cls.def(
      "set_format", [](WTimeEdit &e, const WString &format) { e.setFormat(format); },
      nb::arg("format"));
}

void register_calendar(nb::module_ &m) {
  using Wt::WCalendar;
  // Bound directly under WWidget, so a calendar has none of the WInteractWidget members.
  nb::class_<WCalendar, Wt::WWidget> cls(m, "WCalendar");
  cls.def(widget_new<WCalendar>())
      .def(
          "select", [](WCalendar &c, const WDate &date) { c.select(date); }, date_arg("date"))
      .def(
          "set_selection_mode",
          [](WCalendar &c, Wt::SelectionMode mode) { c.setSelectionMode(mode); }, nb::arg("mode"))
      .def("browse_to_previous_month", &WCalendar::browseToPreviousMonth)
      .def("browse_to_next_month", &WCalendar::browseToNextMonth)
      .def("browse_to_previous_year", &WCalendar::browseToPreviousYear)
      .def("browse_to_next_year", &WCalendar::browseToNextYear);
  // current_month and current_year are read-only; there is no setter on either.
  value_property_ro<int>(cls, "current_month", &WCalendar::currentMonth);
  value_property_ro<int>(cls, "current_year", &WCalendar::currentYear);
  // The calendar's bounds accept None like the edit widgets' bounds.
  nullable_property<WDate>(cls, "bottom", &WCalendar::bottom, &WCalendar::setBottom);
  nullable_property<WDate>(cls, "top", &WCalendar::top, &WCalendar::setTop);
  signal_property(cls, "selection_changed", &WCalendar::selectionChanged);
  signal_property(cls, "activated", &WCalendar::activated);
  signal_property(cls, "clicked", &WCalendar::clicked);
}

void register_date_validator(nb::module_ &m) {
  using Wt::WDateValidator;
  nb::class_<WDateValidator, Wt::WValidator> cls(m, "WDateValidator");
  // Three constructors, tried in order: no arguments, a bottom and top date pair, or a format
  // string.
  cls.def(nb::new_([] { return new WDateValidator(); }))
      .def(nb::new_([](const WDate &bottom, const WDate &top) {
             return new WDateValidator(bottom, top);
           }),
           date_arg("bottom"), date_arg("top"))
      .def(nb::new_([](const WString &format) { return new WDateValidator(format); }),
           nb::arg("format"));
  // Bounds set at construction can be replaced or cleared to None afterwards through these
  // properties.
  nullable_property<WDate>(cls, "bottom", &WDateValidator::bottom, &WDateValidator::setBottom);
  nullable_property<WDate>(cls, "top", &WDateValidator::top, &WDateValidator::setTop);
  cls.def(
         "set_format", [](WDateValidator &v, const WString &format) { v.setFormat(format); },
         nb::arg("format"))
      .def("format", [](const WDateValidator &v) { return v.format(); });
}

void register_time_validator(nb::module_ &m) {
  using Wt::WTimeValidator;
  // Bound under WRegExpValidator, so time validators also carry the members registered for that
  // base.
  nb::class_<WTimeValidator, Wt::WRegExpValidator> cls(m, "WTimeValidator");
  cls.def(nb::new_([] { return new WTimeValidator(); }))
      .def(nb::new_([](const WString &format) { return new WTimeValidator(format); }),
           nb::arg("format"))
      .def(nb::new_([](const WString &format, const WTime &bottom, const WTime &top) {
             return new WTimeValidator(format, bottom, top);
           }),
           nb::arg("format"), date_arg("bottom"), date_arg("top"));
  nullable_property<WTime>(cls, "bottom", &WTimeValidator::bottom, &WTimeValidator::setBottom);
  nullable_property<WTime>(cls, "top", &WTimeValidator::top, &WTimeValidator::setTop);
  cls.def(
         "set_format", [](WTimeValidator &v, const WString &format) { v.setFormat(format); },
         nb::arg("format"))
      .def("format", [](const WTimeValidator &v) { return v.format(); });
}

}  // namespace

// Each call registers its own classes. Only the base classes they name (WLineEdit, WWidget,
// WValidator, WRegExpValidator) must already be registered elsewhere.
void register_date_time_widgets(nb::module_ &m) {
  register_date_signal(m);
  register_date_edit(m);
  register_time_edit(m);
  register_calendar(m);
  register_date_validator(m);
  register_time_validator(m);
}

}  // namespace korvel
