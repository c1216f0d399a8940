// register_validators: ValidationState, ValidationResult, ValidationResultSignal and the
// validators. Called by register_application before WFormWidget, which names them.
#include <Wt/WDoubleValidator.h>
#include <Wt/WEmailValidator.h>
#include <Wt/WIntValidator.h>
#include <Wt/WLengthValidator.h>
#include <Wt/WRegExpValidator.h>
#include <Wt/WStackedValidator.h>
#include <Wt/WValidator.h>
#include <nanobind/stl/shared_ptr.h>
#include <nanobind/stl/string.h>

#include <string>

#include "core/casters.h"
#include "core/signal_wrappers.h"
#include "module/registration.h"

namespace korvel {

namespace {

using Wt::ValidationState;
using Wt::WString;
using Wt::WValidator;
using Result = WValidator::Result;

// Builds text such as "ValidationResult(state=Valid)", or "ValidationResult(state=Invalid,
// message=Too short)" when the result carries a message.
std::string result_repr(const Result &result) {
  static constexpr const char *names[] = {"Invalid", "InvalidEmpty", "Valid"};
  // The state's integer value indexes names; any value outside 0 to 2 prints as "?" instead of
  // indexing past the array.
  const int state = static_cast<int>(result.state());
  std::string out = "ValidationResult(state=";
  out += state >= 0 && state <= 2 ? names[state] : "?";
  // The message is converted to UTF-8 and left out when it is empty.
  const std::string message = result.message().toUTF8();
  if (!message.empty()) out += ", message=" + message;
  out += ')';
  return out;
}

// A read-write str property over a getter/setter pair of a validator.
template <class Class, class Getter, class Setter>
void text_property(Class &cls, const char *name, Getter get, Setter set) {
  using V = typename Class::Type;
  // The getter's result is wrapped in a WString, so a member returning another string type still
  // gives Python the same text type the setter accepts.
  cls.def_prop_rw(
      name, [get](const V &v) { return WString((v.*get)()); },
      [set](V &v, const WString &value) { (v.*set)(value); }, nb::for_setter(nb::name(name)));
}

// A read-write property of type T over a getter/setter pair.
template <class T, class Class, class Getter, class Setter>
void value_property(Class &cls, const char *name, Getter get, Setter set) {
  using V = typename Class::Type;
  // The caller names T explicitly, so the getter's result is converted to T and the Python value
  // arrives as T. For example, WLengthValidator's lengths use int.
  cls.def_prop_rw(
      name, [get](const V &v) -> T { return (v.*get)(); },
      [set](V &v, T value) { (v.*set)(value); }, nb::for_setter(nb::name(name)));
}

// The members WIntValidator and WDoubleValidator share, for numbers of type T.
template <class T, class Class>
void range_members(Class &cls) {
  using V = typename Class::Type;
  // V is the bound class, so the same member names resolve to WIntValidator's or
  // WDoubleValidator's own functions, with T as int or double.
  value_property<T>(cls, "bottom", &V::bottom, &V::setBottom);
  value_property<T>(cls, "top", &V::top, &V::setTop);
  // set_range sets both bounds in one call, where the bottom and top properties set them one at a
  // time.
  cls.def(
      "set_range", [](V &v, T bottom, T top) { v.setRange(bottom, top); }, nb::arg("bottom"),
      nb::arg("top"));
  text_property(cls, "invalid_not_a_number_text", &V::invalidNotANumberText,
                &V::setInvalidNotANumberText);
  text_property(cls, "invalid_too_small_text", &V::invalidTooSmallText, &V::setInvalidTooSmallText);
  text_property(cls, "invalid_too_large_text", &V::invalidTooLargeText, &V::setInvalidTooLargeText);
}

void register_results(nb::module_ &m) {
  // ValidationState is bound before ValidationResult, whose constructors and state property use
  // it.
  nb::enum_<ValidationState>(m, "ValidationState")
      .value("Invalid", ValidationState::Invalid)
      .value("InvalidEmpty", ValidationState::InvalidEmpty)
      .value("Valid", ValidationState::Valid);

  // A ValidationResult can be built with no state, with a state, or with a state and a message;
  // state and message are read-only afterwards.
  nb::class_<Result>(m, "ValidationResult")
      .def(nb::init<>())
      .def(nb::init<ValidationState>(), nb::arg("state"))
      .def(nb::init<ValidationState, const WString &>(), nb::arg("state"), nb::arg("message"))
      .def_prop_ro("state", &Result::state)
      .def_prop_ro("message", [](const Result &r) { return r.message(); })
      .def("__repr__", &result_repr);

  // This is the Python type for signals that carry a ValidationResult, such as
  // WFormWidget.validated, which is bound later.
  bind_signal_wrapper<Wt::Signal<Result>, Result>(m, "ValidationResultSignal");
}

void register_base(nb::module_ &m) {
  // No constructor is bound, so WValidator itself cannot be created from Python; only the
  // subclasses below can.
  nb::class_<WValidator> cls(m, "WValidator");
  value_property<bool>(cls, "mandatory", &WValidator::isMandatory, &WValidator::setMandatory);
  text_property(cls, "invalid_blank_text", &WValidator::invalidBlankText,
                &WValidator::setInvalidBlankText);
  // validate is const: it returns a ValidationResult for the input without changing the validator.
  cls.def(
      "validate", [](const WValidator &v, const WString &input) { return v.validate(input); },
      nb::arg("input"));
}

void register_numbers(nb::module_ &m) {
  using Wt::WDoubleValidator;
  using Wt::WIntValidator;
  nb::class_<WIntValidator, WValidator> ints(m, "WIntValidator");
  // Each numeric validator has a default constructor and one taking both limits. nb::new_ makes
  // the returned pointer the new Python object.
  ints.def(nb::new_([] { return new WIntValidator(); }))
      .def(nb::new_([](int minimum, int maximum) { return new WIntValidator(minimum, maximum); }),
           nb::arg("minimum"), nb::arg("maximum"));
  // The shared range members are added here with int bounds, and with double bounds below.
  range_members<int>(ints);
  value_property<bool>(ints, "ignore_trailing_spaces", &WIntValidator::ignoreTrailingSpaces,
                       &WIntValidator::setIgnoreTrailingSpaces);

  nb::class_<WDoubleValidator, WValidator> doubles(m, "WDoubleValidator");
  doubles.def(nb::new_([] { return new WDoubleValidator(); }))
      .def(nb::new_([](double minimum, double maximum) {
             return new WDoubleValidator(minimum, maximum);
           }),
           nb::arg("minimum"), nb::arg("maximum"));
  // Unlike the int validator, no ignore_trailing_spaces property is bound for doubles.
  range_members<double>(doubles);
}

void register_length(nb::module_ &m) {
  using Wt::WLengthValidator;
  nb::class_<WLengthValidator, WValidator> cls(m, "WLengthValidator");
  // The two-argument constructor names its limits minimum_length and maximum_length, matching the
  // properties below.
  cls.def(nb::new_([] { return new WLengthValidator(); }))
      .def(
          nb::new_([](int minimum, int maximum) { return new WLengthValidator(minimum, maximum); }),
          nb::arg("minimum_length"), nb::arg("maximum_length"));
  value_property<int>(cls, "minimum_length", &WLengthValidator::minimumLength,
                      &WLengthValidator::setMinimumLength);
  value_property<int>(cls, "maximum_length", &WLengthValidator::maximumLength,
                      &WLengthValidator::setMaximumLength);
  text_property(cls, "invalid_too_short_text", &WLengthValidator::invalidTooShortText,
                &WLengthValidator::setInvalidTooShortText);
  text_property(cls, "invalid_too_long_text", &WLengthValidator::invalidTooLongText,
                &WLengthValidator::setInvalidTooLongText);
}

void register_patterns(nb::module_ &m) {
  using Wt::WEmailValidator;
  using Wt::WRegExpValidator;
  nb::class_<WRegExpValidator, WValidator> regexp(m, "WRegExpValidator");
  regexp.def(nb::new_([] { return new WRegExpValidator(); }))
      .def(nb::new_([](const WString &pattern) { return new WRegExpValidator(pattern); }),
           nb::arg("pattern"));
  // The pattern property reads through regExpPattern and writes through setRegExp.
  text_property(regexp, "pattern", &WRegExpValidator::regExpPattern, &WRegExpValidator::setRegExp);
  text_property(regexp, "invalid_no_match_text", &WRegExpValidator::invalidNoMatchText,
                &WRegExpValidator::setInvalidNoMatchText);

  nb::class_<WEmailValidator, WValidator> email(m, "WEmailValidator");
  // WEmailValidator has only the default constructor; its pattern and multiple flag are set
  // through properties.
  email.def(nb::new_([] { return new WEmailValidator(); }));
  value_property<bool>(email, "multiple", &WEmailValidator::multiple,
                       &WEmailValidator::setMultiple);
  text_property(email, "pattern", &WEmailValidator::pattern, &WEmailValidator::setPattern);
  text_property(email, "invalid_not_an_email_address_text",
                &WEmailValidator::invalidNotAnEmailAddressText,
                &WEmailValidator::setInvalidNotAnEmailAddressText);
}

void register_stacked(nb::module_ &m) {
  using Wt::WStackedValidator;
  using Shared = std::shared_ptr<WValidator>;
  // Validators are taken as shared pointers. Through nanobind's shared-pointer caster, a
  // validator's Python object stays alive while the stack holds it.
  nb::class_<WStackedValidator, WValidator>(m, "WStackedValidator")
      .def(nb::new_([] { return new WStackedValidator(); }))
      .def(
          "add_validator", [](WStackedValidator &s, Shared v) { s.addValidator(v); },
          nb::arg("validator"))
      .def(
          "insert_validator",
          [](WStackedValidator &s, int index, Shared v) {
            // A negative index raises IndexError here, before the toolkit sees it.
            if (index < 0) throw nb::index_error("insert_validator: index must not be negative");
            s.insertValidator(index, v);
          },
          nb::arg("index"), nb::arg("validator"))
      .def(
          "remove_validator", [](WStackedValidator &s, Shared v) { s.removeValidator(v); },
          nb::arg("validator"))
      .def_prop_ro("size", &WStackedValidator::size)
      .def("clear", &WStackedValidator::clear);
}

}  // namespace

// Results come first, then the WValidator base and then its subclasses, because nanobind needs a
// base type registered before any class that names it.
void register_validators(nb::module_ &m) {
  register_results(m);
  register_base(m);
  register_numbers(m);
  register_length(m);
  register_patterns(m);
  register_stacked(m);
}

}  // namespace korvel
