// The rows an item view renders: those in its viewport and some either side, so that a
// scroll of a few rows needs nothing from the server. Pure arithmetic, tested on its own.
#pragma once

#include <algorithm>

namespace Wt::detail {

/// A range of rows [first, first + count).
struct RowRange {
  int first = 0;
  int count = 0;

  /// One past the last row.
  int end() const { return first + count; }
  /// Whether row is in the range.
  bool contains(int row) const { return row >= first && row < end(); }
  bool operator==(const RowRange&) const = default;
};

/// The window for a viewport of viewportRows rows from viewportFirst: the viewport and
/// overscan rows before and after it, within [0, total).
inline RowRange windowFor(int total, int viewportFirst, int viewportRows, int overscan) {
  total = std::max(total, 0);
  viewportRows = std::max(viewportRows, 1);
  if (total == 0) return RowRange{};
  overscan = std::max(overscan, 0);
  // A viewport past the end (the model shrank, the page scrolled far) shows the last rows.
  viewportFirst = std::clamp(viewportFirst, 0, std::max(total - viewportRows, 0));
  const int first = std::max(viewportFirst - overscan, 0);
  const int end = std::min(viewportFirst + viewportRows + overscan, total);
  return RowRange{first, std::max(end - first, 0)};
}

/// Whether the rendered window still serves the viewport: it holds the viewport with margin
/// rows to spare on each side that has rows beyond it.
inline bool windowServes(const RowRange& rendered, int total, int viewportFirst, int viewportRows,
                         int margin) {
  viewportFirst = std::clamp(viewportFirst, 0, std::max(total - std::max(viewportRows, 1), 0));
  const int wantFirst = std::max(viewportFirst - margin, 0);
  const int wantEnd = std::min(viewportFirst + viewportRows + margin, total);
  return rendered.first <= wantFirst && rendered.end() >= wantEnd;
}

/// Where row (of the rows before the edit) is after count rows were inserted at first.
inline int rowAfterInsert(int row, int first, int count) {
  return row < first ? row : row + std::max(count, 0);
}

/// Where row is after count rows from first were removed, or -1 when it was one of them.
inline int rowAfterRemove(int row, int first, int count) {
  if (row < first) return row;
  if (row < first + count) return -1;
  return row - std::max(count, 0);
}

}  // namespace Wt::detail
