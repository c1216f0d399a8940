// The identity and read-only proxies: both map cell for cell (see detail/IdentityMapping.h).
#include <Wt/WIdentityProxyModel.h>
#include <Wt/WReadOnlyProxyModel.h>

#include "models/detail/IdentityMapping.h"

namespace Wt {

namespace detail {

// Connects each source signal to the same signal on the proxy and returns the connections so that
// the caller can register them; setSourceModel hands each one to addSourceConnection. Row and
// column numbers pass through unchanged, because the mapping keeps them cell for cell, and only
// the parent index is translated.
std::vector<Signals::connection> forwardIdentitySignals(WAbstractProxyModel& proxy,
                                                        WAbstractItemModel& source) {
  std::vector<Signals::connection> c;
  WAbstractProxyModel* p = &proxy;
  // Builds one forwarding connection for a row or column signal. p is the receiver of the
  // connection and is captured by value. The target signal is captured by reference, which holds
  // up because it is a member of the proxy itself.
  auto range = [p](Signal<WModelIndex, int, int>& from, Signal<WModelIndex, int, int>& to) {
    return from.connect(p, [p, &to](const WModelIndex& parent, int first, int last) {
      const WModelIndex mapped = p->mapFromSource(parent);
      // A valid source parent that fails to map would otherwise be sent as the invalid root index,
      // and views would take the change to be among top-level rows. An invalid source parent is
      // the source's root and is forwarded as the proxy's root.
      if (parent.isValid() && !mapped.isValid()) return;
      to.emit(mapped, first, last);
    });
  };
  c.push_back(range(source.rowsAboutToBeInserted(), proxy.rowsAboutToBeInserted()));
  c.push_back(range(source.rowsInserted(), proxy.rowsInserted()));
  c.push_back(range(source.rowsAboutToBeRemoved(), proxy.rowsAboutToBeRemoved()));
  c.push_back(range(source.rowsRemoved(), proxy.rowsRemoved()));
  c.push_back(range(source.columnsAboutToBeInserted(), proxy.columnsAboutToBeInserted()));
  c.push_back(range(source.columnsInserted(), proxy.columnsInserted()));
  c.push_back(range(source.columnsAboutToBeRemoved(), proxy.columnsAboutToBeRemoved()));
  c.push_back(range(source.columnsRemoved(), proxy.columnsRemoved()));
  // Both corners are mapped without a validity check: cells of one source model map one to one for
  // as long as the source is set.
  c.push_back(source.dataChanged().connect(p, [p](const WModelIndex& a, const WModelIndex& b) {
    p->dataChanged().emit(p->mapFromSource(a), p->mapFromSource(b));
  }));
  // Header sections keep their numbers under an identity mapping, so orientation and range pass
  // through unchanged.
  c.push_back(source.headerDataChanged().connect(
      p, [p](Orientation o, int first, int last) { p->headerDataChanged().emit(o, first, last); }));
  // Layout and reset signals carry no indexes, so they are re-emitted as they are.
  c.push_back(
      source.layoutAboutToBeChanged().connect(p, [p]() { p->layoutAboutToBeChanged().emit(); }));
  c.push_back(source.layoutChanged().connect(p, [p]() { p->layoutChanged().emit(); }));
  c.push_back(source.modelReset().connect(p, [p]() { p->modelReset().emit(); }));
  return c;
}

}  // namespace detail

// The mapping, written once for both proxies.
#define KORVEL_IDENTITY_MAPPING(Class)                                                            \
  WModelIndex Class::mapFromSource(const WModelIndex& sourceIndex) const {                        \
    WAbstractItemModel* const source = this->source();                                            \
    if (!source || !sourceIndex.isValid() || sourceIndex.model() != source) return WModelIndex(); \
    return createIndex(sourceIndex.row(), sourceIndex.column(), sourceIndex.internalId());        \
  }                                                                                               \
  WModelIndex Class::mapToSource(const WModelIndex& proxyIndex) const {                           \
    if (!proxyIndex.isValid() || proxyIndex.model() != this) return WModelIndex();                \
    return createSourceIndex(proxyIndex.row(), proxyIndex.column(), proxyIndex.internalId());     \
  }                                                                                               \
  int Class::columnCount(const WModelIndex& parent) const {                                       \
    WAbstractItemModel* const source = this->source();                                            \
    const WModelIndex s = mapToSource(parent);                                                    \
    return source && s.isValid() == parent.isValid() ? source->columnCount(s) : 0;                \
  }                                                                                               \
  int Class::rowCount(const WModelIndex& parent) const {                                          \
    WAbstractItemModel* const source = this->source();                                            \
    const WModelIndex s = mapToSource(parent);                                                    \
    return source && s.isValid() == parent.isValid() ? source->rowCount(s) : 0;                   \
  }                                                                                               \
  WModelIndex Class::parent(const WModelIndex& index) const {                                     \
    WAbstractItemModel* const source = this->source();                                            \
    const WModelIndex s = mapToSource(index);                                                     \
    return source && s.isValid() ? mapFromSource(source->parent(s)) : WModelIndex();              \
  }                                                                                               \
  WModelIndex Class::index(int row, int column, const WModelIndex& parent) const {                \
    WAbstractItemModel* const source = this->source();                                            \
    const WModelIndex s = mapToSource(parent);                                                    \
    if (!source || s.isValid() != parent.isValid()) return WModelIndex();                         \
    return mapFromSource(source->index(row, column, s));                                          \
  }                                                                                               \
  void Class::setSourceModel(const std::shared_ptr<WAbstractItemModel>& sourceModel) {            \
    beginResetModel();                                                                            \
    WAbstractProxyModel::setSourceModel(sourceModel);                                             \
    if (sourceModel)                                                                              \
      for (auto& c : detail::forwardIdentitySignals(*this, *sourceModel)) addSourceConnection(c); \
    endResetModel();                                                                              \
  }

WIdentityProxyModel::WIdentityProxyModel() = default;
WIdentityProxyModel::~WIdentityProxyModel() = default;

// Expands to the shared mapping. An index keeps its row, its column and its internal id on both
// sides. The test s.isValid() == parent.isValid() rejects a valid proxy parent that does not map,
// such as an index of another model, so that it gets 0 or an invalid index instead of being read
// as the root. setSourceModel swaps the source inside a reset and then forwards the new source's
// signals.
KORVEL_IDENTITY_MAPPING(WIdentityProxyModel)

bool WIdentityProxyModel::insertRows(int row, int count, const WModelIndex& parent) {
  // Forwards the insert with the same row numbers. The proxy's own row signals then reach views
  // through the forwarded source signals, not from here.
  WAbstractItemModel* const source = this->source();
  const WModelIndex s = mapToSource(parent);
  // Returns false when there is no source, when the parent does not map, or when the source
  // refuses the insert.
  return source && s.isValid() == parent.isValid() && source->insertRows(row, count, s);
}

// Mirrors insertRows: the source removes the rows and announces them, and the forwarded signals
// update the views.
bool WIdentityProxyModel::removeRows(int row, int count, const WModelIndex& parent) {
  WAbstractItemModel* const source = this->source();
  const WModelIndex s = mapToSource(parent);
  return source && s.isValid() == parent.isValid() && source->removeRows(row, count, s);
}

// The proxy keeps no order of its own, so sorting is the source's job. The new order reaches views
// through the source's layout signals, which are forwarded.
void WIdentityProxyModel::sort(int column, SortOrder order) {
  if (const auto source = sourceModel()) source->sort(column, order);
}

WReadOnlyProxyModel::WReadOnlyProxyModel() = default;
WReadOnlyProxyModel::~WReadOnlyProxyModel() = default;

// The read-only proxy gets the same cell-for-cell mapping. It does not get the editing overrides
// that WIdentityProxyModel adds above.
KORVEL_IDENTITY_MAPPING(WReadOnlyProxyModel)

#undef KORVEL_IDENTITY_MAPPING

WFlags<ItemFlag> WReadOnlyProxyModel::flags(const WModelIndex& index) const {
  // Starts from the flags the base class reports, then clears every flag that would invite an
  // edit, a check toggle or a drop.
  WFlags<ItemFlag> f = WAbstractProxyModel::flags(index);
  f.clear(ItemFlag::Editable);
  f.clear(ItemFlag::UserCheckable);
  f.clear(ItemFlag::DropEnabled);
  return f;
}

// Every write entry point refuses, so views see each edit fail and the source stays as it is.
bool WReadOnlyProxyModel::setData(const WModelIndex&, const cpp17::any&, ItemDataRole) {
  return false;
}
bool WReadOnlyProxyModel::setItemData(const WModelIndex&, const DataMap&) { return false; }
bool WReadOnlyProxyModel::setHeaderData(int, Orientation, const cpp17::any&, ItemDataRole) {
  return false;
}
// Structural changes are refused as well. sort() below does nothing, so the order shown is always
// the source's.
bool WReadOnlyProxyModel::insertColumns(int, int, const WModelIndex&) { return false; }
bool WReadOnlyProxyModel::insertRows(int, int, const WModelIndex&) { return false; }
bool WReadOnlyProxyModel::removeColumns(int, int, const WModelIndex&) { return false; }
bool WReadOnlyProxyModel::removeRows(int, int, const WModelIndex&) { return false; }
void WReadOnlyProxyModel::sort(int, SortOrder) {}

}  // namespace Wt
