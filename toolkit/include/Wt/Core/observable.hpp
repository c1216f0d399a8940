// Wt::Core::observable: a base class whose destruction can be observed.
#pragma once

#include <memory>
#include <mutex>
#include <type_traits>
#include <utility>

namespace Wt {

class WObject;

namespace Signals::Impl {
class SlotList;
}

namespace Core {

template <typename T>
class observing_ptr;

namespace Impl {

/// Shared life-time record of an observable; defined in the library.
struct ObservableState;

/// Calls a function only while the observable that made it still exists.
template <typename Function>
class SafeFunction {
 public:
  /// Wraps function, watching the life-time record alive.
  SafeFunction(std::weak_ptr<ObservableState> alive, Function function)
      : alive_(std::move(alive)), function_(std::move(function)) {}

  /// Calls the function when the observable still exists, otherwise does nothing.
  template <typename... Args>
  void operator()(Args&&... args) {
    if (!alive_.expired()) function_(std::forward<Args>(args)...);
  }

  /// Calls the function when the observable still exists, otherwise does nothing.
  template <typename... Args>
  void operator()(Args&&... args) const {
    if (!alive_.expired()) function_(std::forward<Args>(args)...);
  }

 private:
  std::weak_ptr<ObservableState> alive_;
  Function function_;
};

}  // namespace Impl

/// A base class for objects whose life-time can be tracked by observing_ptr, bindSafe() and
/// signals.
class observable {
 public:
  /// Creates an observable; nothing is allocated until it is first observed.
  observable() noexcept;
  /// Disconnects the slots bound to this object and nulls every observing_ptr to it.
  virtual ~observable();

  observable(const observable&) = delete;
  observable& operator=(const observable&) = delete;

  /// Returns a callable that calls function(args...) only while this object exists.
  template <typename Function>
  auto bindSafe(Function&& function) const {
    return Impl::SafeFunction<std::decay_t<Function>>(state(), std::forward<Function>(function));
  }

  /// Returns a callable that calls method on this object only while it exists.
  template <typename... Args, typename C>
  auto bindSafe(void (C::*method)(Args...)) {
    C* self = static_cast<C*>(this);
    return bindSafe([self, method](Args... args) { (self->*method)(std::forward<Args>(args)...); });
  }

  /// Returns a callable that calls the const method on this object only while it exists.
  template <typename... Args, typename C>
  auto bindSafe(void (C::*method)(Args...) const) const {
    const C* self = static_cast<const C*>(this);
    return bindSafe([self, method](Args... args) { (self->*method)(std::forward<Args>(args)...); });
  }

 private:
  template <typename T>
  friend class observing_ptr;
  friend class Wt::Signals::Impl::SlotList;
  friend class Wt::WObject;

  // The record is created on first use; once the object starts dying this
  // returns null, so observers made from then on see it as already gone.
  const std::shared_ptr<Impl::ObservableState>& state() const;

  // Ends observation early: WObject calls this before destroying its children,
  // so that nothing bound to a half-destroyed object is called.
  void markDestroyed() noexcept;

  mutable std::once_flag created_;
  mutable std::shared_ptr<Impl::ObservableState> state_;
};

}  // namespace Core
}  // namespace Wt
