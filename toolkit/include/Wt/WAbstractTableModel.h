#pragma once

#include <Wt/WAbstractItemModel.h>

namespace Wt {

/// A model of rows and columns with no children; subclasses give rowCount(), columnCount()
/// and data().
class WAbstractTableModel : public WAbstractItemModel {
 public:
  /// Creates a table model.
  WAbstractTableModel();
  /// Destroys the model.
  ~WAbstractTableModel() override;

  /// Returns an invalid index: cells of a table have no parent.
  WModelIndex parent(const WModelIndex& index) const override;
  /// Returns the index at (row, column) of the top level; invalid under a valid parent or
  /// outside the table.
  WModelIndex index(int row, int column, const WModelIndex& parent = WModelIndex()) const override;
};

}  // namespace Wt
