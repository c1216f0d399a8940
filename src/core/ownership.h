// Moving ownership of toolkit objects between Python and the toolkit.
//
//   HandOver<T>   a parameter type: takes a Python-owned T and leaves the same
//                 Python object as a non-owning handle once give() is called
//   hand_over_checked()  the one way a HandOver goes to the toolkit: asked first,
//                 so that what the toolkit refuses stays Python's
//   hand_back()   a removed child, returned owned by Python again
//
// Shared pointers and std::function parameters need nothing here: nanobind's
// own casters keep the Python object alive behind a toolkit shared_ptr and
// take the interpreter lock to copy, call and release a Python callable.
#pragma once

#include <nanobind/nanobind.h>

#include <memory>
#include <utility>

namespace korvel {

namespace nb = nanobind;

/// A toolkit object taken from Python for handing to a toolkit parent.
///
/// Converting the argument relinquishes Python's ownership: an object that
/// Python does not own (an object already handed over, a reference returned
/// by an accessor, an instance of a Python subclass) makes nanobind warn and
/// the overload not match. Pass take() to the toolkit, then call give() to
/// re-arm the Python object as a usable non-owning handle.
template <class T>
class HandOver {
 public:
  /// Takes `object`, whose ownership of `pointer` has just been relinquished.
  HandOver(nb::handle object, T *pointer) : object_(nb::borrow(object)), pointer_(pointer) {}
  HandOver(HandOver &&other) noexcept
      : object_(std::move(other.object_)), pointer_(std::exchange(other.pointer_, nullptr)) {}
  HandOver &operator=(HandOver &&) = delete;
  HandOver(const HandOver &) = delete;
  ~HandOver() { restore(); }

  /// The object, still Python's until take().
  T *get() const { return pointer_; }

  /// The unique pointer to give to the toolkit; call once.
  std::unique_ptr<T> take() { return std::unique_ptr<T>(std::exchange(pointer_, nullptr)); }

  /// Re-arms the Python object as a non-owning handle and returns it.
  nb::object give() {
    nb::inst_set_state(object_, /*ready=*/true, /*destruct=*/false);
    return std::move(object_);
  }

 private:
  // The conversion succeeded but the call never took the object (another
  // argument failed to convert): Python owns it again.
  void restore() noexcept {
    if (pointer_ && object_.is_valid())
      nb::detail::nb_type_restore_ownership(object_.ptr(), /*cpp_delete=*/true);
    pointer_ = nullptr;
  }

  nb::object object_;
  T *pointer_ = nullptr;
};

/// Hands child over to the toolkit. check (given the object) runs first, while Python still
/// owns it, and throws what the toolkit would refuse (the toolkit's own check* members): a
/// refusal leaves the object Python's, as it was. Then the Python object becomes a
/// non-owning handle, already usable while add (given the std::unique_ptr) runs, since adding
/// may emit signals whose slots receive it. Returns that handle.
template <class T, class Check, class Add>
nb::object hand_over_checked(HandOver<T> child, Check &&check, Add &&add) {
  if (!child.get()) throw nb::type_error("None cannot be handed over");
  check(*child.get());
  std::unique_ptr<T> owned = child.take();
  nb::object object = child.give();
  add(std::move(owned));
  return object;
}

/// Raises the TypeError of a hand-over whose object Python does not own
/// (after nanobind's RuntimeWarning saying so).
[[noreturn]] void raise_not_owned(nb::handle object);

/// Returns a child that the toolkit removed to Python ownership: its live
/// Python object becomes owning again, or a new owning object is made; None
/// when nothing was removed.
template <class T>
nb::object hand_back(std::unique_ptr<T> child) {
  if (!child) return nb::none();
  nb::object existing = nb::find(child.get());
  if (existing.is_valid()) {
    nb::inst_set_state(existing, /*ready=*/true, /*destruct=*/true);
    (void)child.release();
    return existing;
  }
  return nb::cast(child.release(), nb::rv_policy::take_ownership);
}

}  // namespace korvel

namespace nanobind::detail {

template <class T>
struct type_caster<korvel::HandOver<T>> {
  using Value = korvel::HandOver<T>;
  using Caster = make_caster<T>;
  static constexpr auto Name = Caster::Name;
  template <typename T_>
  using Cast = Value;

  Caster caster;
  handle src;

  bool from_python(handle src_, uint8_t, cleanup_list *) noexcept {
    src = src_;
    // No implicit conversions: the converted object would not be src.
    return caster.from_python(src_, 0, nullptr);
  }

  // Relinquishing happens only once every argument has converted, right
  // before the call; the HandOver gives ownership back if it is not taken.
  explicit operator Value() {
    if (!nb_type_relinquish_ownership(src.ptr(), /*cpp_delete=*/true)) korvel::raise_not_owned(src);
    return Value(src, caster.operator T *());
  }
};

}  // namespace nanobind::detail
