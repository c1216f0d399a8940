/*
 * A layout with five regions (north, south, east, west and centre), each holding at most one item,
 * laid out as a CSS grid. Items sit in entries_ in insertion order, each paired with its region.
 * styleContainer builds the grid tracks from the edge regions in use, and styleItem places each
 * item by its region. Adding or removing an item changes the tracks, so both call update() and
 * then restyle every item.
 */
#include <Wt/WBorderLayout.h>
#include <Wt/WException.h>
#include <Wt/WWidgetItem.h>

#include <algorithm>
#include <string>

#include "core/detail/number.h"
#include "dom/DomElement.h"

namespace Wt {

namespace {

const char* positionName(LayoutPosition position) {
  switch (position) {
    case LayoutPosition::North:
      return "north";
    case LayoutPosition::East:
      return "east";
    case LayoutPosition::South:
      return "south";
    case LayoutPosition::West:
      return "west";
    case LayoutPosition::Center:
      return "center";
  }
  // This fallback covers a value outside the enumeration.
  return "center";
}

}  // namespace

WBorderLayout::WBorderLayout() = default;

WBorderLayout::~WBorderLayout() = default;

void WBorderLayout::addItem(std::unique_ptr<WLayoutItem> item) {
  // A plain addItem goes to the centre, so it throws if the centre is already taken.
  add(std::move(item), LayoutPosition::Center);
}

void WBorderLayout::checkFree(LayoutPosition position) const {
  if (itemAt(position))
    throw WException(std::string("WBorderLayout: the ") + positionName(position) +
                     " region is taken");
}

void WBorderLayout::add(std::unique_ptr<WLayoutItem> item, LayoutPosition position) {
  // A null item is ignored, and a taken region throws before anything is stored.
  if (!item) return;
  checkFree(position);
  WLayoutItem* added = item.get();
  entries_.push_back(Entry{std::move(item), position});
  // On failure the entry is popped, so entries_ is as it was before the call, and the exception
  // goes on to the caller.
  try {
    itemAdded(added);
  } catch (...) {
    (void)entries_.back().item->takePageWidget().release();  // the container let go of it
    entries_.pop_back();
    throw;
  }
  update();  // the tracks follow the regions in use
  // Every item is restyled, not only the new one, because a new west or north region shifts the
  // grid lines the others sit on.
  for (auto& e : entries_) updateItem(e.item.get());
}

void WBorderLayout::addWidget(std::unique_ptr<WWidget> widget, LayoutPosition position) {
  if (!widget) return;
  add(std::make_unique<WWidgetItem>(std::move(widget)), position);
}

// Only items in this layout are removed; any other pointer returns null and leaves the layout
// alone.
std::unique_ptr<WLayoutItem> WBorderLayout::removeItem(WLayoutItem* item) {
  auto it = std::find_if(entries_.begin(), entries_.end(),
                         [item](const Entry& e) { return e.item.get() == item; });
  if (it == entries_.end()) return nullptr;
  itemRemoved(item);
  std::unique_ptr<WLayoutItem> removed = std::move(it->item);
  entries_.erase(it);
  update();
  for (auto& e : entries_) updateItem(e.item.get());
  return removed;
}

WLayoutItem* WBorderLayout::itemAt(int index) const {
  if (index < 0 || index >= count()) return nullptr;
  return entries_[static_cast<std::size_t>(index)].item.get();
}

int WBorderLayout::count() const { return static_cast<int>(entries_.size()); }

WLayoutItem* WBorderLayout::itemAt(LayoutPosition position) const {
  for (const Entry& e : entries_)
    if (e.position == position) return e.item.get();
  return nullptr;
}

WWidget* WBorderLayout::widgetAt(LayoutPosition position) const {
  WLayoutItem* item = itemAt(position);
  return item ? item->widget() : nullptr;
}

LayoutPosition WBorderLayout::position(WLayoutItem* item) const {
  for (const Entry& e : entries_)
    if (e.item.get() == item) return e.position;
  // An item that is not in the layout reports Center, the same as a real centre item.
  return LayoutPosition::Center;
}

void WBorderLayout::setSpacing(int size) {
  size = std::max(0, size);
  assignAndUpdate(spacing_, size);
}

// The grid has a track for each edge region in use, so that a missing one leaves no gap:
// columns [west] centre [east], rows [north] middle [south].
void WBorderLayout::styleContainer(dom::DomElement& element) const {
  std::string columns, rows;
  if (itemAt(LayoutPosition::West)) columns += "auto ";
  columns += "minmax(0,1fr)";
  if (itemAt(LayoutPosition::East)) columns += " auto";
  if (itemAt(LayoutPosition::North)) rows += "auto ";
  rows += "minmax(0,1fr)";
  if (itemAt(LayoutPosition::South)) rows += " auto";
  element.setStyle("display", "grid");
  element.setStyle("grid-template-columns", columns);
  element.setStyle("grid-template-rows", rows);
  element.setStyle("gap", detail::formatInt(spacing_) + "px");
  styleMargins(element);
}

void WBorderLayout::styleItem(int index, dom::DomElement& element) const {
  // Example with west and north in use and no east: lastColumn is 2 and middleRow is 2. North
  // spans row 1, columns 1 / 3; west takes row 2, columns 1 / 2; centre takes row 2, columns 2 /
  // 3; south takes row 3, columns 1 / 3.
  const LayoutPosition position = entries_[static_cast<std::size_t>(index)].position;
  const int west = itemAt(LayoutPosition::West) ? 1 : 0;
  const int east = itemAt(LayoutPosition::East) ? 1 : 0;
  const int north = itemAt(LayoutPosition::North) ? 1 : 0;
  const int lastColumn = west + 1 + east;  // 1-based grid lines: 1 .. lastColumn + 1
  const int middleRow = north + 1;
  int row = middleRow, column = west + 1, columnEnd = column + 1;
  switch (position) {
    case LayoutPosition::North:
      row = 1;
      column = 1;
      columnEnd = lastColumn + 1;
      break;
    case LayoutPosition::South:
      row = middleRow + 1;
      column = 1;
      columnEnd = lastColumn + 1;
      break;
    case LayoutPosition::West:
      column = 1;
      columnEnd = 2;
      break;
    case LayoutPosition::East:
      column = lastColumn;
      columnEnd = lastColumn + 1;
      break;
    case LayoutPosition::Center:
      break;
  }
  element.setStyle("grid-row", detail::formatInt(row));
  element.setStyle("grid-column", detail::formatInt(column) + " / " + detail::formatInt(columnEnd));
  allowShrinking(element);
}

}  // namespace Wt
