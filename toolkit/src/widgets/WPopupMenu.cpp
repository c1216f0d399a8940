#include <Wt/WAnchor.h>
#include <Wt/WApplication.h>
#include <Wt/WEvent.h>
#include <Wt/WInteractWidget.h>
#include <Wt/WJavaScript.h>
#include <Wt/WMenuItem.h>
#include <Wt/WPopupMenu.h>

#include <string>

#include "dom/DomAttributes.h"
#include "dom/DomElement.h"
#include "widgets/detail/DialogLayer.h"
#include "widgets/detail/Renderer.h"

namespace Wt {

WPopupMenu::WPopupMenu(WStackedWidget* contentsStack) : WMenu(contentsStack) {
  list()->addStyleClass("Wt-popupmenu dropdown-menu");
  setItemRole(ItemRole::MenuItem);
  closedByUser_ = std::make_unique<JSignal<>>(list(), "closed");
  closedByUser_->connect(this, [this] { hide(); });
  WCompositeWidget::setHidden(true);
  // It joins the floating layer when it first pops up: until then the program may place it
  // like any other menu (in a navigation bar, say).
}

WPopupMenu::~WPopupMenu() {
  buttonConnection_.disconnect();
  if (auto* layer = dynamic_cast<detail::DialogLayer*>(parent())) layer->removePopup(*this);
}

void WPopupMenu::popup(const WPoint& point) {
  anchor_.reset();
  point_ = point;
  show(false);
}

void WPopupMenu::popup(const WMouseEvent& event) {
  const Coordinates at = event.document();
  popup(WPoint(at.x, at.y));
}

void WPopupMenu::popup(WWidget* location, Orientation orientation) {
  // The popup, or a widget inside it, cannot be its own anchor: it shows at its last point.
  for (const WWidget* w = location; w; w = w->parent())
    if (w == this) location = nullptr;
  anchor_ = location;
  orientation_ = orientation;
  show(location != nullptr);
}

void WPopupMenu::show(bool anchored) {
  anchored_ = anchored;
  result_.reset();
  ++shownCount_;
  if (!parent())
    if (detail::DialogLayer* layer = detail::DialogLayer::current()) layer->addPopup(*this);
  positionChanged();
  setHidden(false);
}

void WPopupMenu::positionChanged() {
  if (WWidget* impl = implementation(); impl && impl->isRendered())
    detail::Renderer::markDirty(*impl);
}

void WPopupMenu::setButton(WInteractWidget* button) {
  buttonConnection_.disconnect();
  button_ = button;
  if (!button) return;
  // The button says it opens a menu, and whether it is open.
  button->setAttributeValue("aria-haspopup", "menu");
  button->setAttributeValue("aria-expanded", isHidden() ? "false" : "true");
  // The connection goes with either side: the button's signal dies with the button, and
  // the popup is its receiver.
  buttonConnection_ = button->clicked().connect(this, [this] {
    WInteractWidget* b = button_.get();
    if (!b) return;
    if (isHidden())
      popup(b, Orientation::Vertical);
    else
      hide();
  });
}

void WPopupMenu::setAutoHide(bool enabled, int autoHideDelay) {
  autoHide_ = enabled;
  autoHideDelay_ = autoHideDelay < 0 ? 0 : autoHideDelay;
  positionChanged();
}

void WPopupMenu::setHidden(bool hidden, const WAnimation& animation) {
  const bool wasHidden = isHidden();
  WMenu::setHidden(hidden, animation);
  if (WInteractWidget* b = button_.get())
    b->setAttributeValue("aria-expanded", hidden ? "false" : "true");
  if (hidden && !wasHidden) aboutToHide_.emit();
}

WMenuItem* WPopupMenu::insertItem(int index, std::unique_ptr<WMenuItem> item) {
  WMenuItem* added = WMenu::insertItem(index, std::move(item));
  if (added) added->triggered().connect(this, [this](WMenuItem* picked) { pickedByUser(picked); });
  unmarkCurrent();
  return added;
}

void WPopupMenu::select(WMenuItem* item) {
  const Core::observing_ptr<WPopupMenu> self(this);
  WMenu::select(item);
  if (self) unmarkCurrent();
}

void WPopupMenu::unmarkCurrent() {
  // A popup is a list of actions, not of places: the current item looks like the others.
  if (WMenuItem* current = currentItem()) {
    current->removeStyleClass("active");
    current->anchor()->removeStyleClass("active");
  }
}

void WPopupMenu::pickedByUser(WMenuItem* item) {
  // An item moved to another menu keeps its connection: it is this popup's no more.
  if (indexOf(item) < 0) return;
  result_ = item;
  const Core::observing_ptr<WPopupMenu> self(this);
  const Core::observing_ptr<WMenuItem> picked(item);
  triggered_.emit(item);
  if (self && hideOnSelect_) hide();
}

void WPopupMenu::styleFloating(dom::DomElement& element) const {
  element.setKind("popup");
  element.setStyle("position", "absolute");
  element.setStyle("z-index", "100000");
  element.setStyle("margin", "0");
  // The page places an anchored popup next to its anchor; this is where it stays when the
  // anchor is not on the page (or is gone).
  element.setStyle("left", std::to_string(point_.x()) + "px");
  element.setStyle("top", std::to_string(point_.y()) + "px");
  if (anchored_)
    if (const WWidget* anchor = anchor_.get()) {
      element.setAttribute(dom::attributes::anchor, anchor->id());
      element.setAttribute(dom::attributes::orient,
                           orientation_ == Orientation::Horizontal ? "h" : "v");
    }
  if (autoHide_) element.setAttribute(dom::attributes::autohide, std::to_string(autoHideDelay_));
  element.setAttribute(dom::attributes::shown, std::to_string(shownCount_));
}

}  // namespace Wt
