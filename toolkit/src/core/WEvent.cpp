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

Touch::Touch(long long identifier, int clientX, int clientY, int documentX, int documentY,
             int screenX, int screenY, int widgetX, int widgetY)
    : identifier_(identifier),
      clientX_(clientX),
      clientY_(clientY),
      documentX_(documentX),
      documentY_(documentY),
      screenX_(screenX),
      screenY_(screenY),
      widgetX_(widgetX),
      widgetY_(widgetY) {}

bool Touch::operator==(const Touch& other) const {
  return identifier_ == other.identifier_ && window() == other.window() &&
         document() == other.document() && screen() == other.screen() && widget() == other.widget();
}

WTouchEvent::WTouchEvent() = default;
WTouchEvent::WTouchEvent(const JavaScriptEvent& e) : event_(e) {}

WFlags<KeyboardModifier> WTouchEvent::modifiers() const {
  return WFlags<KeyboardModifier>(event_.modifiers);
}

WGestureEvent::WGestureEvent() = default;
WGestureEvent::WGestureEvent(const JavaScriptEvent& e) : scale_(e.scale), rotation_(e.rotation) {}

WScrollEvent::WScrollEvent() = default;
WScrollEvent::WScrollEvent(const JavaScriptEvent& e)
    : scrollX_(e.scrollX),
      scrollY_(e.scrollY),
      viewportWidth_(e.viewportWidth),
      viewportHeight_(e.viewportHeight) {}

WDropEvent::WDropEvent(WObject* source, const std::string& mimeType, const WMouseEvent& mouseEvent)
    : source_(source), mimeType_(mimeType), mouseEvent_(mouseEvent) {}

WDropEvent::WDropEvent(WObject* source, const std::string& mimeType, const WTouchEvent& touchEvent)
    : source_(source), mimeType_(mimeType), touchEvent_(touchEvent) {}

}  // namespace Wt
