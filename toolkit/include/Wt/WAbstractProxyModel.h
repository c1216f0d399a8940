#pragma once

#include <Wt/WAbstractItemModel.h>

#include <memory>
#include <vector>

namespace Wt {

/// A model that presents another model, its source, through a mapping of indexes. Every member
/// is safe without a source: the proxy is then an empty model.
class WAbstractProxyModel : public WAbstractItemModel {
 public:
  /// Creates a proxy without a source.
  WAbstractProxyModel();
  /// Destroys the proxy (the source lives on while others hold it).
  ~WAbstractProxyModel() override;

  /// Sets the source model, disconnecting from the previous one; the proxy is reset.
  virtual void setSourceModel(const std::shared_ptr<WAbstractItemModel>& sourceModel);
  /// Returns the source model (null when none is set).
  std::shared_ptr<WAbstractItemModel> sourceModel() const { return sourceModel_; }

  /// Maps an index of the source to this proxy (invalid when the proxy does not show it).
  virtual WModelIndex mapFromSource(const WModelIndex& sourceIndex) const = 0;
  /// Maps an index of this proxy to the source (invalid for an index not of this proxy).
  virtual WModelIndex mapToSource(const WModelIndex& proxyIndex) const = 0;

  /// The source's data of the mapped cell.
  cpp17::any data(const WModelIndex& index,
                  ItemDataRole role = ItemDataRole::Display) const override;
  /// Sets the source's data of the mapped cell.
  using WAbstractItemModel::setData;
  bool setData(const WModelIndex& index, const cpp17::any& value,
               ItemDataRole role = ItemDataRole::Edit) override;
  /// The source's flags of the mapped cell.
  WFlags<ItemFlag> flags(const WModelIndex& index) const override;
  /// The source's header data: columns as they are, rows mapped.
  cpp17::any headerData(int section, Orientation orientation = Orientation::Horizontal,
                        ItemDataRole role = ItemDataRole::Display) const override;
  /// Sets the source's header data (rows mapped).
  using WAbstractItemModel::setHeaderData;
  bool setHeaderData(int section, Orientation orientation, const cpp17::any& value,
                     ItemDataRole role = ItemDataRole::Edit) override;
  /// The source's data of the mapped cell under every role.
  DataMap itemData(const WModelIndex& index) const override;
  /// Inserts columns into the source under the mapped parent.
  bool insertColumns(int column, int count, const WModelIndex& parent = WModelIndex()) override;
  /// Removes columns from the source under the mapped parent.
  bool removeColumns(int column, int count, const WModelIndex& parent = WModelIndex()) override;

 protected:
  /// Returns the source model without copying the shared pointer (null when none is set).
  WAbstractItemModel* source() const noexcept { return sourceModel_.get(); }
  /// Makes an index of the source model with an id the source gave out.
  WModelIndex createSourceIndex(int row, int column, std::uint64_t id) const;
  /// Keeps a connection to the source, to be cut when the source changes or the proxy goes.
  void addSourceConnection(const Signals::connection& connection);

 private:
  std::shared_ptr<WAbstractItemModel> sourceModel_;
  std::vector<Signals::connection> sourceConnections_;
};

}  // namespace Wt
