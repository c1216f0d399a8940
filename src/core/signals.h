// The signal bridge: attaching Python callables to toolkit signals.
//
//   py_connect            connect a callable to a signal and record the connection
//   count_positional_params  how many positional arguments a callable takes
//   SharedCallable        the callable, shared by every copy of its slot
//   PySlot                the slot object the toolkit stores and calls
//   to_python_arg         how each signal argument type reaches Python
//
// A slot runs with the interpreter lock held, through the funnel (core/funnel.h). A callable whose
// positional-parameter count is 0 gets no arguments; any other callable gets
// all of the signal's arguments. Python errors raised by the callable (or by
// converting an argument) go to sys.unraisablehook, naming the session and the
// signal, a repeated one counted instead (core/slot_errors.h), and the emission goes on.
#pragma once

#include <Wt/WSignal.h>
#include <nanobind/nanobind.h>

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "core/casters.h"
#include "core/funnel.h"
#include "core/registry.h"
#include "core/slot_errors.h"
#include "core/thread_state.h"

namespace korvel {

namespace nb = nanobind;

/// One strong reference to a connected callable, shared by all copies of its slot.
/// Copies touch only the shared count; the last one releases the reference under
/// the interpreter lock (and leaves it alone once the interpreter is gone).
using SharedCallable = std::shared_ptr<nb::object>;

/// Moves `callable` into a new SharedCallable.
SharedCallable make_shared_callable(nb::object callable);

/// 0 for a bound method of a bound class; else the number of positional
/// parameters inspect.signature reports; -1 for *args or an unreadable signature.
int count_positional_params(nb::handle callable) noexcept;

/// The application of the session the calling thread works for, or null.
const void *current_session() noexcept;

/// Reports the pending Python error through sys.unraisablehook with `context`.
void report_unraisable(nb::python_error &error, nb::handle context) noexcept;

/// Converts a C++ value to a new Python object. A failing conversion with a
/// Python error pending throws that error as nb::python_error.
template <class T>
nb::object to_python(T &&value, nb::rv_policy policy) {
  using Caster = nb::detail::make_caster<std::remove_cvref_t<T>>;
  nb::handle h = Caster::from_cpp(std::forward<T>(value), policy, nullptr);
  if (!h.is_valid()) {
    if (PyErr_Occurred()) throw nb::python_error();
    throw nb::cast_error();
  }
  return nb::steal(h);
}

template <class T>
struct is_pointer_vector : std::false_type {};
template <class T>
struct is_pointer_vector<std::vector<T *>> : std::true_type {};

/// Converts one signal argument as the slot convention says: values and events
/// become new objects holding copies; std::string is decoded as strict UTF-8;
/// object pointers become non-owning references (None for null).
template <class T>
nb::object to_python_arg(const T &value) {
  if constexpr (std::is_same_v<T, std::string>) {
    PyObject *text =
        PyUnicode_DecodeUTF8(value.data(), static_cast<Py_ssize_t>(value.size()), "strict");
    if (!text) throw nb::python_error();
    return nb::steal(text);
  } else if constexpr (std::is_pointer_v<T>) {
    if (!value) return nb::none();
    return to_python(value, nb::rv_policy::reference);
  } else if constexpr (is_pointer_vector<T>::value) {
    nb::list result;
    for (auto *item : value) result.append(to_python_arg(item));
    return std::move(result);
  } else {
    return to_python(value, nb::rv_policy::copy);
  }
}

/// The slot that the toolkit stores for a Python callable on a signal of (Args...).
template <class... Args>
struct PySlot {
  SharedCallable callable;
  int param_count;
  SlotSite site;

  void operator()(Args... args) const {
    run_with_gil([&] {
      try {
        if constexpr (sizeof...(Args) == 0) {
          (*callable)();
        } else if (param_count == 0) {
          (*callable)();
        } else {
          (*callable)(to_python_arg(args)...);
        }
      } catch (nb::python_error &error) {
        report_slot_error(error, *callable, site);
      }
    });
  }
};

/// Connects `callable` to `signal` and records the connection under the signal's address.
template <class Sig, class... Args>
Wt::Signals::connection py_connect(Sig &signal, nb::callable callable) {
  // Connecting exposes a browser event: that changes the widget that sends it.
  if constexpr (std::is_base_of_v<Wt::EventSignalBase, Sig>) check_thread(signal.sender());
  const int param_count = count_positional_params(callable);
  SharedCallable shared = make_shared_callable(std::move(callable));
  // EventSignal and JSignal expose themselves on connect: the browser starts
  // reporting the event.
  Wt::Signals::connection connection =
      signal.connect(PySlot<Args...>{std::move(shared), param_count, slot_site(signal)});
  connection_registry().record_connection(&signal, connection, current_session());
  return connection;
}

}  // namespace korvel
