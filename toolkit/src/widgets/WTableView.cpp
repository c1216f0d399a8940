/*
 * Maps view rows one to one onto the model's rows under rootIndex(): view row n is model row n in
 * column 0, and an index from another model or parent has no view row (-1).
 */
#include <Wt/WTableView.h>

namespace Wt {

WTableView::WTableView() = default;

WTableView::~WTableView() = default;

int WTableView::viewRowCount() const {
  const auto& m = model();
  // No model gives 0, and a negative count is taken as 0.
  return m ? std::max(m->rowCount(rootIndex()), 0) : 0;
}

WModelIndex WTableView::viewRowIndex(int row) const {
  const auto& m = model();
  return m ? m->index(row, 0, rootIndex()) : WModelIndex();
}

int WTableView::viewRowOf(const WModelIndex& index) const {
  if (!index.isValid() || !model() || index.model() != model().get() ||
      index.parent() != rootIndex())
    return -1;
  return index.row();
}

void WTableView::scrollTo(const WModelIndex& index, ScrollHint hint) {
  WAbstractItemView::scrollTo(index, hint);
}

}  // namespace Wt
