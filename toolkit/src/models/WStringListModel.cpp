/*
 * A flat, one-column list model over a vector of WString. Display and Edit read and write strings_
 * directly. Any other role lives in otherData_, a vector of DataMap that runs parallel to
 * strings_. It is allocated on the first write of such a role and kept the same length through
 * insertRows, removeRows and sort. The size is checked against the model limits before a change is
 * made.
 */
#include <Wt/WStringListModel.h>

#include <algorithm>
#include <numeric>

#include "models/detail/Limits.h"

namespace Wt {

WStringListModel::WStringListModel() = default;

// The check throws before assignment, so an oversized list leaves the model empty.
WStringListModel::WStringListModel(const std::vector<WString>& strings) {
  detail::checkModelGeometry(static_cast<std::int64_t>(strings.size()), 1);
  strings_ = strings;
}

WStringListModel::~WStringListModel() = default;

// Extra roles of the old rows are dropped, since they would otherwise attach to the new strings.
void WStringListModel::setStringList(const std::vector<WString>& strings) {
  detail::checkModelGeometry(static_cast<std::int64_t>(strings.size()), 1);
  beginResetModel();
  strings_ = strings;
  otherData_.reset();
  endResetModel();
}

// The row is inserted empty first, which emits the row signals. It is then filled and reported
// with dataChanged. A rejected row inserts nothing.
void WStringListModel::insertString(int row, const WString& string) {
  if (!insertRows(row, 1)) return;
  strings_[row] = string;
  dataChanged().emit(index(row, 0), index(row, 0));
}

void WStringListModel::addString(const WString& string) { insertString(rowCount(), string); }

// Every valid parent has zero children, which keeps the model flat.
int WStringListModel::rowCount(const WModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(strings_.size());
}

cpp17::any WStringListModel::data(const WModelIndex& index, ItemDataRole role) const {
  // The model check rejects indexes that come from another model.
  if (index.model() != this || index.column() != 0 || index.row() < 0 || index.row() >= rowCount())
    return cpp17::any();
  if (role == ItemDataRole::Display || role == ItemDataRole::Edit)
    return cpp17::any(strings_[index.row()]);
  // A null otherData_ means no row has any extra role yet.
  if (!otherData_) return cpp17::any();
  const DataMap& m = (*otherData_)[index.row()];
  auto it = m.find(role);
  return it == m.end() ? cpp17::any() : it->second;
}

bool WStringListModel::setData(const WModelIndex& index, const cpp17::any& value,
                               ItemDataRole role) {
  if (index.model() != this || index.column() != 0 || index.row() < 0 || index.row() >= rowCount())
    return false;
  if (role == ItemDataRole::Display || role == ItemDataRole::Edit) {
    strings_[index.row()] = asString(value);
  } else {
    // The vector is allocated with one empty map per current row, so it matches strings_ in
    // length.
    if (!otherData_) otherData_ = std::make_unique<std::vector<DataMap>>(strings_.size());
    (*otherData_)[index.row()][role] = value;
  }
  dataChanged().emit(index, index);
  return true;
}

// Every row in range is selectable and editable. The column is not checked here.
WFlags<ItemFlag> WStringListModel::flags(const WModelIndex& index) const {
  if (index.model() != this || index.row() < 0 || index.row() >= rowCount()) return {};
  return ItemFlag::Selectable | ItemFlag::Editable;
}

bool WStringListModel::insertRows(int row, int count, const WModelIndex& parent) {
  // row == rowCount() is allowed and appends. The sum is taken as int64 so a huge count cannot
  // wrap before checkModelGeometry throws.
  if (parent.isValid() || row < 0 || row > rowCount() || count <= 0) return false;
  detail::checkModelGeometry(std::int64_t{rowCount()} + count, 1);
  beginInsertRows(parent, row, row + count - 1);
  strings_.insert(strings_.begin() + row, count, WString());
  if (otherData_) otherData_->insert(otherData_->begin() + row, count, DataMap());
  endInsertRows();
  return true;
}

bool WStringListModel::removeRows(int row, int count, const WModelIndex& parent) {
  // The count > rowCount() - row form keeps the bounds test free of overflow.
  if (parent.isValid() || row < 0 || count <= 0 || count > rowCount() - row) return false;
  beginRemoveRows(parent, row, row + count - 1);
  strings_.erase(strings_.begin() + row, strings_.begin() + row + count);
  if (otherData_) otherData_->erase(otherData_->begin() + row, otherData_->begin() + row + count);
  endRemoveRows();
  return true;
}

// Sorting works through a permutation of row numbers, so strings_ and otherData_ are reordered the
// same way. Keys are compared as UTF-8 bytes, not by locale. Descending order swaps the operands,
// so stable_sort still keeps equal strings in their old order. For example, ["b","a","b"] sorted
// ascending gives the permutation [1,0,2].
void WStringListModel::sort(int column, SortOrder order) {
  if (column != 0) return;
  layoutAboutToBeChanged().emit();
  std::vector<std::size_t> perm(strings_.size());
  std::iota(perm.begin(), perm.end(), 0);
  std::vector<std::string> keys;
  keys.reserve(strings_.size());
  for (const WString& s : strings_) keys.push_back(s.toUTF8());
  std::stable_sort(perm.begin(), perm.end(), [&](std::size_t a, std::size_t b) {
    return order == SortOrder::Ascending ? keys[a] < keys[b] : keys[b] < keys[a];
  });
  std::vector<WString> sorted;
  sorted.reserve(perm.size());
  // Entries are moved out along the permutation. The old vector is only a source here, and the
  // next line replaces it whole.
  for (std::size_t p : perm) sorted.push_back(std::move(strings_[p]));
  strings_ = std::move(sorted);
  if (otherData_) {
    std::vector<DataMap> other;
    other.reserve(perm.size());
    for (std::size_t p : perm) other.push_back(std::move((*otherData_)[p]));
    *otherData_ = std::move(other);
  }
  layoutChanged().emit();
}

}  // namespace Wt
