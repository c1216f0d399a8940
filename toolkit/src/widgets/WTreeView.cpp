/*
 * Shows a model as a tree of rows, keeping a flat list of visible rows in pre-order with each
 * row's depth, and a set of expanded column-0 indexes. appendVisible rebuilds the list from the
 * open set, and subtreeEnd finds the rows under a given row from their depths. Expanding or
 * collapsing splices rows into or out of the list and tells the base view which range changed.
 * Model inserts and removals shift the open set and rebuild the whole list. Any index is
 * normalized to column 0 before it is looked up in either structure.
 */
#include <Wt/WTreeView.h>

#include <algorithm>

namespace Wt {

namespace {
// Caps both the rows listed and the parents expandToDepth opens, so a huge model cannot make the
// view unbounded.
constexpr std::size_t kMaxShownNodes = 1000000;  // what expandToDepth() opens at most
}

WTreeView::WTreeView() = default;

WTreeView::~WTreeView() = default;

void WTreeView::appendVisible(const WModelIndex& parent, int depth, std::vector<Node>& out) const {
  const auto& m = model();
  if (!m) return;
  const int n = m->rowCount(parent);
  // Once the cap is reached, this loop and every recursive call above it stop adding rows.
  for (int r = 0; r < n && out.size() < kMaxShownNodes; ++r) {
    const WModelIndex child = m->index(r, 0, parent);
    if (!child.isValid()) continue;
    // A node is listed before its children, so a subtree is always a contiguous run of deeper rows
    // after its root.
    out.push_back(Node{child, depth});
    if (open_.count(child)) appendVisible(child, depth + 1, out);
  }
}

// Example: with depths 0,1,2,1,0 the rows under row 0 run to row 4, the first row not deeper than
// 0.
int WTreeView::subtreeEnd(int row) const {
  const int depth = rows_[static_cast<std::size_t>(row)].depth;
  int end = row + 1;
  while (end < viewRowCount() && rows_[static_cast<std::size_t>(end)].depth > depth) ++end;
  return end;
}

bool WTreeView::shown(const WModelIndex& parent, int& row) const {
  // The root's children are always listed, at depth 0; row -1 stands for the root itself.
  if (parent == rootIndex()) {
    row = -1;
    return true;
  }
  row = viewRowOf(parent);
  // Another parent's children are in the list only if it is listed and open; row is still set when
  // it is listed but closed.
  return row >= 0 && open_.count(parent) > 0;
}

WModelIndex WTreeView::viewRowIndex(int row) const {
  if (row < 0 || row >= viewRowCount()) return WModelIndex();
  return rows_[static_cast<std::size_t>(row)].index;
}

int WTreeView::viewRowOf(const WModelIndex& index) const {
  if (!index.isValid() || !model() || index.model() != model().get()) return -1;
  // Rows and the open set hold only column-0 indexes, so other columns map to their row's first
  // cell.
  const WModelIndex key =
      index.column() == 0 ? index : model()->index(index.row(), 0, index.parent());
  // A linear search over all listed rows.
  for (std::size_t i = 0; i < rows_.size(); ++i)
    if (rows_[i].index == key) return static_cast<int>(i);
  return -1;
}

int WTreeView::viewRowDepth(int row) const {
  return row >= 0 && row < viewRowCount() ? rows_[static_cast<std::size_t>(row)].depth : 0;
}

bool WTreeView::viewRowToggle(int row, bool& expanded) const {
  expanded = false;
  if (row < 0 || row >= viewRowCount() || !model()) return false;
  const Node& node = rows_[static_cast<std::size_t>(row)];
  // Top-level rows get no toggle unless the root is decorated.
  if (node.depth == 0 && !rootIsDecorated_) return false;
  if (!model()->hasChildren(node.index)) return false;
  expanded = open_.count(node.index) > 0;
  return true;
}

void WTreeView::toggleRow(int row) {
  if (row < 0 || row >= viewRowCount()) return;
  const WModelIndex index = rows_[static_cast<std::size_t>(row)].index;
  // The new state comes from the open set, and the matching signal is emitted after the rows are
  // updated.
  const bool open = !isExpanded(index);
  setExpanded(index, open);
  (open ? expanded_ : collapsed_).emit(index);
}

bool WTreeView::isExpanded(const WModelIndex& index) const {
  if (!index.isValid() || !model() || index.model() != model().get()) return false;
  return open_.count(index.column() == 0 ? index : model()->index(index.row(), 0, index.parent())) >
         0;
}

void WTreeView::setExpanded(const WModelIndex& index, bool expand) {
  if (!index.isValid() || !model() || index.model() != model().get()) return;
  const WModelIndex key =
      index.column() == 0 ? index : model()->index(index.row(), 0, index.parent());
  // Nothing happens when the index is already in the requested state.
  if (expand == (open_.count(key) > 0)) return;
  const int row = viewRowOf(key);
  if (!expand) {
    open_.erase(key);
    if (row < 0) return;
    const int end = subtreeEnd(row);
    // Only the collapsed row's descendants are removed; the row stays and is repainted to show its
    // toggle closed.
    rows_.erase(rows_.begin() + row + 1, rows_.begin() + end);
    viewRowsRemoved(row + 1, end - row - 1);
    repaintRow(row);
    return;
  }
  open_.insert(key);
  // A hidden node is only recorded as open; appendVisible lists its children once all its
  // ancestors are open.
  if (row < 0) return;  // shown once its ancestors are
  std::vector<Node> children;
  // Its open descendants are included too, one level deeper than the row.
  appendVisible(key, rows_[static_cast<std::size_t>(row)].depth + 1, children);
  rows_.insert(rows_.begin() + row + 1, children.begin(), children.end());
  viewRowsInserted(row + 1, static_cast<int>(children.size()));
  repaintRow(row);
}

void WTreeView::collapseAll() {
  open_.clear();
  modelLayoutChanged();
}

void WTreeView::expandToDepth(int depth) {
  if (!model() || depth < 1) return;
  // An explicit stack instead of recursion; with depth 1 only parents at the top level are opened,
  // with depth 2 their children as well.
  std::vector<std::pair<WModelIndex, int>> todo{{rootIndex(), 0}};
  std::size_t opened = 0;
  // The cap is checked per parent, so the last parent's rows may push the count a little past it.
  while (!todo.empty() && opened < kMaxShownNodes) {
    auto [parent, level] = todo.back();
    todo.pop_back();
    const int n = model()->rowCount(parent);
    for (int r = 0; r < n; ++r) {
      const WModelIndex child = model()->index(r, 0, parent);
      if (!model()->hasChildren(child)) continue;
      open_.insert(child);
      ++opened;
      if (level + 1 < depth) todo.emplace_back(child, level + 1);
    }
  }
  // The list is rebuilt from the new open set.
  modelLayoutChanged();
}

void WTreeView::setRootIsDecorated(bool show) {
  if (show == rootIsDecorated_) return;
  rootIsDecorated_ = show;
  repaintAll();
}

void WTreeView::scrollTo(const WModelIndex& index, ScrollHint hint) {
  WAbstractItemView::scrollTo(index, hint);
}

void WTreeView::modelRowsInserted(const WModelIndex& parent, int first, int last) {
  const int count = last - first + 1;
  // Expanded children below the new rows moved down.
  std::set<WModelIndex> open;
  // Open siblings at or after first move down by count: with 2 rows inserted at 3, an open row 4
  // becomes row 6.
  for (const WModelIndex& index : open_)
    open.insert(index.parent() == parent && index.row() >= first
                    ? model()->index(index.row() + count, 0, parent)
                    : index);
  open_ = std::move(open);
  int parentRow = -1;
  if (!shown(parent, parentRow)) {
    // A parent that is listed but closed may have just gained its first children, so its toggle is
    // repainted.
    if (parentRow >= 0) repaintRow(parentRow);  // it may have a toggle now
    return;
  }
  int at = parentRow + 1;
  // The new rows go after the whole subtree of the sibling before them, or right after the parent
  // when inserted first.
  if (first > 0) {
    const int before = viewRowOf(model()->index(first - 1, 0, parent));
    if (before >= 0) at = subtreeEnd(before);
  }
  // The rows after at still hold their old indexes: rebuild the list, and tell the window.
  std::vector<Node> rebuilt;
  // The whole list is rebuilt because the rows after the insertion point still carry their old
  // indexes.
  appendVisible(rootIndex(), 0, rebuilt);
  const int added = static_cast<int>(rebuilt.size()) - viewRowCount();
  rows_ = std::move(rebuilt);
  // The row count is not allowed below zero, in case the rebuilt list is shorter.
  WAbstractItemView::viewRowsInserted(at, std::max(added, 0));
  if (parentRow >= 0) repaintRow(parentRow);
}

void WTreeView::modelRowsRemoved(const WModelIndex& parent, int first, int last) {
  const int count = last - first + 1;
  std::set<WModelIndex> open;
  for (const WModelIndex& index : open_) {
    // Open indexes inside the removed range are dropped; those after it move up by count.
    if (index.parent() != parent || index.row() < first)
      open.insert(index);
    else if (index.row() > last)
      open.insert(model()->index(index.row() - count, 0, parent));
  }
  open_ = std::move(open);
  int parentRow = -1;
  // Rows under a parent that is not shown were never listed, so the view has nothing to remove.
  if (!shown(parent, parentRow)) return;
  int at = parentRow + 1;
  if (first > 0) {
    const int before = viewRowOf(model()->index(first - 1, 0, parent));
    if (before >= 0) at = subtreeEnd(before);
  }
  std::vector<Node> rebuilt;
  appendVisible(rootIndex(), 0, rebuilt);
  // The removed count is the difference in list length, which includes open descendants of the
  // removed rows.
  const int removed = viewRowCount() - static_cast<int>(rebuilt.size());
  rows_ = std::move(rebuilt);
  WAbstractItemView::viewRowsRemoved(at, std::max(removed, 0));
  if (parentRow >= 0) repaintRow(parentRow);
}

void WTreeView::indexesInvalidated() {
  WAbstractItemView::indexesInvalidated();
  // After the base view drops its indexes, the open ones no longer name any rows and are cleared
  // too.
  open_.clear();
}

void WTreeView::modelLayoutChanged() {
  rows_.clear();
  // Rebuilt from the root in full before the base view hears of the change, so it reads the new
  // rows.
  appendVisible(rootIndex(), 0, rows_);
  WAbstractItemView::modelLayoutChanged();
}

}  // namespace Wt
