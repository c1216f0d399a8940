// Wt::WTableView: a table of a model's rows under the root index, rendered a window at a time.
#pragma once

#include <Wt/WAbstractItemView.h>

namespace Wt {

/// A view of a model as a table: one row per row of the model under rootIndex(), one column
/// per column. Only the rows in and near the viewport are on the page; scrolling brings the
/// others, a few dozen at a time.
class WTableView : public WAbstractItemView {
 public:
  /// Creates a table view with no model.
  WTableView();
  ~WTableView() override;

  void scrollTo(const WModelIndex& index, ScrollHint hint = ScrollHint::EnsureVisible) override;
  int viewRowCount() const override;

 protected:
  WModelIndex viewRowIndex(int row) const override;
  int viewRowOf(const WModelIndex& index) const override;
  const char* viewClass() const override { return "Wt-tableview"; }
};

}  // namespace Wt
