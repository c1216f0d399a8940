// Which threads may use a toolkit object from Python.
//
// The widgets of a session's tree (and its application) may only be used by
// the thread that holds that session: a slot, a posted function, the factory,
// or a Python thread holding an UpdateLock. A call from any other thread would
// race with the session's own work and corrupt memory, so every conversion of
// a toolkit object from Python (self and arguments alike) asks the object
// first (Wt::WObject::isAccessibleFromThisThread(), a load and a compare) and
// raises RuntimeError instead. Objects of no session's tree are free to use
// anywhere.
//
// The few members that are safe from any thread (an application's session id
// and environment, UpdateLock itself) take their object as AnyThread<T>.
//
// This header is included by core/object_hook.h, so every binding source sees
// the same converter for every toolkit type.
#pragma once

#include <Wt/WObject.h>
#include <nanobind/nanobind.h>

#include <type_traits>
#include <typeinfo>

namespace korvel {

/// Raises the RuntimeError of a call from a thread that does not hold object's session.
[[noreturn]] void raise_wrong_thread(const Wt::WObject *object, const std::type_info &type);

/// Whether object is a Python handle of a toolkit object that the toolkit deleted (see
/// core/stale_handles.h). Needs the interpreter lock.
bool is_deleted_handle(PyObject *object) noexcept;

/// Raises the TypeError of a use of such a handle, naming its class.
[[noreturn]] void raise_deleted(nanobind::handle object);

/// Checks that the calling thread may use object (null passes).
template <class T>
inline void check_thread(const T *object) {
  if (object && !object->isAccessibleFromThisThread()) raise_wrong_thread(object, typeid(T));
}

/// A parameter that takes a T from any thread, without the session check.
template <class T>
struct AnyThread {
  T *object = nullptr;
  T *operator->() const { return object; }
  T &operator*() const { return *object; }
};

}  // namespace korvel

namespace nanobind::detail {

// The converter of a class whose objects the toolkit may delete under a Python handle (see
// core/stale_handles.h): a stale handle raises the TypeError that says so, and with
// ThreadChecked, an object the calling thread may not use raises RuntimeError.
template <typename T, bool ThreadChecked>
struct guarded_caster : type_caster_base<T> {
  using Base = type_caster_base<T>;

  // The self of an __init__ (cast_flags::construct, or trusted from nanobind's own vectorcall)
  // is an instance nanobind only hands over while it is not constructed yet: its memory holds
  // no object whose session could be asked (reading it would be undefined), and no other
  // thread can have it. So the session check is skipped for it.
  bool constructing = false;

  // A handle of an object the toolkit deleted: taken here so that using it raises a TypeError
  // that says so, instead of nanobind's warning and a list of signatures.
  handle deleted;

  bool from_python(handle src, uint8_t flags, cleanup_list *cleanup) noexcept {
    constructing = flags & (uint8_t(cast_flags::construct) | uint8_t(cast_flags::trusted));
    if (!constructing && korvel::is_deleted_handle(src.ptr()) &&
        nb_type_isinstance(src.ptr(), &typeid(T))) {
      deleted = src;
      return true;
    }
    return Base::from_python(src, flags, cleanup);
  }

  operator T *() {
    if (deleted) korvel::raise_deleted(deleted);
    T *object = Base::operator T *();
    if constexpr (ThreadChecked)
      if (!constructing) korvel::check_thread(object);
    return object;
  }
  operator T &() { return *operator T *(); }
  operator T &&() { return std::move(*operator T *()); }
};

template <typename T>
struct type_caster<T, std::enable_if_t<std::is_base_of_v<Wt::WObject, T>, int>>
    : guarded_caster<T, /*ThreadChecked=*/true> {};

template <class T>
struct type_caster<korvel::AnyThread<T>> {
  using Value = korvel::AnyThread<T>;
  using Base = type_caster_base<T>;
  static constexpr auto Name = Base::Name;
  template <typename T_>
  using Cast = Value;

  Base base;

  bool from_python(handle src, uint8_t flags, cleanup_list *cleanup) noexcept {
    return base.from_python(src, flags, cleanup);
  }
  template <typename T_>
  bool can_cast() const noexcept {
    return base.template can_cast<T *>();
  }
  explicit operator Value() { return Value{base.operator T *()}; }
};

}  // namespace nanobind::detail
