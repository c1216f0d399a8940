/*
 * Places layout items on a grid of rows and columns and renders the grid as a CSS grid. Each entry
 * holds an owned item with its row, column, spans and alignment. rowStretch_ and columnStretch_
 * hold one factor per track, and they grow whenever an item or a stretch setting reaches past the
 * current end. addItem rejects overlapping or out-of-range placements and hands the item to the
 * base layout through itemAdded. It then grows the tracks and calls update when their count
 * changed. styleContainer writes the track template, gaps and margins, and styleItem places one
 * item by its insertion index.
 */
#include <Wt/WException.h>
#include <Wt/WGridLayout.h>
#include <Wt/WWidgetItem.h>

#include <algorithm>
#include <string>

#include "core/detail/number.h"
#include "dom/DomElement.h"

namespace Wt {

namespace {

// A track of the CSS grid: natural size without a stretch factor, else a share of the rest.
// Rows and columns without any factor are auto tracks, which share the room left equally.
std::string tracks(const std::vector<int>& stretch) {
  std::string out;
  for (int s : stretch) {
    if (!out.empty()) out += ' ';
    // The 0 minimum in minmax lets a stretched track shrink below its content. For example, the
    // factors {0, 2, 1} give "auto minmax(0,2fr) minmax(0,1fr)".
    out += s > 0 ? "minmax(0," + detail::formatInt(s) + "fr)" : std::string("auto");
  }
  // With no tracks yet, the result is still one auto track rather than an empty template.
  return out.empty() ? std::string("auto") : out;
}

std::string placement(int start, int span) {
  // CSS grid lines count from 1. For example, row 0 with span 2 gives "1 / span 2".
  return detail::formatInt(start + 1) + " / span " + detail::formatInt(span);
}

}  // namespace

WGridLayout::WGridLayout() = default;

WGridLayout::~WGridLayout() = default;

void WGridLayout::grow(int rows, int columns) {
  // Only ever enlarges the grid. New tracks get factor 0, so they render as auto. Removing items
  // never shrinks it.
  if (rows > rowCount()) rowStretch_.resize(static_cast<std::size_t>(rows), 0);
  if (columns > columnCount()) columnStretch_.resize(static_cast<std::size_t>(columns), 0);
}

WLayoutItem* WGridLayout::itemAtPosition(int row, int column) const {
  // The spans are half-open. An item at row 1 with rowSpan 2 answers for rows 1 and 2. Since
  // addItem forbids overlap, at most one entry can match.
  for (const Entry& e : entries_)
    if (row >= e.row && row < e.row + e.rowSpan && column >= e.column &&
        column < e.column + e.columnSpan)
      return e.item.get();
  return nullptr;
}

bool WGridLayout::isFree(int row, int column, int rowSpan, int columnSpan) const {
  for (const Entry& e : entries_)
    if (row < e.row + e.rowSpan && e.row < row + rowSpan && column < e.column + e.columnSpan &&
        e.column < column + columnSpan)
      return false;
  return true;
}

void WGridLayout::addItem(std::unique_ptr<WLayoutItem> item) {
  // rowCount() is one past the last track, so the item opens a new row below everything. With 3
  // rows it lands at row 3, column 0.
  addItem(std::move(item), rowCount(), 0);
}

void WGridLayout::addItem(std::unique_ptr<WLayoutItem> item, int row, int column, int rowSpan,
                          int columnSpan, WFlags<AlignmentFlag> alignment) {
  // A null item is ignored without an error.
  if (!item) return;
  constexpr int maxInt = std::numeric_limits<int>::max();
  if (row < 0 || column < 0) throw WException("WGridLayout: a row or column cannot be negative");
  // These comparisons keep row + rowSpan and column + columnSpan within int, because isFree and
  // grow compute those sums.
  if (rowSpan < 1 || columnSpan < 1 || rowSpan > maxInt - row || columnSpan > maxInt - column)
    throw WException("WGridLayout: a span must be 1 or more");
  // Overlap is checked before anything changes, so a rejected item leaves the grid as it was.
  if (!isFree(row, column, rowSpan, columnSpan))
    throw WException("WGridLayout: the cell at row " + detail::formatInt(row) + ", column " +
                     detail::formatInt(column) + " is taken");
  WLayoutItem* added = item.get();
  entries_.push_back(Entry{std::move(item), row, column, rowSpan, columnSpan, alignment});
  // If itemAdded throws, the entry is taken out again and the exception is rethrown. The track
  // counts are not yet grown at that point, so nothing else needs undoing.
  try {
    itemAdded(added);
  } catch (...) {
    (void)entries_.back().item->takePageWidget().release();  // the container let go of it
    entries_.pop_back();
    throw;
  }
  // The counts are read before grow, so update is called only when the track template changes. An
  // item inside the existing tracks triggers no update here.
  const int rows = rowCount(), columns = columnCount();
  grow(row + rowSpan, column + columnSpan);
  if (rows != rowCount() || columns != columnCount()) update();
}

void WGridLayout::addWidget(std::unique_ptr<WWidget> widget, int row, int column,
                            WFlags<AlignmentFlag> alignment) {
  addWidget(std::move(widget), row, column, 1, 1, alignment);
}

void WGridLayout::addWidget(std::unique_ptr<WWidget> widget, int row, int column, int rowSpan,
                            int columnSpan, WFlags<AlignmentFlag> alignment) {
  if (!widget) return;
  addItem(std::make_unique<WWidgetItem>(std::move(widget)), row, column, rowSpan, columnSpan,
          alignment);
}

std::unique_ptr<WLayoutItem> WGridLayout::removeItem(WLayoutItem* item) {
  // Items are matched by pointer. An item that is not in the grid gives nullptr, and itemRemoved
  // is not called for it.
  auto it = std::find_if(entries_.begin(), entries_.end(),
                         [item](const Entry& e) { return e.item.get() == item; });
  if (it == entries_.end()) return nullptr;
  // itemRemoved runs while the entry still owns the item. Only then is the item moved out and the
  // entry erased.
  itemRemoved(item);
  std::unique_ptr<WLayoutItem> removed = std::move(it->item);
  entries_.erase(it);
  return removed;  // the grid keeps its rows and columns
}

WLayoutItem* WGridLayout::itemAt(int index) const {
  if (index < 0 || index >= count()) return nullptr;
  // Indexes follow insertion order, which is the same order styleItem uses.
  return entries_[static_cast<std::size_t>(index)].item.get();
}

int WGridLayout::count() const { return static_cast<int>(entries_.size()); }

void WGridLayout::setRowStretch(int row, int stretch) {
  // The row is bounded by MaxTracks, so a large index cannot make grow allocate a huge vector.
  if (row < 0 || row >= MaxTracks)
    throw WException("WGridLayout::setRowStretch: the row is out of range");
  if (stretch < 0) throw WException("WGridLayout: a stretch factor cannot be negative");
  // Growing first makes sure the row exists before its factor is written. A factor of 0 turns the
  // row back into an auto track.
  grow(row + 1, 0);
  assignAndUpdate(rowStretch_[static_cast<std::size_t>(row)], stretch);
}

int WGridLayout::rowStretch(int row) const {
  // Rows outside the grid read as 0, the same as an auto track.
  return row >= 0 && row < rowCount() ? rowStretch_[static_cast<std::size_t>(row)] : 0;
}

void WGridLayout::setColumnStretch(int column, int stretch) {
  if (column < 0 || column >= MaxTracks)
    throw WException("WGridLayout::setColumnStretch: the column is out of range");
  if (stretch < 0) throw WException("WGridLayout: a stretch factor cannot be negative");
  grow(0, column + 1);
  assignAndUpdate(columnStretch_[static_cast<std::size_t>(column)], stretch);
}

int WGridLayout::columnStretch(int column) const {
  return column >= 0 && column < columnCount() ? columnStretch_[static_cast<std::size_t>(column)]
                                               : 0;
}

void WGridLayout::setHorizontalSpacing(int size) {
  // Negative spacing is clamped to 0 instead of being rejected.
  size = std::max(0, size);
  assignAndUpdate(horizontalSpacing_, size);
}

void WGridLayout::setVerticalSpacing(int size) {
  size = std::max(0, size);
  assignAndUpdate(verticalSpacing_, size);
}

void WGridLayout::styleContainer(dom::DomElement& element) const {
  element.setStyle("display", "grid");
  // Column tracks come from the column factors, and the horizontal spacing becomes the gap between
  // columns.
  element.setStyle("grid-template-columns", tracks(columnStretch_));
  element.setStyle("grid-template-rows", tracks(rowStretch_));
  element.setStyle("column-gap", detail::formatInt(horizontalSpacing_) + "px");
  element.setStyle("row-gap", detail::formatInt(verticalSpacing_) + "px");
  styleMargins(element);
}

void WGridLayout::styleItem(int index, dom::DomElement& element) const {
  // The index must lie in [0, count()) because nothing checks it here. allowShrinking sets zero
  // minimum sizes so that items fit the minmax(0, fr) tracks.
  const Entry& e = entries_[static_cast<std::size_t>(index)];
  element.setStyle("grid-row", placement(e.row, e.rowSpan));
  element.setStyle("grid-column", placement(e.column, e.columnSpan));
  allowShrinking(element);
  alignHorizontally(element, "justify-self", e.alignment);
  alignVertically(element, "align-self", e.alignment);
}

}  // namespace Wt
