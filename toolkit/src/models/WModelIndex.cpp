#include <Wt/WAbstractItemModel.h>
#include <Wt/WModelIndex.h>

#include <functional>
#include <vector>

namespace Wt {

WModelIndex WModelIndex::parent() const { return model_ ? model_->parent(*this) : WModelIndex(); }

WModelIndex WModelIndex::child(int row, int column) const {
  return model_ ? model_->index(row, column, *this) : WModelIndex();
}

cpp17::any WModelIndex::data(ItemDataRole role) const {
  return model_ ? model_->data(*this, role) : cpp17::any();
}

WFlags<ItemFlag> WModelIndex::flags() const {
  return model_ ? model_->flags(*this) : WFlags<ItemFlag>();
}

int WModelIndex::depth() const {
  int d = 0;
  // A model whose parent() ran in a circle would loop for ever; no tree is this deep.
  for (WModelIndex p = parent(); p.isValid() && d < (1 << 20); p = p.parent()) ++d;
  return d;
}

bool WModelIndex::isAncestor(const WModelIndex& index, const WModelIndex& ancestor) {
  if (!index.isValid()) return false;
  for (WModelIndex p = index.parent();; p = p.parent()) {
    if (p == ancestor) return true;
    if (!p.isValid()) return false;
  }
}

namespace {

// The chain from the top-level ancestor down to index itself.
std::vector<WModelIndex> pathOf(const WModelIndex& index) {
  std::vector<WModelIndex> path;
  for (WModelIndex i = index; i.isValid() && path.size() < (1u << 20); i = i.parent())
    path.push_back(i);
  return {path.rbegin(), path.rend()};
}

}  // namespace

bool WModelIndex::operator<(const WModelIndex& other) const {
  if (!isValid() || !other.isValid()) return !isValid() && other.isValid();
  if (model_ != other.model_) return std::less<const WAbstractItemModel*>()(model_, other.model_);
  if (*this == other) return false;
  // Siblings, the common case: no need to walk the tree.
  if (id_ == other.id_) {
    if (row_ != other.row_) return row_ < other.row_;
    return column_ < other.column_;
  }
  const std::vector<WModelIndex> a = pathOf(*this), b = pathOf(other);
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t k = 0; k < n; ++k) {
    if (a[k].row_ != b[k].row_) return a[k].row_ < b[k].row_;
    const bool aEnds = k + 1 == a.size(), bEnds = k + 1 == b.size();
    // The cells of a row come before the rows under it.
    if (aEnds != bEnds) return aEnds;
    if (a[k].column_ != b[k].column_) return a[k].column_ < b[k].column_;
  }
  return id_ < other.id_;
}

}  // namespace Wt
