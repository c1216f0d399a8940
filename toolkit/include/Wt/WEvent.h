// Mouse, key, touch, gesture, scroll and drop events, the enumerations that describe them,
// and the raw browser event they are read from: one family, declared together.
#pragma once

#include <Wt/WFlags.h>
#include <Wt/WString.h>

#include <optional>
#include <string>
#include <vector>

namespace Wt {

/// A pair of pixel coordinates.
struct Coordinates {
  int x = 0;  ///< horizontal, growing to the right
  int y = 0;  ///< vertical, growing downwards

  /// Creates (0, 0).
  Coordinates();
  /// Creates (x, y).
  Coordinates(int x, int y);

  /// Same coordinates.
  bool operator==(const Coordinates& other) const;
  /// Different coordinates.
  bool operator!=(const Coordinates& other) const;
};

/// A mouse button.
enum class MouseButton {
  None = 0,    ///< no button
  Left = 1,    ///< the left button
  Middle = 2,  ///< the middle button
  Right = 4,   ///< the right button
};

/// A modifier key held during an event.
enum class KeyboardModifier {
  None = 0,     ///< no modifier
  Shift = 1,    ///< Shift
  Control = 2,  ///< Control
  Alt = 4,      ///< Alt
  Meta = 8,     ///< Meta (Windows or Command key)
};

W_DECLARE_OPERATORS_FOR_FLAGS(KeyboardModifier)

/// A key, by its DOM key code.
enum class Key {
  Unknown = 0,    ///< a key with no name here
  Backspace = 8,  ///< Backspace
  Tab = 9,        ///< Tab
  Enter = 13,     ///< Enter
  Shift = 16,     ///< Shift
  Control = 17,   ///< Control
  Alt = 18,       ///< Alt
  Pause = 19,     ///< Pause
  Escape = 27,    ///< Escape
  Space = 32,     ///< Space
  PageUp = 33,    ///< Page up
  PageDown = 34,  ///< Page down
  End = 35,       ///< End
  Home = 36,      ///< Home
  Left = 37,      ///< Left arrow
  Up = 38,        ///< Up arrow
  Right = 39,     ///< Right arrow
  Down = 40,      ///< Down arrow
  Insert = 45,    ///< Insert
  Delete = 46,    ///< Delete
  A = 65,
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,          ///< letters
  Meta = 91,  ///< Meta (Windows or Command key)
  F1 = 112,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,  ///< function keys
};

class WObject;

/// One finger of a touch event.
class Touch {
 public:
  /// Creates a touch at the given positions (window, page, screen and widget coordinates).
  Touch(long long identifier, int clientX, int clientY, int documentX, int documentY, int screenX,
        int screenY, int widgetX, int widgetY);

  /// Returns the browser's identifier of the finger, the same while it stays on the screen.
  long long identifier() const { return identifier_; }
  /// Returns the position in the page.
  Coordinates document() const { return {documentX_, documentY_}; }
  /// Returns the position in the window.
  Coordinates window() const { return {clientX_, clientY_}; }
  /// Returns the position on the screen.
  Coordinates screen() const { return {screenX_, screenY_}; }
  /// Returns the position relative to the widget.
  Coordinates widget() const { return {widgetX_, widgetY_}; }

  /// Same finger at the same positions.
  bool operator==(const Touch& other) const;

 private:
  long long identifier_;
  int clientX_, clientY_, documentX_, documentY_, screenX_, screenY_, widgetX_, widgetY_;
};

/// The fields the browser runtime reports for one DOM event (filled by the toolkit's web layer).
struct JavaScriptEvent {
  std::string type;                   ///< DOM event type ("click", "keydown", ...)
  int clientX = 0, clientY = 0;       ///< position in the window
  int documentX = 0, documentY = 0;   ///< position in the page
  int screenX = 0, screenY = 0;       ///< position on the screen
  int widgetX = 0, widgetY = 0;       ///< position relative to the widget's element
  int dragDX = 0, dragDY = 0;         ///< movement since the mouse button went down
  int button = -1;                    ///< DOM MouseEvent.button: 0 left, 1 middle, 2 right; -1 none
  int modifiers = 0;                  ///< KeyboardModifier bits
  int wheelDelta = 0;                 ///< mouse wheel movement
  int keyCode = 0, charCode = 0;      ///< DOM key code and character code
  std::vector<Touch> touches;         ///< touch events: every finger on the screen
  std::vector<Touch> targetTouches;   ///< those that started on the element
  std::vector<Touch> changedTouches;  ///< those that changed with this event
  double scale = 1.0;                 ///< gesture events: the pinch's scale
  double rotation = 0.0;              ///< gesture events: the rotation, in degrees
  int scrollX = 0, scrollY = 0;       ///< scroll events: the element's scroll position
  int viewportWidth = 0, viewportHeight = 0;  ///< scroll events: its visible size
  std::string dragSource;    ///< drop events: the id of the dragged element ("" for none)
  std::string dragMimeType;  ///< drop events: the mime type it was dragged as
};

/// A mouse event.
class WMouseEvent {
 public:
  /// Creates an event with no button, no modifiers and all coordinates 0.
  WMouseEvent();
  /// Reads an event the browser reported.
  explicit WMouseEvent(const JavaScriptEvent& e);

  /// Returns the button (DOM button 0, 1, 2 as Left, Middle, Right; None for any other).
  MouseButton button() const;
  /// Returns the modifier keys held (bits that name no modifier are kept).
  WFlags<KeyboardModifier> modifiers() const;
  /// Returns the position in the page.
  Coordinates document() const;
  /// Returns the position in the window.
  Coordinates window() const;
  /// Returns the position on the screen.
  Coordinates screen() const;
  /// Returns the position relative to the widget.
  Coordinates widget() const;
  /// Returns the movement since the button went down.
  Coordinates dragDelta() const;
  /// Returns the wheel movement.
  int wheelDelta() const;

 private:
  JavaScriptEvent event_;
};

/// A keyboard event.
class WKeyEvent {
 public:
  /// Creates an event with no key, no character and no modifiers.
  WKeyEvent();
  /// Reads an event the browser reported.
  explicit WKeyEvent(const JavaScriptEvent& e);

  /// Returns the key: the key code as a Key, also when it names no enumerator.
  Key key() const;
  /// Returns the character code (0 when the event carries no character).
  int charCode() const;
  /// Returns the character as UTF-8; empty when there is none or the code is no character.
  WString text() const;
  /// Returns the modifier keys held (bits that name no modifier are kept).
  WFlags<KeyboardModifier> modifiers() const;

 private:
  JavaScriptEvent event_;
};

/// A touch event: the fingers on the screen, on the widget, and those that changed.
class WTouchEvent {
 public:
  /// Creates an event with no touches.
  WTouchEvent();
  /// Reads an event the browser reported.
  explicit WTouchEvent(const JavaScriptEvent& e);

  /// Returns every finger currently on the screen.
  const std::vector<Touch>& touches() const { return event_.touches; }
  /// Returns the fingers whose touch started on the widget.
  const std::vector<Touch>& targetTouches() const { return event_.targetTouches; }
  /// Returns the fingers that changed with this event.
  const std::vector<Touch>& changedTouches() const { return event_.changedTouches; }
  /// Returns the modifier keys held.
  WFlags<KeyboardModifier> modifiers() const;

 private:
  JavaScriptEvent event_;
};

/// A gesture event (a pinch or a rotation with two fingers).
class WGestureEvent {
 public:
  /// Creates an event of scale 1 and rotation 0.
  WGestureEvent();
  /// Reads an event the browser reported.
  explicit WGestureEvent(const JavaScriptEvent& e);

  /// Returns the distance between the fingers relative to where the gesture started.
  double scale() const { return scale_; }
  /// Returns the rotation since the gesture started, in degrees (clockwise positive).
  double rotation() const { return rotation_; }

 private:
  double scale_ = 1.0;
  double rotation_ = 0.0;
};

/// A scroll event of an element that scrolls its content.
class WScrollEvent {
 public:
  /// Creates an event at scroll position (0, 0) with an empty viewport.
  WScrollEvent();
  /// Reads an event the browser reported.
  explicit WScrollEvent(const JavaScriptEvent& e);

  /// Returns how far the content is scrolled horizontally, in pixels.
  int scrollX() const { return scrollX_; }
  /// Returns how far the content is scrolled vertically, in pixels.
  int scrollY() const { return scrollY_; }
  /// Returns the width of the visible part.
  int viewportWidth() const { return viewportWidth_; }
  /// Returns the height of the visible part.
  int viewportHeight() const { return viewportHeight_; }

 private:
  int scrollX_ = 0, scrollY_ = 0, viewportWidth_ = 0, viewportHeight_ = 0;
};

/// A drop of a dragged object on a widget that accepts its mime type.
///
/// It keeps a copy of the mouse or touch event that ended the drag; the source is a pointer
/// that is valid while the source lives (during the delivery of the event).
class WDropEvent {
 public:
  /// What kind of event ended the drag.
  enum class OriginalEventType {
    Mouse = 0,  ///< a mouse (or pen) drop
    Touch = 1,  ///< a touch drop
  };

  /// Creates a drop ended by a mouse event.
  WDropEvent(WObject* source, const std::string& mimeType, const WMouseEvent& mouseEvent);
  /// Creates a drop ended by a touch event.
  WDropEvent(WObject* source, const std::string& mimeType, const WTouchEvent& touchEvent);

  /// Returns the object that was dragged (the drag source).
  WObject* source() const { return source_; }
  /// Returns the mime type it was dragged as.
  const std::string& mimeType() const { return mimeType_; }
  /// Returns the mouse event that ended the drag, or null for a touch drop.
  const WMouseEvent* mouseEvent() const { return mouseEvent_ ? &*mouseEvent_ : nullptr; }
  /// Returns the touch event that ended the drag, or null for a mouse drop.
  const WTouchEvent* touchEvent() const { return touchEvent_ ? &*touchEvent_ : nullptr; }
  /// Returns the kind of event that ended the drag.
  OriginalEventType originalEventType() const {
    return touchEvent_ ? OriginalEventType::Touch : OriginalEventType::Mouse;
  }

 private:
  WObject* source_;
  std::string mimeType_;
  std::optional<WMouseEvent> mouseEvent_;
  std::optional<WTouchEvent> touchEvent_;
};

}  // namespace Wt
