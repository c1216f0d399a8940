/*
 * Base for proxy models that forward to a shared source model through mapToSource(), which
 * subclasses provide. Data, flags, item data and header calls are passed on only when the mapping
 * gives a valid source index, and otherwise return an empty result. Connections registered through
 * addSourceConnection() are cut when the source changes and on destruction, so source signals
 * never reach a replaced or destroyed proxy.
 */
#include <Wt/WAbstractProxyModel.h>

namespace Wt {

WAbstractProxyModel::WAbstractProxyModel() = default;

WAbstractProxyModel::~WAbstractProxyModel() {
  // Disconnecting here stops source signals from calling into a proxy that is being destroyed.
  for (auto& c : sourceConnections_) c.disconnect();
}

void WAbstractProxyModel::setSourceModel(const std::shared_ptr<WAbstractItemModel>& sourceModel) {
  // Connections go first, so the old source can no longer signal while the new one is installed.
  for (auto& c : sourceConnections_) c.disconnect();
  sourceConnections_.clear();
  // The old source is let go last: releasing it may run arbitrary code (a binding's deleter).
  std::shared_ptr<WAbstractItemModel> old = std::move(sourceModel_);
  sourceModel_ = sourceModel;
  old.reset();
}

void WAbstractProxyModel::addSourceConnection(const Signals::connection& connection) {
  sourceConnections_.push_back(connection);
}

WModelIndex WAbstractProxyModel::createSourceIndex(int row, int column, std::uint64_t id) const {
  return sourceModel_ ? sourceModel_->createIndex(row, column, id) : WModelIndex();
}

cpp17::any WAbstractProxyModel::data(const WModelIndex& index, ItemDataRole role) const {
  const WModelIndex s = mapToSource(index);
  // A valid mapped index implies there is a source, so sourceModel_ is dereferenced without a null
  // check.
  return s.isValid() ? sourceModel_->data(s, role) : cpp17::any();
}

bool WAbstractProxyModel::setData(const WModelIndex& index, const cpp17::any& value,
                                  ItemDataRole role) {
  const WModelIndex s = mapToSource(index);
  return s.isValid() && sourceModel_->setData(s, value, role);
}

WFlags<ItemFlag> WAbstractProxyModel::flags(const WModelIndex& index) const {
  const WModelIndex s = mapToSource(index);
  return s.isValid() ? sourceModel_->flags(s) : WFlags<ItemFlag>();
}

cpp17::any WAbstractProxyModel::headerData(int section, Orientation orientation,
                                           ItemDataRole role) const {
  if (!sourceModel_) return cpp17::any();
  // Vertical sections are proxy rows, so they are mapped to the corresponding source row;
  // horizontal sections pass through unchanged.
  if (orientation == Orientation::Vertical) {
    const WModelIndex s = mapToSource(index(section, 0));
    if (!s.isValid()) return cpp17::any();
    section = s.row();
  }
  return sourceModel_->headerData(section, orientation, role);
}

bool WAbstractProxyModel::setHeaderData(int section, Orientation orientation,
                                        const cpp17::any& value, ItemDataRole role) {
  if (!sourceModel_) return false;
  if (orientation == Orientation::Vertical) {
    const WModelIndex s = mapToSource(index(section, 0));
    if (!s.isValid()) return false;
    section = s.row();
  }
  return sourceModel_->setHeaderData(section, orientation, value, role);
}

WAbstractItemModel::DataMap WAbstractProxyModel::itemData(const WModelIndex& index) const {
  const WModelIndex s = mapToSource(index);
  return s.isValid() ? sourceModel_->itemData(s) : DataMap();
}

bool WAbstractProxyModel::insertColumns(int column, int count, const WModelIndex& parent) {
  if (!sourceModel_) return false;
  const WModelIndex s = mapToSource(parent);
  // An invalid parent (the top level) passes through as an invalid source parent; a valid parent
  // that does not map is refused.
  if (parent.isValid() && !s.isValid()) return false;
  return sourceModel_->insertColumns(column, count, s);
}

bool WAbstractProxyModel::removeColumns(int column, int count, const WModelIndex& parent) {
  if (!sourceModel_) return false;
  const WModelIndex s = mapToSource(parent);
  if (parent.isValid() && !s.isValid()) return false;
  return sourceModel_->removeColumns(column, count, s);
}

}  // namespace Wt
