/*
 * Exposes a widget's keyboard, mouse, touch and gesture events as typed signals. Each accessor
 * looks its signal up with eventSignal by event name, together with the event class it carries.
 * enterPressed, escapePressed and imageLoaded-style signals use NoClass and carry no event data.
 * Drag support is a thin layer over setDragMimeType: a non-empty mime type turns dragging on, and
 * unsetDraggable turns it off with an empty type.
 */
#include <Wt/WInteractWidget.h>

#include <stdexcept>

#include "dom/DomEvents.h"

namespace Wt {

namespace events = dom::events;

WInteractWidget::WInteractWidget() = default;

EventSignal<WKeyEvent>& WInteractWidget::keyWentDown() {
  return eventSignal<WKeyEvent>(events::keydown);
}

EventSignal<WKeyEvent>& WInteractWidget::keyPressed() {
  return eventSignal<WKeyEvent>(events::keypress);
}

EventSignal<WKeyEvent>& WInteractWidget::keyWentUp() {
  return eventSignal<WKeyEvent>(events::keyup);
}

// These key signals use NoClass, so their listeners take no event argument.
EventSignal<>& WInteractWidget::enterPressed() { return eventSignal<NoClass>(events::enter); }

EventSignal<>& WInteractWidget::escapePressed() { return eventSignal<NoClass>(events::escape); }

EventSignal<WMouseEvent>& WInteractWidget::clicked() {
  return eventSignal<WMouseEvent>(events::click);
}

EventSignal<WMouseEvent>& WInteractWidget::doubleClicked() {
  return eventSignal<WMouseEvent>(events::dblclick);
}

EventSignal<WMouseEvent>& WInteractWidget::mouseWentDown() {
  return eventSignal<WMouseEvent>(events::mousedown);
}

EventSignal<WMouseEvent>& WInteractWidget::mouseWentUp() {
  return eventSignal<WMouseEvent>(events::mouseup);
}

EventSignal<WMouseEvent>& WInteractWidget::mouseWentOut() {
  return eventSignal<WMouseEvent>(events::mouseout);
}

EventSignal<WMouseEvent>& WInteractWidget::mouseWentOver() {
  return eventSignal<WMouseEvent>(events::mouseover);
}

EventSignal<WMouseEvent>& WInteractWidget::mouseMoved() {
  return eventSignal<WMouseEvent>(events::mousemove);
}

EventSignal<WMouseEvent>& WInteractWidget::mouseWheel() {
  // The wheel event is delivered as a mouse event.
  return eventSignal<WMouseEvent>(events::wheel);
}

EventSignal<WTouchEvent>& WInteractWidget::touchStarted() {
  return eventSignal<WTouchEvent>(events::touchstart);
}

EventSignal<WTouchEvent>& WInteractWidget::touchMoved() {
  return eventSignal<WTouchEvent>(events::touchmove);
}

EventSignal<WTouchEvent>& WInteractWidget::touchEnded() {
  return eventSignal<WTouchEvent>(events::touchend);
}

EventSignal<WGestureEvent>& WInteractWidget::gestureStarted() {
  return eventSignal<WGestureEvent>(events::gesturestart);
}

EventSignal<WGestureEvent>& WInteractWidget::gestureChanged() {
  return eventSignal<WGestureEvent>(events::gesturechange);
}

EventSignal<WGestureEvent>& WInteractWidget::gestureEnded() {
  return eventSignal<WGestureEvent>(events::gestureend);
}

// The widget and bool parameters are unnamed and ignored. Only the mime type and the source object
// reach setDragMimeType.
void WInteractWidget::setDraggable(const std::string& mimeType, WWidget*, bool,
                                   WObject* sourceWidget) {
  // An empty mime type is what unsetDraggable passes to turn dragging off, so it cannot also mean
  // a draggable widget.
  if (mimeType.empty()) throw std::invalid_argument("setDraggable: an empty mime type");
  setDragMimeType(mimeType, sourceWidget);
}

void WInteractWidget::unsetDraggable() { setDragMimeType(std::string(), nullptr); }

}  // namespace Wt
