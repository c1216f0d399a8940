#pragma once

#include <Wt/WAbstractItemModel.h>

namespace Wt {

/// A model of one column of rows with no children; subclasses give rowCount() and data().
class WAbstractListModel : public WAbstractItemModel {
 public:
  /// Creates a list model.
  WAbstractListModel();
  /// Destroys the model.
  ~WAbstractListModel() override;

  /// Returns an invalid index: rows of a list have no parent.
  WModelIndex parent(const WModelIndex& index) const override;
  /// Returns the index at (row, column) of the top level; invalid under a valid parent or
  /// outside the rows and the one column.
  WModelIndex index(int row, int column, const WModelIndex& parent = WModelIndex()) const override;
  /// Returns 1 for the top level and 0 under any cell.
  int columnCount(const WModelIndex& parent = WModelIndex()) const override;
};

}  // namespace Wt
