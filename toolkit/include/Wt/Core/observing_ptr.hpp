// Wt::Core::observing_ptr: a pointer to an observable that becomes null when it is destroyed.
#pragma once

#include <Wt/Core/observable.hpp>
#include <memory>
#include <type_traits>
#include <utility>

namespace Wt::Core {

namespace Impl {
/// Throws the error for dereferencing a null or dangling observing_ptr.
[[noreturn]] void throwNullObservingPtr();
}  // namespace Impl

/// A pointer to an observable that becomes null once the observed object is destroyed.
template <typename T>
class observing_ptr {
 public:
  /// Creates a null pointer.
  observing_ptr() noexcept = default;

  /// Points to t (which may be null).
  observing_ptr(T* t) noexcept : ptr_(t) {
    if (t) alive_ = static_cast<const observable*>(t)->state();
  }

  observing_ptr(const observing_ptr& other) noexcept = default;
  observing_ptr(observing_ptr&& other) noexcept
      : ptr_(std::exchange(other.ptr_, nullptr)), alive_(std::move(other.alive_)) {}
  observing_ptr& operator=(const observing_ptr& other) noexcept = default;
  observing_ptr& operator=(observing_ptr&& other) noexcept {
    ptr_ = std::exchange(other.ptr_, nullptr);
    alive_ = std::move(other.alive_);
    return *this;
  }

  /// Converts from a pointer to a derived class.
  template <typename S, typename = std::enable_if_t<std::is_convertible_v<S*, T*>>>
  observing_ptr(const observing_ptr<S>& other) noexcept : ptr_(other.ptr_), alive_(other.alive_) {}

  /// Converts from a pointer to a derived class, leaving other null.
  template <typename S, typename = std::enable_if_t<std::is_convertible_v<S*, T*>>>
  observing_ptr(observing_ptr<S>&& other) noexcept
      : ptr_(std::exchange(other.ptr_, nullptr)), alive_(std::move(other.alive_)) {}

  /// Assigns from a pointer to a derived class.
  template <typename S, typename = std::enable_if_t<std::is_convertible_v<S*, T*>>>
  observing_ptr& operator=(const observing_ptr<S>& other) noexcept {
    ptr_ = other.ptr_;
    alive_ = other.alive_;
    return *this;
  }

  /// Assigns from a pointer to a derived class, leaving other null.
  template <typename S, typename = std::enable_if_t<std::is_convertible_v<S*, T*>>>
  observing_ptr& operator=(observing_ptr<S>&& other) noexcept {
    ptr_ = std::exchange(other.ptr_, nullptr);
    alive_ = std::move(other.alive_);
    return *this;
  }

  /// Returns the pointer, or null when nothing is observed or the object was destroyed.
  T* get() const noexcept { return alive_.expired() ? nullptr : ptr_; }

  /// Points to v instead (null by default).
  void reset(T* v = nullptr) noexcept { *this = observing_ptr(v); }

  /// Dereferences the pointer; throws WException when it is null.
  T* operator->() const {
    T* p = get();
    if (!p) Impl::throwNullObservingPtr();
    return p;
  }

  /// Dereferences the pointer; throws WException when it is null.
  T& operator*() const { return *operator->(); }

  /// Returns whether the pointer points to an object that still exists.
  explicit operator bool() const noexcept { return get() != nullptr; }

  /// Returns whether the pointer was set to an object that has since been destroyed.
  bool observedDeleted() const noexcept { return ptr_ && alive_.expired(); }

 private:
  template <typename S>
  friend class observing_ptr;

  T* ptr_ = nullptr;
  std::weak_ptr<Impl::ObservableState> alive_;
};

}  // namespace Wt::Core
