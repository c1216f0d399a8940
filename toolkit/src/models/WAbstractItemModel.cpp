/*
 * Base item model: it refuses edits and structural changes by default, and it does the shared
 * bookkeeping for all models. Every constructed model records its address in a process-wide set
 * guarded by a mutex and removes it on destruction, which lets isAlive() check whether a pointer
 * still names a live model. Each begin...() call pushes a Pending record of parent and range and
 * emits the matching "about to" signal. Each end...() call pops the most recent record and emits
 * the "done" signal with the same range. Begin and end calls therefore have to nest in last-in,
 * first-out order.
 */
#include <Wt/WAbstractItemModel.h>

#include <cassert>
#include <mutex>
#include <unordered_set>

namespace Wt {

namespace {

// Never destroyed: a model may outlive the static destructors (one released at exit).
std::mutex& liveMutex() {
  // A function-local static is initialised once, safely across threads, on first use.
  static auto* m = new std::mutex();
  return *m;
}

std::unordered_set<const WAbstractItemModel*>& liveModels() {
  static auto* s = new std::unordered_set<const WAbstractItemModel*>();
  return *s;
}

}  // namespace

WAbstractItemModel::WAbstractItemModel() {
  std::lock_guard<std::mutex> lock(liveMutex());
  liveModels().insert(this);
}

WAbstractItemModel::~WAbstractItemModel() {
  std::lock_guard<std::mutex> lock(liveMutex());
  liveModels().erase(this);
}

// Only addresses are compared, so a new model built at the address of a destroyed one counts as
// alive.
bool WAbstractItemModel::isAlive(const WAbstractItemModel* model) {
  std::lock_guard<std::mutex> lock(liveMutex());
  return liveModels().count(model) != 0;
}

WFlags<ItemFlag> WAbstractItemModel::flags(const WModelIndex&) const {
  return ItemFlag::Selectable;
}

WFlags<HeaderFlag> WAbstractItemModel::headerFlags(int, Orientation) const { return {}; }

// Both counts come from the subclass; a parent with rows but no columns has no children.
bool WAbstractItemModel::hasChildren(const WModelIndex& index) const {
  return rowCount(index) > 0 && columnCount(index) > 0;
}

WAbstractItemModel::DataMap WAbstractItemModel::itemData(const WModelIndex& index) const {
  DataMap result;
  if (!index.isValid() || index.model() != this) return result;
  // Calls data() once for each role from 0 through User inclusive and keeps only the roles that
  // return a value. Roles numbered above User are not collected.
  for (int role = 0; role <= ItemDataRole::User; ++role) {
    cpp17::any d = data(index, role);
    if (d.has_value()) result[role] = std::move(d);
  }
  return result;
}

cpp17::any WAbstractItemModel::headerData(int section, Orientation orientation,
                                          ItemDataRole role) const {
  if (orientation == Orientation::Horizontal && role == ItemDataRole::Display)
    return cpp17::any(WString(std::to_string(section + 1)));
  return cpp17::any();
}

void WAbstractItemModel::sort(int, SortOrder) {}

bool WAbstractItemModel::setData(const WModelIndex&, const cpp17::any&, ItemDataRole) {
  return false;
}

bool WAbstractItemModel::setItemData(const WModelIndex& index, const DataMap& values) {
  bool all = true;
  // setData is called for every role even after one fails, because the call comes before "&& all".
  // The result is true only if every call succeeded; an empty map gives true.
  for (const auto& [role, value] : values) all = setData(index, value, role) && all;
  return all;
}

bool WAbstractItemModel::setHeaderData(int, Orientation, const cpp17::any&, ItemDataRole) {
  return false;
}

bool WAbstractItemModel::setHeaderData(int section, const cpp17::any& value) {
  // The shorthand always targets the horizontal header with the Edit role.
  return setHeaderData(section, Orientation::Horizontal, value, ItemDataRole::Edit);
}

bool WAbstractItemModel::insertColumns(int, int, const WModelIndex&) { return false; }
bool WAbstractItemModel::insertRows(int, int, const WModelIndex&) { return false; }
bool WAbstractItemModel::removeColumns(int, int, const WModelIndex&) { return false; }
bool WAbstractItemModel::removeRows(int, int, const WModelIndex&) { return false; }

bool WAbstractItemModel::insertColumn(int column, const WModelIndex& parent) {
  return insertColumns(column, 1, parent);
}
bool WAbstractItemModel::insertRow(int row, const WModelIndex& parent) {
  return insertRows(row, 1, parent);
}
bool WAbstractItemModel::removeColumn(int column, const WModelIndex& parent) {
  return removeColumns(column, 1, parent);
}
bool WAbstractItemModel::removeRow(int row, const WModelIndex& parent) {
  return removeRows(row, 1, parent);
}

bool WAbstractItemModel::setData(int row, int column, const cpp17::any& value, ItemDataRole role,
                                 const WModelIndex& parent) {
  const WModelIndex i = index(row, column, parent);
  // Out-of-range coordinates give an invalid index, so the call returns false without reaching
  // setData.
  return i.isValid() && setData(i, value, role);
}

cpp17::any WAbstractItemModel::data(int row, int column, ItemDataRole role,
                                    const WModelIndex& parent) const {
  const WModelIndex i = index(row, column, parent);
  return i.isValid() ? data(i, role) : cpp17::any();
}

bool WAbstractItemModel::hasIndex(int row, int column, const WModelIndex& parent) const {
  // Checks the bounds against the counts for the given parent, so negative or too-large
  // coordinates are refused.
  return row >= 0 && column >= 0 && row < rowCount(parent) && column < columnCount(parent);
}

void WAbstractItemModel::reset() { modelReset_.emit(); }
// beginResetModel emits nothing; modelReset is emitted only once, from endResetModel, after the
// subclass has changed its data.
void WAbstractItemModel::beginResetModel() {}
void WAbstractItemModel::endResetModel() { reset(); }

WModelIndex WAbstractItemModel::createIndex(int row, int column, void* ptr) const {
  // The pointer is stored as the index's 64-bit internal id, next to the integer overload that
  // takes an id directly.
  return WModelIndex(row, column, this,
                     static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(ptr)));
}

WModelIndex WAbstractItemModel::createIndex(int row, int column, std::uint64_t id) const {
  return WModelIndex(row, column, this, id);
}

void WAbstractItemModel::beginInsertColumns(const WModelIndex& parent, int first, int last) {
  // Records the range so that endInsertColumns() can report it again.
  pending_.push_back({parent, first, last});
  columnsAboutToBeInserted_.emit(parent, first, last);
}
void WAbstractItemModel::beginInsertRows(const WModelIndex& parent, int first, int last) {
  pending_.push_back({parent, first, last});
  rowsAboutToBeInserted_.emit(parent, first, last);
}
void WAbstractItemModel::beginRemoveColumns(const WModelIndex& parent, int first, int last) {
  pending_.push_back({parent, first, last});
  columnsAboutToBeRemoved_.emit(parent, first, last);
}
void WAbstractItemModel::beginRemoveRows(const WModelIndex& parent, int first, int last) {
  pending_.push_back({parent, first, last});
  rowsAboutToBeRemoved_.emit(parent, first, last);
}
WAbstractItemModel::Pending WAbstractItemModel::popPending() {
  // In a build without asserts, an unmatched end...() call emits its signal with a
  // default-constructed Pending.
  assert(!pending_.empty() && "end...() without its begin...()?");
  if (pending_.empty()) return {};
  Pending p = pending_.back();
  pending_.pop_back();
  return p;
}

void WAbstractItemModel::endInsertColumns() {
  const Pending p = popPending();
  columnsInserted_.emit(p.parent, p.first, p.last);
}
void WAbstractItemModel::endInsertRows() {
  const Pending p = popPending();
  rowsInserted_.emit(p.parent, p.first, p.last);
}
void WAbstractItemModel::endRemoveColumns() {
  const Pending p = popPending();
  columnsRemoved_.emit(p.parent, p.first, p.last);
}
void WAbstractItemModel::endRemoveRows() {
  const Pending p = popPending();
  rowsRemoved_.emit(p.parent, p.first, p.last);
}

}  // namespace Wt
