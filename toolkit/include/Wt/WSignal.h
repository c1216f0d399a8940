// The signal family: Signal, EventSignal, their common bases and the Connection a
// connect() returns. They share one slot list implementation, so they live together.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

namespace Wt {

struct JavaScriptEvent;
class WObject;

/// The event type of an EventSignal that carries no event details.
struct NoClass {};

namespace Signals::Impl {

struct Link;
struct SignalCore;
class SlotList;

/// A handle on one connection; copies share it, so disconnecting any copy disconnects all.
class Connection {
 public:
  /// Creates a handle that is not connected.
  Connection() noexcept;
  /// Copies the handle; both refer to the same connection.
  Connection(const Connection& other) noexcept;
  /// Moves the handle, leaving other not connected.
  Connection(Connection&& other) noexcept;
  /// Makes this handle refer to other's connection.
  Connection& operator=(const Connection& other) noexcept;
  /// Takes other's connection, leaving other not connected.
  Connection& operator=(Connection&& other) noexcept;
  /// Releases the handle; the connection itself stays.
  ~Connection();

  /// Disconnects; the slot is not called again and its function is released.
  void disconnect() noexcept;

  /// Returns whether the slot is still connected to a live signal.
  bool isConnected() const noexcept;

 private:
  friend class SlotList;
  explicit Connection(std::shared_ptr<Link> link) noexcept;

  std::shared_ptr<Link> link_;
};

/// A stored slot function, called with the emitted arguments type-erased.
class SlotBase {
 public:
  /// Destroys the stored function.
  virtual ~SlotBase();
  /// Calls the function with the arguments *args points to (the signal's argument tuple).
  virtual void invoke(const void* args) = 0;
};

/// How an emitted argument reaches the slots: references as they are, values by const reference.
template <class T>
using ArgRef = std::conditional_t<std::is_reference_v<T>, T, const T&>;

/// Whether Fn can be called with the first elements of Tuple chosen by Seq.
template <class Fn, class Tuple, class Seq>
struct CallableWithPrefix;

template <class Fn, class Tuple, std::size_t... I>
struct CallableWithPrefix<Fn, Tuple, std::index_sequence<I...>>
    : std::is_invocable<Fn&, std::tuple_element_t<I, Tuple>...> {};

/// The number of leading signal arguments Fn takes: the most it can be called with.
template <class Fn, class Tuple, std::size_t N = std::tuple_size_v<Tuple>>
constexpr std::size_t slotArity() {
  if constexpr (CallableWithPrefix<Fn, Tuple, std::make_index_sequence<N>>::value) {
    return N;
  } else {
    static_assert(
        N > 0, "the slot cannot be called with the signal's arguments, nor a leading part of them");
    if constexpr (N > 0)
      return slotArity<Fn, Tuple, N - 1>();
    else
      return 0;
  }
}

/// A slot function Fn that takes the first N arguments of the signal's argument Tuple.
template <class Fn, class Tuple, std::size_t N>
class Slot final : public SlotBase {
 public:
  /// Stores the function, moving it when given an rvalue.
  template <class G>
  explicit Slot(G&& function) : function_(std::forward<G>(function)) {}

  /// Calls the function with the first N arguments.
  void invoke(const void* args) override {
    call(*static_cast<const Tuple*>(args), std::make_index_sequence<N>());
  }

 private:
  template <std::size_t... I>
  void call(const Tuple& args, std::index_sequence<I...>) {
    function_(std::get<I>(args)...);
  }

  Fn function_;
};

/// Wraps function as a slot for a signal whose arguments arrive as Tuple.
template <class Tuple, class F>
std::shared_ptr<SlotBase> makeSlot(F&& function) {
  using Fn = std::decay_t<F>;
  return std::make_shared<Slot<Fn, Tuple, slotArity<Fn, Tuple>()>>(std::forward<F>(function));
}

/// Wraps a member function call on target as a slot function.
template <class T, class V, class... B>
auto methodSlot(T* target, void (V::*method)(B...)) {
  static_assert(std::is_base_of_v<V, T>, "the method must belong to the target's class");
  static_assert(std::is_base_of_v<WObject, T>, "the target must be a WObject");
  return [target, method](B... args) { (target->*method)(std::forward<B>(args)...); };
}

/// The connected slots of one signal; emission, connect and disconnect may run on any thread.
class SlotList {
 public:
  /// Creates an empty list.
  SlotList();
  /// Disconnects every slot; an emission running now stops after its current slot.
  ~SlotList();

  SlotList(const SlotList&) = delete;
  SlotList& operator=(const SlotList&) = delete;

  /// Appends slot; with a target, it is disconnected when the target is destroyed.
  Connection connect(std::shared_ptr<SlotBase> slot, const WObject* target = nullptr);

  /// Calls the connected slots in order with the argument tuple *args.
  void emit(const void* args) const;

  /// Returns whether any slot is connected.
  bool isConnected() const;

 private:
  std::shared_ptr<SignalCore> core_;
};

}  // namespace Signals::Impl

namespace Signals {
/// The handle connect() returns.
using connection = Impl::Connection;
}  // namespace Signals

/// The abstract base of all signals.
class SignalBase {
 public:
  /// Creates the base.
  SignalBase() = default;
  /// Destroys the signal.
  virtual ~SignalBase();

  SignalBase(const SignalBase&) = delete;
  SignalBase& operator=(const SignalBase&) = delete;

  /// Returns whether at least one slot is connected.
  virtual bool isConnected() const = 0;
};

/// A signal with arguments A...; slots take all of them or a leading part of them.
template <class... A>
class Signal : public SignalBase {
 public:
  /// Creates a signal without slots.
  Signal() = default;
  /// Disconnects all slots; an emission running now stops after its current slot.
  ~Signal() override = default;

  Signal(const Signal&) = delete;
  Signal& operator=(const Signal&) = delete;

  /// Connects a function taking (A...), a leading part of them, or nothing.
  template <class F>
  Signals::connection connect(F&& function) {
    return slots_.connect(Signals::Impl::makeSlot<Args>(std::forward<F>(function)));
  }

  /// Connects a function that is disconnected once target is destroyed.
  template <class F>
  Signals::connection connect(const WObject* target, F&& function) {
    return slots_.connect(Signals::Impl::makeSlot<Args>(std::forward<F>(function)), target);
  }

  /// Connects a method of target; it is disconnected once target is destroyed.
  template <class T, class V, class... B>
  Signals::connection connect(T* target, void (V::*method)(B...)) {
    return connect(static_cast<const WObject*>(target), Signals::Impl::methodSlot(target, method));
  }

  /// Calls the connected slots in connection order.
  void emit(A... args) const {
    const Args packed(args...);
    slots_.emit(&packed);
  }

  /// Calls the connected slots in connection order.
  void operator()(A... args) const { emit(std::forward<A>(args)...); }

  /// Returns whether at least one slot is connected.
  bool isConnected() const override { return slots_.isConnected(); }

 private:
  using Args = std::tuple<Signals::Impl::ArgRef<A>...>;
  Signals::Impl::SlotList slots_;
};

/// The base of signals the browser can trigger; they carry a name, a sender and an id.
class EventSignalBase : public SignalBase {
 public:
  /// Creates a signal named name (a string that outlives it) of sender (may be null).
  EventSignalBase(const char* name, WObject* sender);
  /// Destroys the signal and disconnects its slots.
  ~EventSignalBase() override;

  /// Returns the name.
  const char* name() const { return name_; }

  /// Returns the object the signal belongs to (may be null).
  WObject* sender() const { return sender_; }

  /// Returns the id, unique in the process, by which the browser runtime refers to the signal.
  unsigned id() const { return id_; }

  /// Returns whether the browser has to report this event.
  bool isExposedSignal() const { return exposed_.load(std::memory_order_acquire); }

  /// Marks the signal exposed; the first time, tells the sender through WObject::signalExposed().
  void exposeSignal();

  /// Sets whether the browser's default action for the event is prevented.
  void preventDefaultAction(bool prevent = true) { preventDefault_ = prevent; }
  /// Returns whether the browser's default action for the event is prevented.
  bool defaultActionPrevented() const { return preventDefault_; }

  /// Sets whether the event stops propagating in the browser.
  void preventPropagation(bool prevent = true) { preventPropagation_ = prevent; }
  /// Returns whether the event stops propagating in the browser.
  bool propagationPrevented() const { return preventPropagation_; }

  /// Returns whether at least one slot is connected.
  bool isConnected() const override;

  /// Handles a browser event for this signal (called by the web layer).
  virtual void processJavaScriptEvent(const JavaScriptEvent& e) = 0;

 protected:
  /// Creates a signal that keeps its own copy of name.
  EventSignalBase(std::string name, WObject* sender);

  /// Returns the name as a string.
  const std::string& nameString() const { return ownedName_; }

  /// Connects slot (disconnected once target, if any, is destroyed) and exposes the signal.
  Signals::connection connectExposed(std::shared_ptr<Signals::Impl::SlotBase> slot,
                                     const WObject* target);

  /// The connected slots.
  Signals::Impl::SlotList slots_;

 private:
  std::string ownedName_;
  const char* name_;
  WObject* sender_;
  unsigned id_;
  std::atomic<bool> exposed_{false};
  bool preventDefault_ = false;
  bool preventPropagation_ = false;
};

/// A signal for a browser event of type E; slots take (const E&) or nothing.
template <class E = NoClass>
class EventSignal : public EventSignalBase {
 public:
  /// Creates a signal named name (a string that outlives it) of sender (may be null).
  EventSignal(const char* name, WObject* sender) : EventSignalBase(name, sender) {}

  /// Connects a function taking (const E&) or nothing, and exposes the signal.
  template <class F>
  Signals::connection connect(F&& function) {
    return connectExposed(Signals::Impl::makeSlot<Args>(std::forward<F>(function)), nullptr);
  }

  /// Connects a function that is disconnected once target is destroyed, and exposes the signal.
  template <class F>
  Signals::connection connect(const WObject* target, F&& function) {
    return connectExposed(Signals::Impl::makeSlot<Args>(std::forward<F>(function)), target);
  }

  /// Connects a method of target (disconnected once target is destroyed), and exposes the signal.
  template <class T, class V, class... B>
  Signals::connection connect(T* target, void (V::*method)(B...)) {
    return connect(static_cast<const WObject*>(target), Signals::Impl::methodSlot(target, method));
  }

  /// Calls the connected slots in connection order.
  void emit(const E& e = E()) const {
    const Args packed(e);
    slots_.emit(&packed);
  }

  /// Calls the connected slots in connection order.
  void operator()(const E& e = E()) const { emit(e); }

  /// Returns whether at least one slot is connected.
  bool isConnected() const override { return slots_.isConnected(); }

  /// Emits the signal for a browser event, with the event details made from e.
  void processJavaScriptEvent(const JavaScriptEvent& e) override {
    if constexpr (std::is_same_v<E, NoClass>) {
      (void)e;
      emit();
    } else {
      emit(E(e));
    }
  }

 private:
  using Args = std::tuple<const E&>;
};

}  // namespace Wt
