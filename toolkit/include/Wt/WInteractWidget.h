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
  /// Signal emitted when a finger touches the widget.
  EventSignal<WTouchEvent>& touchStarted();
  /// Signal emitted when a finger that touched the widget moves.
  EventSignal<WTouchEvent>& touchMoved();
  /// Signal emitted when a finger that touched the widget leaves the screen.
  EventSignal<WTouchEvent>& touchEnded();
  /// Signal emitted when a two-finger gesture starts on the widget.
  EventSignal<WGestureEvent>& gestureStarted();
  /// Signal emitted as the gesture changes.
  EventSignal<WGestureEvent>& gestureChanged();
  /// Signal emitted when the gesture ends.
  EventSignal<WGestureEvent>& gestureEnded();

  /// Lets the user drag the widget as mimeType onto widgets that accept it (acceptDrops()).
  ///
  /// dragWidget and isDragWidgetOnly are kept for the API's sake: the browser shows the
  /// widget itself while it is dragged. sourceWidget is what a drop names as its source (the
  /// widget itself when null).
  void setDraggable(const std::string& mimeType, WWidget* dragWidget = nullptr,
                    bool isDragWidgetOnly = false, WObject* sourceWidget = nullptr);
  /// Stops the widget being draggable.
  void unsetDraggable();

 protected:
  /// Creates the widget.
  WInteractWidget();
};

}  // namespace Wt
