#pragma once

#include <Wt/WAbstractProxyModel.h>

namespace Wt {

/// A proxy that shows its source as it is, cell for cell; a base for proxies that change only
/// how cells read.
class WIdentityProxyModel : public WAbstractProxyModel {
 public:
  /// Creates a proxy without a source.
  WIdentityProxyModel();
  /// Destroys the proxy.
  ~WIdentityProxyModel() override;

  void setSourceModel(const std::shared_ptr<WAbstractItemModel>& sourceModel) override;
  WModelIndex mapFromSource(const WModelIndex& sourceIndex) const override;
  WModelIndex mapToSource(const WModelIndex& proxyIndex) const override;
  int columnCount(const WModelIndex& parent = WModelIndex()) const override;
  int rowCount(const WModelIndex& parent = WModelIndex()) const override;
  WModelIndex parent(const WModelIndex& index) const override;
  WModelIndex index(int row, int column, const WModelIndex& parent = WModelIndex()) const override;
  bool insertRows(int row, int count, const WModelIndex& parent = WModelIndex()) override;
  bool removeRows(int row, int count, const WModelIndex& parent = WModelIndex()) override;
  void sort(int column, SortOrder order = SortOrder::Ascending) override;
};

}  // namespace Wt
