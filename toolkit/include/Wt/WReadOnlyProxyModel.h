#pragma once

#include <Wt/WAbstractProxyModel.h>

namespace Wt {

/// A proxy that shows its source cell for cell and refuses every change through it: no cell is
/// editable, setData() and every insertion and removal return false. One source may be shared
/// between sessions this way, each session with its own proxy.
class WReadOnlyProxyModel : public WAbstractProxyModel {
 public:
  /// Creates a proxy without a source.
  WReadOnlyProxyModel();
  /// Destroys the proxy.
  ~WReadOnlyProxyModel() override;

  void setSourceModel(const std::shared_ptr<WAbstractItemModel>& sourceModel) override;
  WModelIndex mapFromSource(const WModelIndex& sourceIndex) const override;
  WModelIndex mapToSource(const WModelIndex& proxyIndex) const override;
  int columnCount(const WModelIndex& parent = WModelIndex()) const override;
  int rowCount(const WModelIndex& parent = WModelIndex()) const override;
  WModelIndex parent(const WModelIndex& index) const override;
  WModelIndex index(int row, int column, const WModelIndex& parent = WModelIndex()) const override;
  /// The source's flags without Editable (and without the check box and drop flags).
  WFlags<ItemFlag> flags(const WModelIndex& index) const override;
  using WAbstractProxyModel::setData;
  /// Returns false: nothing changes through this proxy.
  bool setData(const WModelIndex& index, const cpp17::any& value,
               ItemDataRole role = ItemDataRole::Edit) override;
  /// Returns false.
  bool setItemData(const WModelIndex& index, const DataMap& values) override;
  using WAbstractProxyModel::setHeaderData;
  /// Returns false.
  bool setHeaderData(int section, Orientation orientation, const cpp17::any& value,
                     ItemDataRole role = ItemDataRole::Edit) override;
  /// Returns false.
  bool insertColumns(int column, int count, const WModelIndex& parent = WModelIndex()) override;
  /// Returns false.
  bool insertRows(int row, int count, const WModelIndex& parent = WModelIndex()) override;
  /// Returns false.
  bool removeColumns(int column, int count, const WModelIndex& parent = WModelIndex()) override;
  /// Returns false.
  bool removeRows(int row, int count, const WModelIndex& parent = WModelIndex()) override;
  /// Does nothing.
  void sort(int column, SortOrder order = SortOrder::Ascending) override;
};

}  // namespace Wt
