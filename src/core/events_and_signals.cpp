// register_events_and_signals: coordinates, mouse and key events with their
// enumerations, Connection, and the basic signal-wrapper classes.
#include <Wt/WEvent.h>
#include <Wt/WJavaScript.h>
#include <Wt/WSignal.h>
#include <nanobind/stl/string.h>

#include <string>

#include "core/signal_wrappers.h"
#include "core/slot_errors.h"
#include "module/registration.h"

namespace korvel {

namespace {

void register_coordinates(nb::module_ &m) {
  nb::class_<Wt::Coordinates>(m, "Coordinates")
      .def(nb::init<int, int>(), nb::arg("x"), nb::arg("y"))
      .def_rw("x", &Wt::Coordinates::x, nb::for_setter(nb::name("x")))
      .def_rw("y", &Wt::Coordinates::y, nb::for_setter(nb::name("y")))
      .def("__repr__", [](const Wt::Coordinates &c) {
        return "Coordinates(x=" + std::to_string(c.x) + ", y=" + std::to_string(c.y) + ")";
      });
}

void register_enumerations(nb::module_ &m) {
  nb::enum_<Wt::MouseButton>(m, "MouseButton", nb::is_arithmetic())
      .value("None_", Wt::MouseButton::None)
      .value("Left", Wt::MouseButton::Left)
      .value("Middle", Wt::MouseButton::Middle)
      .value("Right", Wt::MouseButton::Right);

  nb::enum_<Wt::KeyboardModifier>(m, "KeyboardModifier", nb::is_arithmetic())
      .value("None_", Wt::KeyboardModifier::None)
      .value("Shift", Wt::KeyboardModifier::Shift)
      .value("Control", Wt::KeyboardModifier::Control)
      .value("Alt", Wt::KeyboardModifier::Alt)
      .value("Meta", Wt::KeyboardModifier::Meta);

  using Wt::Key;
  nb::enum_<Key> key(m, "Key", nb::is_arithmetic());
  key.value("Unknown", Key::Unknown)
      .value("Enter", Key::Enter)
      .value("Tab", Key::Tab)
      .value("Backspace", Key::Backspace)
      .value("Shift", Key::Shift)
      .value("Control", Key::Control)
      .value("Alt", Key::Alt)
      .value("Pause", Key::Pause)
      .value("Escape", Key::Escape)
      .value("PageUp", Key::PageUp)
      .value("PageDown", Key::PageDown)
      .value("End", Key::End)
      .value("Home", Key::Home)
      .value("Left", Key::Left)
      .value("Up", Key::Up)
      .value("Right", Key::Right)
      .value("Down", Key::Down)
      .value("Insert", Key::Insert)
      .value("Delete", Key::Delete)
      .value("Meta", Key::Meta);
  // F1..F12 and A..Z are consecutive codes; their names are built once and
  // kept, since the enumeration stores the name pointers.
  static const std::string function_keys[] = {"F1", "F2", "F3", "F4",  "F5",  "F6",
                                              "F7", "F8", "F9", "F10", "F11", "F12"};
  for (int i = 0; i < 12; ++i)
    key.value(function_keys[i].c_str(), static_cast<Key>(static_cast<int>(Key::F1) + i));
  key.value("Space", Key::Space);
  static const std::string letters[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I",
                                        "J", "K", "L", "M", "N", "O", "P", "Q", "R",
                                        "S", "T", "U", "V", "W", "X", "Y", "Z"};
  for (int i = 0; i < 26; ++i)
    key.value(letters[i].c_str(), static_cast<Key>(static_cast<int>(Key::A) + i));
}

void register_events(nb::module_ &m) {
  nb::class_<Wt::WMouseEvent>(m, "WMouseEvent")
      .def_prop_ro("button", &Wt::WMouseEvent::button)
      .def_prop_ro("modifiers", [](const Wt::WMouseEvent &e) { return e.modifiers().value(); })
      .def_prop_ro("document", &Wt::WMouseEvent::document)
      .def_prop_ro("window", &Wt::WMouseEvent::window)
      .def_prop_ro("screen", &Wt::WMouseEvent::screen)
      .def_prop_ro("widget", &Wt::WMouseEvent::widget)
      .def_prop_ro("wheel_delta", &Wt::WMouseEvent::wheelDelta);

  nb::class_<Wt::WKeyEvent>(m, "WKeyEvent")
      .def_prop_ro("key", &Wt::WKeyEvent::key)
      .def_prop_ro("char_code", &Wt::WKeyEvent::charCode)
      .def_prop_ro("modifiers", [](const Wt::WKeyEvent &e) { return e.modifiers().value(); });
}

void register_connection(nb::module_ &m) {
  using Wt::Signals::Impl::Connection;
  nb::class_<Connection>(m, "Connection")
      .def("disconnect", &Connection::disconnect)
      .def("is_connected", &Connection::isConnected);
}

// A signal Python can make and emit itself, Wt::Signal<Args...>.
template <class... Args>
void bind_signal(nb::module_ &m, const char *name) {
  using Sig = Wt::Signal<Args...>;
  bind_signal_wrapper<Sig, Args...>(m, name)
      .def(nb::init<>())
      .def("emit", [](Sig &signal, Args... args) { signal.emit(args...); });
}

void register_signal_wrappers(nb::module_ &m) {
  bind_signal<>(m, "Signal");
  bind_signal<int>(m, "IntSignal");
  bind_signal<bool>(m, "BoolSignal");
  bind_signal<double>(m, "DoubleSignal");
  bind_signal<Wt::WString>(m, "StringSignal");

  bind_signal_wrapper<Wt::EventSignal<Wt::NoClass>>(m, "EventSignal");
  bind_signal_wrapper<Wt::EventSignal<Wt::WMouseEvent>, Wt::WMouseEvent>(m, "MouseEventSignal");
  bind_signal_wrapper<Wt::EventSignal<Wt::WKeyEvent>, Wt::WKeyEvent>(m, "KeyEventSignal");
  bind_signal_wrapper<Wt::JSignal<int>, int>(m, "JIntSignal");
  bind_signal_wrapper<Wt::JSignal<std::int64_t>, std::int64_t>(m, "JInt64Signal");
  bind_signal_wrapper<Wt::Signal<std::uint64_t, std::uint64_t>, std::uint64_t, std::uint64_t>(
      m, "Uint64PairSignal");
}

}  // namespace

void register_events_and_signals(nb::module_ &m) {
  watch_interpreter_exit();
  install_slot_error_reports();  // its exit function runs after the servers have stopped
  register_coordinates(m);
  register_enumerations(m);
  register_events(m);
  register_connection(m);
  register_signal_wrappers(m);
}

}  // namespace korvel
