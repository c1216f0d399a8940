/*
 * Holds at most one layout item and makes it fill its container, with the container as a one-cell
 * grid that places the item in that cell.
 */
#include <Wt/WException.h>
#include <Wt/WFitLayout.h>
#include <Wt/WWidget.h>

#include "dom/DomElement.h"

namespace Wt {

// Zero margins by default, so the item covers the whole container unless margins are set.
WFitLayout::WFitLayout() { setContentsMargins(0, 0, 0, 0); }

WFitLayout::~WFitLayout() = default;

void WFitLayout::addItem(std::unique_ptr<WLayoutItem> item) {
  if (!item) return;
  // A second item throws, and the first one stays.
  if (item_) throw WException("WFitLayout: the layout has its item already");
  item_ = std::move(item);
  // If registering the item throws, the layout drops it and is empty again before the exception is
  // rethrown.
  try {
    itemAdded(item_.get());
  } catch (...) {
    (void)item_->takePageWidget().release();  // the container let go of it
    item_.reset();
    throw;
  }
}

std::unique_ptr<WLayoutItem> WFitLayout::removeItem(WLayoutItem* item) {
  if (!item || item != item_.get()) return nullptr;
  itemRemoved(item);
  // Gives ownership back to the caller and leaves the layout empty.
  return std::move(item_);
}

WLayoutItem* WFitLayout::itemAt(int index) const { return index == 0 ? item_.get() : nullptr; }

void WFitLayout::styleContainer(dom::DomElement& element) const {
  element.setStyle("display", "grid");
  // minmax(0,1fr) lets the single cell shrink below its content's size instead of growing the
  // container.
  element.setStyle("grid-template-columns", "minmax(0,1fr)");
  element.setStyle("grid-template-rows", "minmax(0,1fr)");
  styleMargins(element);
}

void WFitLayout::styleItem(int, dom::DomElement& element) const {
  element.setStyle("grid-row", "1");
  element.setStyle("grid-column", "1");
  allowShrinking(element);
}

}  // namespace Wt
