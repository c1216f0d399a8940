// Wt::WInteractWidget: a widget that reports mouse and keyboard events.
#pragma once

#include <Wt/WEvent.h>
#include <Wt/WSignal.h>
#include <Wt/WWebWidget.h>

namespace Wt {

/// A widget with mouse and keyboard event signals.
///
/// Each signal is created on first use and then stays: an accessor returns the same object
/// on every call. Connecting to one makes the page report its event.
class WInteractWidget : public WWebWidget {
 public:
  /// Signal emitted when a key is pushed down.
  EventSignal<WKeyEvent>& keyWentDown();
  /// Signal emitted when a key that produces a character is pressed.
  EventSignal<WKeyEvent>& keyPressed();
  /// Signal emitted when a key is released.
  EventSignal<WKeyEvent>& keyWentUp();
  /// Signal emitted when Enter is pressed.
  EventSignal<>& enterPressed();
  /// Signal emitted when Escape is pressed.
  EventSignal<>& escapePressed();
  /// Signal emitted when the primary mouse button is clicked.
  EventSignal<WMouseEvent>& clicked();
  /// Signal emitted on a double click.
  EventSignal<WMouseEvent>& doubleClicked();
  /// Signal emitted when a mouse button is pushed down.
  EventSignal<WMouseEvent>& mouseWentDown();
  /// Signal emitted when a mouse button is released.
  EventSignal<WMouseEvent>& mouseWentUp();
  /// Signal emitted when the mouse leaves the widget.
  EventSignal<WMouseEvent>& mouseWentOut();
  /// Signal emitted when the mouse enters the widget.
  EventSignal<WMouseEvent>& mouseWentOver();
  /// Signal emitted when the mouse moves over the widget.
  EventSignal<WMouseEvent>& mouseMoved();
  /// Signal emitted when the mouse wheel turns over the widget.
  EventSignal<WMouseEvent>& mouseWheel();

 protected:
  /// Creates the widget.
  WInteractWidget();
};

}  // namespace Wt
