/*
 * Flat models with no hierarchy. A list model has one column, a table model has rowCount() by
 * columnCount() cells, and no item has children. index() returns an invalid index for any valid
 * parent or any position out of range, and otherwise an index whose id is 0.
 */
#include <Wt/WAbstractListModel.h>
#include <Wt/WAbstractTableModel.h>

namespace Wt {

WAbstractListModel::WAbstractListModel() = default;
WAbstractListModel::~WAbstractListModel() = default;

WModelIndex WAbstractListModel::parent(const WModelIndex&) const { return WModelIndex(); }

WModelIndex WAbstractListModel::index(int row, int column, const WModelIndex& parent) const {
  // Any column other than 0 is refused, matching columnCount() of 1 at the top level.
  if (parent.isValid() || column != 0 || row < 0 || row >= rowCount()) return WModelIndex();
  return createIndex(row, column, std::uint64_t{0});
}

int WAbstractListModel::columnCount(const WModelIndex& parent) const {
  return parent.isValid() ? 0 : 1;
}

WAbstractTableModel::WAbstractTableModel() = default;
WAbstractTableModel::~WAbstractTableModel() = default;

WModelIndex WAbstractTableModel::parent(const WModelIndex&) const { return WModelIndex(); }

WModelIndex WAbstractTableModel::index(int row, int column, const WModelIndex& parent) const {
  if (parent.isValid() || row < 0 || column < 0 || row >= rowCount() || column >= columnCount())
    return WModelIndex();
  return createIndex(row, column, std::uint64_t{0});
}

}  // namespace Wt
