#include <Wt/WInteractWidget.h>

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
  return eventSignal<WMouseEvent>(events::wheel);
}

}  // namespace Wt
