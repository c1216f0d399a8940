/*
 * Presents a tree of WStandardItem objects, owned from an invisible root item, as an item model.
 * Each index carries the id that its parent item's childId() gives, and parentItemOf resolves that
 * id through the parents_ map, so indexes hold no item pointers. Read paths such as data, flags
 * and rowCount go through existingItem and never create items. setData and the insert calls go
 * through itemFromIndex, which fills an empty cell from the prototype. Header data and flags live
 * in per-section vectors beside the tree, and connections to the top-level insert and remove
 * signals shift them.
 */
#include <Wt/WStandardItemModel.h>

#include "models/detail/Limits.h"

namespace Wt {

// The root learns its model before any signal connection, so items added later through it can
// reach this model.
WStandardItemModel::WStandardItemModel() : root_(std::make_unique<WStandardItem>()) {
  root_->setModel(this);
  // Header data follows the sections as rows and columns come and go at the top level.
  columnsInserted().connect(this, [this](const WModelIndex& p, int first, int last) {
    // Only sections under the invisible root are headers. The count is last - first + 1, so first
    // 2 and last 4 shift three sections.
    if (!p.isValid()) shiftHeaders(Orientation::Horizontal, first, last - first + 1, true);
  });
  // Header entries are dropped at the about-to-be-removed stage, using the same count rule as for
  // insertion.
  columnsAboutToBeRemoved().connect(this, [this](const WModelIndex& p, int first, int last) {
    if (!p.isValid()) shiftHeaders(Orientation::Horizontal, first, last - first + 1, false);
  });
  rowsInserted().connect(this, [this](const WModelIndex& p, int first, int last) {
    if (!p.isValid()) shiftHeaders(Orientation::Vertical, first, last - first + 1, true);
  });
  rowsAboutToBeRemoved().connect(this, [this](const WModelIndex& p, int first, int last) {
    if (!p.isValid()) shiftHeaders(Orientation::Vertical, first, last - first + 1, false);
  });
}

// The geometry is checked first, so an oversized request throws before anything is built. Rows are
// only set when there is at least one column, so a model with zero columns stays with zero rows.
WStandardItemModel::WStandardItemModel(int rows, int columns) : WStandardItemModel() {
  detail::checkModelGeometry(rows, columns);
  root_->setColumnCount(columns);
  if (columns > 0) root_->setRowCount(rows);
}

WStandardItemModel::~WStandardItemModel() {
  // The items unregister their ids from parents_, which must still exist.
  root_.reset();
}

// Both vectors are sparse: they only reach the highest section that was ever set. An insert at or
// past the end changes nothing, because sections past the end already read as empty. For example,
// with three entries, inserting at 3 or at 5 leaves the vector as it is.
void WStandardItemModel::shiftHeaders(Orientation orientation, int first, int count, bool insert) {
  auto& data = orientation == Orientation::Horizontal ? columnHeaderData_ : rowHeaderData_;
  auto& flags = orientation == Orientation::Horizontal ? columnHeaderFlags_ : rowHeaderFlags_;
  // A negative first section or a count of zero or less is ignored.
  if (first < 0 || count <= 0) return;
  if (insert) {
    if (static_cast<std::size_t>(first) < data.size())
      data.insert(data.begin() + first, static_cast<std::size_t>(count), DataMap());
    if (static_cast<std::size_t>(first) < flags.size())
      flags.insert(flags.begin() + first, static_cast<std::size_t>(count), WFlags<HeaderFlag>());
  } else {
    auto erase = [&](auto& v) {
      if (static_cast<std::size_t>(first) >= v.size()) return;
      // The end is clamped to the vector size. With four entries, first 2 and count 5 erase only
      // entries 2 and 3.
      const std::size_t end = std::min(v.size(), static_cast<std::size_t>(first + count));
      v.erase(v.begin() + first, v.begin() + static_cast<std::ptrdiff_t>(end));
    };
    erase(data);
    erase(flags);
  }
}

// This is const but changes nextId_ and parents_. nextId_ only grows here, so each call hands out
// a new key.
std::uint64_t WStandardItemModel::registerParent(const WStandardItem* item) const {
  const std::uint64_t id = nextId_++;
  parents_.emplace(id, item);
  return id;
}

// The item's id_ must be the key that registerParent returned for it, or the entry stays in the
// map.
void WStandardItemModel::unregisterParent(const WStandardItem* item) { parents_.erase(item->id_); }

// Indexes that are invalid or belong to another model give nullptr. So does an id whose parent is
// no longer registered, instead of a dangling item.
WStandardItem* WStandardItemModel::parentItemOf(const WModelIndex& index) const {
  if (!index.isValid() || index.model() != this) return nullptr;
  auto it = parents_.find(index.internalId());
  return it == parents_.end() ? nullptr : const_cast<WStandardItem*>(it->second);
}

// Returns nullptr for a cell that holds no item yet. Unlike itemFromIndex, it never creates one.
WStandardItem* WStandardItemModel::existingItem(const WModelIndex& index) const {
  WStandardItem* p = parentItemOf(index);
  return p ? p->child(index.row(), index.column()) : nullptr;
}

// The fresh root is built and installed before the old tree is destroyed, so root_ is valid while
// old items unregister themselves. The header vectors are emptied too, all between the begin and
// end reset signals.
void WStandardItemModel::clear() {
  beginResetModel();
  auto fresh = std::make_unique<WStandardItem>();
  fresh->setModel(this);
  std::unique_ptr<WStandardItem> old = std::move(root_);
  root_ = std::move(fresh);
  old.reset();
  columnHeaderData_.clear();
  rowHeaderData_.clear();
  columnHeaderFlags_.clear();
  rowHeaderFlags_.clear();
  endResetModel();
}

// The root, a null item, an item of another model and an item with no parent all map to the
// invalid index. Any other item is located by its stored row_ and column_ under its parent's id.
WModelIndex WStandardItemModel::indexFromItem(const WStandardItem* item) const {
  if (!item || item == root_.get() || item->model_ != this || !item->parent_) return WModelIndex();
  return createIndex(item->row_, item->column_, item->parent_->childId());
}

// An invalid index stands for the root. Bounds are checked against the parent's own row and column
// counts before a cell is read or filled.
WStandardItem* WStandardItemModel::itemFromIndex(const WModelIndex& index) const {
  if (!index.isValid()) return root_.get();
  WStandardItem* p = parentItemOf(index);
  const int row = index.row(), column = index.column();
  if (!p || row < 0 || column < 0 || row >= p->rowCount() || column >= p->columnCount())
    return nullptr;
  if (WStandardItem* existing = p->child(row, column)) return existing;
  // An empty cell gets its item on demand, quietly: nothing the views see has changed.
  std::unique_ptr<WStandardItem> made =
      prototype_ ? prototype_->clone() : std::make_unique<WStandardItem>();
  WStandardItem* raw = made.get();
  // Children are stored column first, as columns_[column][row]. adopt then links the new item to
  // its parent and position.
  p->columns_[column][row] = std::move(made);
  p->adopt(raw, row, column);
  return raw;
}

// These calls act on the top level only and leave bounds and signals to the root item's methods of
// the same name.
void WStandardItemModel::appendColumn(std::vector<std::unique_ptr<WStandardItem>> items) {
  root_->appendColumn(std::move(items));
}
void WStandardItemModel::insertColumn(int column,
                                      std::vector<std::unique_ptr<WStandardItem>> items) {
  root_->insertColumn(column, std::move(items));
}
void WStandardItemModel::appendRow(std::vector<std::unique_ptr<WStandardItem>> items) {
  root_->appendRow(std::move(items));
}
void WStandardItemModel::insertRow(int row, std::vector<std::unique_ptr<WStandardItem>> items) {
  root_->insertRow(row, std::move(items));
}
void WStandardItemModel::appendRow(std::unique_ptr<WStandardItem> item) {
  root_->appendRow(std::move(item));
}
void WStandardItemModel::insertRow(int row, std::unique_ptr<WStandardItem> item) {
  root_->insertRow(row, std::move(item));
}
WStandardItem* WStandardItemModel::item(int row, int column) const {
  return root_->child(row, column);
}
void WStandardItemModel::setItem(int row, int column, std::unique_ptr<WStandardItem> item) {
  root_->setChild(row, column, std::move(item));
}
std::vector<std::unique_ptr<WStandardItem>> WStandardItemModel::takeColumn(int column) {
  return root_->takeColumn(column);
}
std::vector<std::unique_ptr<WStandardItem>> WStandardItemModel::takeRow(int row) {
  return root_->takeRow(row);
}
std::unique_ptr<WStandardItem> WStandardItemModel::takeItem(int row, int column) {
  return root_->takeChild(row, column);
}
// The prototype is only used when itemFromIndex fills an empty cell. Passing null makes new cells
// plain WStandardItem objects again.
void WStandardItemModel::setItemPrototype(std::unique_ptr<WStandardItem> item) {
  prototype_ = std::move(item);
}

// Both orientations are bounded by MaxModelColumns. The vector grows to section + 1: setting
// section 5 on an empty vector leaves sections 0 to 4 with no flags. No signal is emitted.
void WStandardItemModel::setHeaderFlags(int section, Orientation orientation,
                                        WFlags<HeaderFlag> flags) {
  if (section < 0 || section >= detail::MaxModelColumns) return;
  auto& v = orientation == Orientation::Horizontal ? columnHeaderFlags_ : rowHeaderFlags_;
  if (static_cast<std::size_t>(section) >= v.size())
    v.resize(static_cast<std::size_t>(section) + 1);
  v[section] = flags;
}

// A valid parent whose cell holds no item yet reports zero columns, and it is not created.
int WStandardItemModel::columnCount(const WModelIndex& parent) const {
  const WStandardItem* p = parent.isValid() ? existingItem(parent) : root_.get();
  return p ? p->columnCount() : 0;
}

int WStandardItemModel::rowCount(const WModelIndex& parent) const {
  const WStandardItem* p = parent.isValid() ? existingItem(parent) : root_.get();
  return p ? p->rowCount() : 0;
}

// An empty cell has no flags.
WFlags<ItemFlag> WStandardItemModel::flags(const WModelIndex& index) const {
  const WStandardItem* item = existingItem(index);
  return item ? item->flags() : WFlags<ItemFlag>();
}

// Sections past the end of the vector read as no flags.
WFlags<HeaderFlag> WStandardItemModel::headerFlags(int section, Orientation orientation) const {
  const auto& v = orientation == Orientation::Horizontal ? columnHeaderFlags_ : rowHeaderFlags_;
  return section >= 0 && static_cast<std::size_t>(section) < v.size() ? v[section]
                                                                      : WFlags<HeaderFlag>();
}

// When the parent item is the root, indexFromItem gives the invalid index, which marks a top-level
// index.
WModelIndex WStandardItemModel::parent(const WModelIndex& index) const {
  const WStandardItem* p = parentItemOf(index);
  return p ? indexFromItem(p) : WModelIndex();
}

cpp17::any WStandardItemModel::data(const WModelIndex& index, ItemDataRole role) const {
  const WStandardItem* item = existingItem(index);
  return item ? item->data(role) : cpp17::any();
}

cpp17::any WStandardItemModel::headerData(int section, Orientation orientation,
                                          ItemDataRole role) const {
  // Headers always report level 0. Edit reads as Display, the same folding that setHeaderData
  // applies.
  if (role == ItemDataRole::Level) return cpp17::any(0);
  if (role == ItemDataRole::Edit) role = ItemDataRole::Display;
  const auto& v = orientation == Orientation::Horizontal ? columnHeaderData_ : rowHeaderData_;
  if (section < 0 || static_cast<std::size_t>(section) >= v.size()) return cpp17::any();
  auto it = v[section].find(role);
  return it == v[section].end() ? cpp17::any() : it->second;
}

// The parent must already hold an item, but the cell itself need not. A valid index can name an
// empty cell that itemFromIndex fills later.
WModelIndex WStandardItemModel::index(int row, int column, const WModelIndex& parent) const {
  const WStandardItem* p = parent.isValid() ? existingItem(parent) : root_.get();
  if (!p || row < 0 || column < 0 || row >= p->rowCount() || column >= p->columnCount())
    return WModelIndex();
  return createIndex(row, column, p->childId());
}

// Writing to an empty cell creates its item first, so the value has somewhere to live.
bool WStandardItemModel::setData(const WModelIndex& index, const cpp17::any& value,
                                 ItemDataRole role) {
  if (!index.isValid()) return false;
  WStandardItem* item = itemFromIndex(index);
  if (!item) return false;
  item->setData(value, role);
  return true;
}

// An empty value erases the role. The vector still grows to the section in that case, and
// headerDataChanged is emitted for that one section even when nothing changed.
bool WStandardItemModel::setHeaderData(int section, Orientation orientation,
                                       const cpp17::any& value, ItemDataRole role) {
  if (section < 0 || section >= detail::MaxModelColumns) return false;
  if (role == ItemDataRole::Edit) role = ItemDataRole::Display;
  auto& v = orientation == Orientation::Horizontal ? columnHeaderData_ : rowHeaderData_;
  if (static_cast<std::size_t>(section) >= v.size())
    v.resize(static_cast<std::size_t>(section) + 1);
  if (value.has_value())
    v[section][role] = value;
  else
    v[section].erase(role);
  headerDataChanged().emit(orientation, section, section);
  return true;
}

namespace {

// Insertion allows at == size, which appends. Removal requires at + count <= size, written as
// count <= size - at so the sum cannot overflow. With size 5 and at 3, a count of 2 passes and a
// count of 3 fails.
bool inRange(int at, int count, int size, bool inserting) {
  if (at < 0 || count <= 0) return false;
  return inserting ? at <= size : count <= size - at;
}

}  // namespace

// Inserting under an empty cell first gives it an item to hold the new children. The remove
// methods below use existingItem instead, because a cell with no item has nothing to remove.
bool WStandardItemModel::insertColumns(int column, int count, const WModelIndex& parent) {
  WStandardItem* p = parent.isValid() ? itemFromIndex(parent) : root_.get();
  if (!p || !inRange(column, count, p->columnCount(), true)) return false;
  p->insertColumns(column, count);
  return true;
}

bool WStandardItemModel::insertRows(int row, int count, const WModelIndex& parent) {
  WStandardItem* p = parent.isValid() ? itemFromIndex(parent) : root_.get();
  if (!p || !inRange(row, count, p->rowCount(), true)) return false;
  p->insertRows(row, count);
  return true;
}

bool WStandardItemModel::removeColumns(int column, int count, const WModelIndex& parent) {
  WStandardItem* p = parent.isValid() ? existingItem(parent) : root_.get();
  if (!p || !inRange(column, count, p->columnCount(), false)) return false;
  p->removeColumns(column, count);
  return true;
}

bool WStandardItemModel::removeRows(int row, int count, const WModelIndex& parent) {
  WStandardItem* p = parent.isValid() ? existingItem(parent) : root_.get();
  if (!p || !inRange(row, count, p->rowCount(), false)) return false;
  p->removeRows(row, count);
  return true;
}

// Only the top level is passed to sortChildren; whether deeper levels are sorted depends on that
// method.
void WStandardItemModel::sort(int column, SortOrder order) { root_->sortChildren(column, order); }

}  // namespace Wt
