/*
 * Forms the base of the layouts. It keeps the four content margins, walks items through the
 * subclass's count and itemAt, and ties each item's page widget to the container the layout is set
 * on. itemAdded and itemRemoved set the item's parent layout and have the container adopt or
 * release its widget. Without a container, an added widget must have no parent. update and
 * updateItem forward changes to the container. The style helpers write padding, shrinking and
 * alignment CSS for subclasses.
 */
#include <Wt/WContainerWidget.h>
#include <Wt/WException.h>
#include <Wt/WLayout.h>
#include <Wt/WLayoutItem.h>
#include <Wt/WWidgetItem.h>

#include <string>

#include "core/detail/number.h"
#include "dom/DomElement.h"
#include "widgets/detail/WebWidgetExtras.h"

namespace Wt {

WLayoutItem::WLayoutItem() = default;

WLayoutItem::~WLayoutItem() = default;

WWidgetItem::WWidgetItem(std::unique_ptr<WWidget> widget) : widget_(std::move(widget)) {}

WWidgetItem::~WWidgetItem() = default;

WLayout::WLayout() = default;

// The items are the subclasses' members, destroyed before this runs; a layout on a
// container is only destroyed by the container, which has let it go first.
WLayout::~WLayout() = default;

void WLayout::addWidget(std::unique_ptr<WWidget> widget) {
  // A null widget is ignored without an error.
  if (!widget) return;
  addItem(std::make_unique<WWidgetItem>(std::move(widget)));
}

std::unique_ptr<WWidget> WLayout::removeWidget(WWidget* widget) {
  WWidgetItem* item = findWidgetItem(widget);
  if (!item) return nullptr;
  std::unique_ptr<WLayoutItem> removed = removeItem(item);
  // The static_cast holds because findWidgetItem only returns a WWidgetItem.
  return static_cast<WWidgetItem*>(removed.get())->takeWidget();
}

int WLayout::indexOf(WLayoutItem* item) const {
  const int n = count();
  for (int i = 0; i < n; ++i)
    if (itemAt(i) == item) return i;
  return -1;
}

WWidgetItem* WLayout::findWidgetItem(WWidget* widget) const {
  if (!widget) return nullptr;
  const int n = count();
  for (int i = 0; i < n; ++i) {
    WLayoutItem* item = itemAt(i);
    // Stops at the first item showing this widget. If that item is not a WWidgetItem, dynamic_cast
    // gives null and so does the search.
    if (item->widget() == widget) return dynamic_cast<WWidgetItem*>(item);
  }
  return nullptr;
}

void WLayout::setContentsMargins(int left, int top, int right, int bottom) {
  // The arguments come as left, top, right, bottom, but the margins are stored in CSS order. For
  // example, (1, 2, 3, 4) is stored as {2, 3, 4, 1}.
  const int next[4] = {top, right, bottom, left};
  bool changed = false;
  for (int i = 0; i < 4; ++i) {
    if (margins_[i] != next[i]) changed = true;
    margins_[i] = next[i];
  }
  // update runs only if at least one margin changed.
  if (changed) update();
}

int WLayout::contentsMargin(Side side) const {
  const int i = detail::boxSideIndex(side);
  // A side that boxSideIndex does not map to a box side reads as 0.
  return i >= 0 ? margins_[i] : 0;
}

WWidget* WLayout::parentWidget() const { return container_; }

void WLayout::checkAdoptable(const WWidget* widget) const {
  if (container_)
    container_->checkAdoptable(widget);
  else
    WWidget::checkParentless(widget);
}

void WLayout::itemAdded(WLayoutItem* item) {
  item->parentLayout_ = this;
  // The parent layout is set first, then the container adopts the page widget. With no container,
  // the widget is only checked to be parentless.
  if (container_)
    container_->adoptLayoutWidget(item->pageWidget());
  else
    WWidget::checkParentless(item->pageWidget());
}

void WLayout::itemRemoved(WLayoutItem* item) {
  item->parentLayout_ = nullptr;
  // Without a container, clearing the parent layout is all that happens.
  if (container_) container_->releaseLayoutWidget(item->pageWidget());
}

void WLayout::update() {
  if (container_) container_->layoutChanged(nullptr);
}

void WLayout::updateItem(WLayoutItem* item) {
  if (container_) container_->layoutChanged(item->pageWidget());
}

void WLayout::styleMargins(dom::DomElement& element) const {
  // With border-box sizing, the padding falls inside the container's set size instead of adding to
  // it.
  element.setStyle("box-sizing", "border-box");
  for (int i = 0; i < 4; ++i)
    element.setStyle(std::string("padding-") + detail::boxSideName(i),
                     detail::formatInt(margins_[i]) + "px");
}

void WLayout::allowShrinking(dom::DomElement& element) {
  // Minimums the element already has are kept. Only missing ones are set to 0.
  if (!element.style("min-width")) element.setStyle("min-width", "0");
  if (!element.style("min-height")) element.setStyle("min-height", "0");
}

void WLayout::alignHorizontally(dom::DomElement& element, const char* property,
                                WFlags<AlignmentFlag> alignment) {
  // The first flag found wins, in the order Left, Center, Right. With no horizontal flag, the
  // property is left unset.
  if (alignment.test(AlignmentFlag::Left))
    element.setStyle(property, "start");
  else if (alignment.test(AlignmentFlag::Center))
    element.setStyle(property, "center");
  else if (alignment.test(AlignmentFlag::Right))
    element.setStyle(property, "end");
}

void WLayout::alignVertically(dom::DomElement& element, const char* property,
                              WFlags<AlignmentFlag> alignment) {
  // The first flag found wins, in the order Top, Middle, Bottom. With no vertical flag, the
  // property is left unset.
  if (alignment.test(AlignmentFlag::Top))
    element.setStyle(property, "start");
  else if (alignment.test(AlignmentFlag::Middle))
    element.setStyle(property, "center");
  else if (alignment.test(AlignmentFlag::Bottom))
    element.setStyle(property, "end");
}

int WLayout::indexOfPageWidget(const WWidget* child) const {
  const int n = count();
  for (int i = 0; i < n; ++i)
    if (itemAt(i)->pageWidget() == child) return i;
  return -1;
}

bool WLayout::forgetDestroyed(WWidget* child) {
  const int index = indexOfPageWidget(child);
  // A child that no item shows is reported as false, and nothing changes.
  if (index < 0) return false;
  WLayoutItem* item = itemAt(index);
  (void)item->takePageWidget().release();  // it is being destroyed already
  // The item no longer owns the widget, so destroying the dropped item at the end of this function
  // leaves the dying widget alone.
  std::unique_ptr<WLayoutItem> dropped = removeItem(item);
  return true;
}

}  // namespace Wt
