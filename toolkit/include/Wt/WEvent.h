// Mouse and key events, the enumerations that describe them, and the raw browser event they
// are read from: one family, declared together.
#pragma once

#include <Wt/WFlags.h>
#include <Wt/WString.h>

#include <string>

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

/// The fields the browser runtime reports for one DOM event (filled by the toolkit's web layer).
struct JavaScriptEvent {
  std::string type;                  ///< DOM event type ("click", "keydown", ...)
  int clientX = 0, clientY = 0;      ///< position in the window
  int documentX = 0, documentY = 0;  ///< position in the page
  int screenX = 0, screenY = 0;      ///< position on the screen
  int widgetX = 0, widgetY = 0;      ///< position relative to the widget's element
  int dragDX = 0, dragDY = 0;        ///< movement since the mouse button went down
  int button = -1;                   ///< DOM MouseEvent.button: 0 left, 1 middle, 2 right; -1 none
  int modifiers = 0;                 ///< KeyboardModifier bits
  int wheelDelta = 0;                ///< mouse wheel movement
  int keyCode = 0, charCode = 0;     ///< DOM key code and character code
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

}  // namespace Wt
