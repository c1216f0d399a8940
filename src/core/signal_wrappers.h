// Binds a toolkit signal type as a Python signal-wrapper class with
// connect(callable) -> Connection and disconnect_all_slots().
#pragma once

#include "core/signals.h"

namespace korvel {

/// Registers the wrapper class `name` for toolkit signal type `Sig` whose
/// arguments are `Args...`, and returns it so that a group can add members.
template <class Sig, class... Args>
nb::class_<Sig> bind_signal_wrapper(nb::handle scope, const char *name) {
  nb::class_<Sig> cls(scope, name);
  cls.def(
      "connect",
      [](Sig &signal, nb::callable callable) {
        return py_connect<Sig, Args...>(signal, std::move(callable));
      },
      nb::arg("callable"));
  cls.def("disconnect_all_slots",
          [](Sig &signal) { connection_registry().drop_connections(&signal); });
  return cls;
}

/// Binds `accessor` of a toolkit class as a read-only signal property: the
/// object's own signal, tied to the owner's Python object.
template <class Class, class Accessor>
void signal_property(Class &cls, const char *name, Accessor accessor) {
  using Owner = typename Class::Type;
  cls.def_prop_ro(
      name, [accessor](Owner &owner) -> decltype(auto) { return (owner.*accessor)(); },
      nb::rv_policy::reference_internal);
}

}  // namespace korvel
