#include <Wt/WEvent.h>

#include "core/detail/utf8.h"

namespace Wt {

Coordinates::Coordinates() = default;
Coordinates::Coordinates(int x, int y) : x(x), y(y) {}
bool Coordinates::operator==(const Coordinates& other) const {
  return x == other.x && y == other.y;
}
bool Coordinates::operator!=(const Coordinates& other) const { return !(*this == other); }

WMouseEvent::WMouseEvent() = default;
WMouseEvent::WMouseEvent(const JavaScriptEvent& e) : event_(e) {}

MouseButton WMouseEvent::button() const {
  switch (event_.button) {
    case 0:
      return MouseButton::Left;
    case 1:
      return MouseButton::Middle;
    case 2:
      return MouseButton::Right;
    default:
      return MouseButton::None;
  }
}

WFlags<KeyboardModifier> WMouseEvent::modifiers() const {
  return WFlags<KeyboardModifier>(event_.modifiers);
}

Coordinates WMouseEvent::document() const { return {event_.documentX, event_.documentY}; }
Coordinates WMouseEvent::window() const { return {event_.clientX, event_.clientY}; }
Coordinates WMouseEvent::screen() const { return {event_.screenX, event_.screenY}; }
Coordinates WMouseEvent::widget() const { return {event_.widgetX, event_.widgetY}; }
Coordinates WMouseEvent::dragDelta() const { return {event_.dragDX, event_.dragDY}; }
int WMouseEvent::wheelDelta() const { return event_.wheelDelta; }

WKeyEvent::WKeyEvent() = default;
WKeyEvent::WKeyEvent(const JavaScriptEvent& e) : event_(e) {}

Key WKeyEvent::key() const { return static_cast<Key>(event_.keyCode); }
int WKeyEvent::charCode() const { return event_.charCode; }

WString WKeyEvent::text() const {
  std::string utf8;
  if (event_.charCode > 0) detail::appendUtf8(utf8, static_cast<char32_t>(event_.charCode));
  return WString(utf8);
}

WFlags<KeyboardModifier> WKeyEvent::modifiers() const {
  return WFlags<KeyboardModifier>(event_.modifiers);
}

}  // namespace Wt
