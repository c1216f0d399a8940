// Wt::JSignal: a signal that JavaScript in the browser emits, with arguments parsed from text.
#pragma once

#include <Wt/WSignal.h>

#include <cstddef>
#include <initializer_list>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace Wt {

namespace Signals::Impl {

/// Parses JavaScript's text for an argument; false when text is not a valid value.
bool parseJsArg(const std::string& text, bool& value);
/// Parses JavaScript's text for an argument; false when text is not a valid value.
bool parseJsArg(const std::string& text, int& value);
/// Parses JavaScript's text for an argument; false when text is not a valid value.
bool parseJsArg(const std::string& text, unsigned& value);
/// Parses JavaScript's text for an argument; false when text is not a valid value.
bool parseJsArg(const std::string& text, long& value);
/// Parses JavaScript's text for an argument; false when text is not a valid value.
bool parseJsArg(const std::string& text, unsigned long& value);
/// Parses JavaScript's text for an argument; false when text is not a valid value.
bool parseJsArg(const std::string& text, long long& value);
/// Parses JavaScript's text for an argument; false when text is not a valid value.
bool parseJsArg(const std::string& text, unsigned long long& value);
/// Parses JavaScript's text for an argument; false when text is not a valid value.
bool parseJsArg(const std::string& text, float& value);
/// Parses JavaScript's text for an argument; false when text is not a valid value.
bool parseJsArg(const std::string& text, double& value);
/// Takes the text as it is.
bool parseJsArg(const std::string& text, std::string& value);

/// Takes the text as UTF-8 for a string type with T::fromUTF8 (such as WString).
template <class T>
requires requires(const std::string& text) { T::fromUTF8(text); }
bool parseJsArg(const std::string& text, T& value) {
  value = T::fromUTF8(text);
  return true;
}

/// Returns "Wt.emit('<sender id>','<name>',args...)", or with 'Wt' when there is no sender.
std::string createJsEmitCall(const WObject* sender, const std::string& name,
                             std::initializer_list<std::string> args);

/// What every JSignal has, whatever its arguments: its sender finds it by name.
class JSignalBase : public EventSignalBase {
 public:
  /// Registers the signal with object (its sender), under name.
  JSignalBase(WObject* object, std::string name);
  /// Unregisters the signal from its sender.
  ~JSignalBase() override;
  JSignalBase(const JSignalBase&) = delete;
  JSignalBase& operator=(const JSignalBase&) = delete;

  /// Returns the name given at construction.
  const std::string& jsName() const { return nameString(); }

  /// Parses one text per argument and emits; false, without emitting, on a wrong count or bad text.
  virtual bool processJavaScriptArgs(const std::vector<std::string>& args) = 0;
};

}  // namespace Signals::Impl

/// A signal emitted from the browser by JavaScript, with arguments A... sent as text.
template <class... A>
class JSignal : public Signals::Impl::JSignalBase {
 public:
  /// Creates a signal named name, unique within object (its sender).
  JSignal(WObject* object, const std::string& name, bool collectSlotJavaScript = false)
      : JSignalBase(object, name), collectSlotJavaScript_(collectSlotJavaScript) {}

  /// Connects a function taking (A...), a leading part of them, or nothing; exposes the signal.
  template <class F>
  Signals::connection connect(F&& function) {
    return connectExposed(Signals::Impl::makeSlot<Args>(std::forward<F>(function)), nullptr);
  }

  /// Connects a function that is disconnected once target is destroyed; exposes the signal.
  template <class F>
  Signals::connection connect(const WObject* target, F&& function) {
    return connectExposed(Signals::Impl::makeSlot<Args>(std::forward<F>(function)), target);
  }

  /// Connects a method of target (disconnected once target is destroyed); exposes the signal.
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

  /// Returns whether the JavaScript of connected slots is to be collected.
  bool collectSlotJavaScript() const { return collectSlotJavaScript_; }

  /// Returns JavaScript that emits this signal from the browser with the given argument
  /// expressions.
  std::string createCall(std::initializer_list<std::string> args) const {
    return Signals::Impl::createJsEmitCall(sender(), jsName(), args);
  }

  /// Does nothing: a JSignal is emitted through processJavaScriptArgs().
  void processJavaScriptEvent(const JavaScriptEvent&) override {}

  /// Parses one text per argument and emits; false, without emitting, on a wrong count or bad text.
  bool processJavaScriptArgs(const std::vector<std::string>& args) override {
    if (args.size() != sizeof...(A)) return false;
    return parseAndEmit(args, std::index_sequence_for<A...>());
  }

 private:
  using Args = std::tuple<Signals::Impl::ArgRef<A>...>;

  template <std::size_t... I>
  bool parseAndEmit([[maybe_unused]] const std::vector<std::string>& args,
                    std::index_sequence<I...>) {
    [[maybe_unused]] std::tuple<std::decay_t<A>...> values;
    if (!(Signals::Impl::parseJsArg(args[I], std::get<I>(values)) && ...)) return false;
    emit(std::get<I>(values)...);
    return true;
  }

  bool collectSlotJavaScript_;
};

}  // namespace Wt
