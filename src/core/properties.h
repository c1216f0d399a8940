// Helpers that bind most of a widget's Python surface in one line each: constructors made
// with __new__, and read-write properties over a toolkit getter and setter.
#pragma once

#include <Wt/WString.h>
#include <nanobind/nanobind.h>

#include <utility>

namespace korvel {

namespace nb = nanobind;

/// A __new__ constructor that allocates W from Args (give the parameters their names with
/// nb::arg when binding it).
template <class W, class... Args>
auto widget_new() {
  return nb::new_([](Args... args) { return new W(std::forward<Args>(args)...); });
}

/// A read-write property of Python type Value over a getter/setter pair of the toolkit (the
/// setters of some widgets return whether the value was accepted; that is dropped).
template <class Value, class Class, class Getter, class Setter>
void value_property(Class &cls, const char *name, Getter get, Setter set) {
  using Widget = typename Class::Type;
  cls.def_prop_rw(
      name, [get](const Widget &w) { return Value((w.*get)()); },
      [set](Widget &w, const Value &value) { (void)(w.*set)(value); },
      nb::for_setter(nb::name(name)));
}

/// A read-write str property over a getter/setter pair of the toolkit.
template <class Class, class Getter, class Setter>
void text_property(Class &cls, const char *name, Getter get, Setter set) {
  value_property<Wt::WString>(cls, name, get, set);
}

/// A read-only property of Python type Value over a getter of the toolkit.
template <class Value, class Class, class Getter>
void value_property_ro(Class &cls, const char *name, Getter get) {
  using Widget = typename Class::Type;
  cls.def_prop_ro(name, [get](const Widget &w) { return Value((w.*get)()); });
}

}  // namespace korvel
