// Hand-over of a child given as a plain Python object, as add_widget(widget) and
// set_layout(layout) take it (its signature names the child's class).
#pragma once

#include "core/ownership.h"
#include "core/thread_guard.h"

namespace korvel {

/// A parameter that hands a T over to the toolkit and takes any object. An object
/// of another class reaches the body, where hand_over() raises RuntimeError
/// "std::bad_cast"; None, or a T that Python does not own (after nanobind's
/// RuntimeWarning), makes the overload not match; a handle of an object the toolkit deleted
/// raises the TypeError that says so.
template <class T>
struct ObjectHandOver {
  nb::handle object;
  T *pointer = nullptr;  // set, and ownership relinquished, when object is a T
  bool relinquished = false;

  /// The child, ready for take() and give().
  HandOver<T> hand_over() {
    if (!pointer && is_deleted_handle(object.ptr())) raise_deleted(object);
    if (!pointer) pointer = nb::cast<T *>(object);  // throws nb::cast_error, a std::bad_cast
    relinquished = false;  // the HandOver now restores ownership if it is not taken
    return HandOver<T>(object, pointer);
  }
};

/// hand_over_checked() for a parameter typed `object`.
template <class T, class Check, class Add>
nb::object hand_over_checked(ObjectHandOver<T> &child, Check &&check, Add &&add) {
  return hand_over_checked(child.hand_over(), std::forward<Check>(check), std::forward<Add>(add));
}

}  // namespace korvel

namespace nanobind::detail {

template <class T>
struct type_caster<korvel::ObjectHandOver<T>> {
  using Value = korvel::ObjectHandOver<T>;
  // Typed as the class it takes, so that a type checker flags another object before the call
  // runs; at run time any object still reaches the body, which reports it.
  static constexpr auto Name = const_name<T>();
  template <typename T_>
  using Cast = Value &;

  Value value;

  ~type_caster() {
    if (value.relinquished) nb_type_restore_ownership(value.object.ptr(), /*cpp_delete=*/true);
  }

  bool from_python(handle src, uint8_t, cleanup_list *) noexcept {
    value.object = src;
    return true;
  }

  explicit operator Value &() {
    // An object of another class goes on to the body, which reports it.
    void *pointer = nullptr;
    if (korvel::is_deleted_handle(value.object.ptr())) return value;  // hand_over() says so
    if (!value.relinquished && nb_type_get(&typeid(T), value.object.ptr(), 0, nullptr, &pointer) &&
        pointer) {
      if (!nb_type_relinquish_ownership(value.object.ptr(), /*cpp_delete=*/true))
        korvel::raise_not_owned(value.object);
      value.pointer = static_cast<T *>(pointer);
      value.relinquished = true;
    }
    return value;
  }
};

}  // namespace nanobind::detail
