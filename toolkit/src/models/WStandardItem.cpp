// WStandardItem: data by role, flags, and the table of children, which it keeps in step with
// its model's signals (every structural change is announced before and after it happens).
#include <Wt/WException.h>
#include <Wt/WStandardItem.h>
#include <Wt/WStandardItemModel.h>

#include <algorithm>
#include <atomic>
#include <numeric>

#include "core/detail/KeptMemory.h"
#include "models/detail/Limits.h"

namespace Wt {

namespace {

// Inserts count empty cells before row at.
void insertEmpty(std::vector<std::unique_ptr<WStandardItem>>& column, int at, int count) {
  // Builds count null cells and moves them in before index at, which must lie in [0, size]; e.g. a
  // column of 3 with at 1 and count 2 becomes 5 cells long, with nulls at 1 and 2.
  std::vector<std::unique_ptr<WStandardItem>> empty(static_cast<std::size_t>(count));
  column.insert(column.begin() + at, std::make_move_iterator(empty.begin()),
                std::make_move_iterator(empty.end()));
}

// Runs check(k, item) for each item; when it throws, lets go of every item without destroying
// it (one may own the caller) and throws on.
template <class Check>
void checkEach(std::vector<std::unique_ptr<WStandardItem>>& items, Check check) {
  try {
    // k is the offset of each item in the vector, which the callers' checks turn into the row or
    // column the item would land in.
    for (std::size_t k = 0; k < items.size(); ++k) check(static_cast<int>(k), items[k].get());
  } catch (...) {
    for (auto& item : items) (void)item.release();
    throw;
  }
}

// Kept in an atomic so that a store from setDestroyHooks and a load in a destructor on another
// thread do not race.
std::atomic<WStandardItem::DestroyHook> destroyHook{nullptr};
using Kept = detail::KeptMemory<WStandardItem>;

}  // namespace

// A null destroyed hook means no destructor ever keeps its memory, because the destructor only
// calls Kept::keep when the hook returns a non-null token.
void WStandardItem::setDestroyHooks(DestroyHook destroyed, MemoryKeptHook kept) noexcept {
  Kept::setKeptHook(kept);
  destroyHook.store(destroyed);
}

// Frees with the global operator delete, which matches the global operator new below, without
// going through Kept::deallocate.
void WStandardItem::releaseMemory(void* memory) noexcept { ::operator delete(memory); }

void* WStandardItem::operator new(std::size_t size) { return ::operator new(size); }

// Deallocation goes through Kept::deallocate, which runs right after the destructor's last step,
// where Kept::keep may have recorded this same memory.
void WStandardItem::operator delete(void* memory) noexcept { Kept::deallocate(memory); }

void WStandardItem::operator delete(void* memory, std::size_t) noexcept {
  Kept::deallocate(memory);
}

WStandardItem::WStandardItem() = default;

WStandardItem::WStandardItem(const WString& text) { setText(text); }

WStandardItem::WStandardItem(const std::string& iconUri, const WString& text) {
  setText(text);
  setIcon(iconUri);
}

// Geometry is checked before anything is allocated; with zero columns rowCount stays 0, because
// rows live only inside columns, so (3, 0) yields an item with no rows.
WStandardItem::WStandardItem(int rows, int columns) {
  detail::checkModelGeometry(rows, columns);
  columns_.resize(static_cast<std::size_t>(columns));
  for (Column& c : columns_) c.resize(static_cast<std::size_t>(rows));
  rows_ = columns > 0 ? rows : 0;
}

WStandardItem::~WStandardItem() {
  // Children go first (they unregister their own ids), then this item's id.
  columns_.clear();
  // Only an item that was handed an id by childId unregisters; an id of 0 means it was never
  // registered.
  if (model_ && id_) model_->unregisterParent(this);
  // Last, so that nothing else is destroyed between this and the operator delete.
  Kept::clear();
  // Only marked items consult the hook; a non-null token from the hook makes Kept hold on to this
  // object's memory together with that token.
  if (bindingMarked_) {
    DestroyHook hook = destroyHook.load();
    if (void* token = hook ? hook(this) : nullptr) Kept::keep(static_cast<void*>(this), token);
  }
}

// --- Data by role ------------------------------------------------------------------------

void WStandardItem::setText(const WString& text) {
  // Display is also what the Edit role reads and writes, since setData and data fold Edit into
  // Display.
  setData(cpp17::any(text), ItemDataRole::Display);
}

WString WStandardItem::text() const { return asString(data(ItemDataRole::Display)); }

void WStandardItem::setIcon(const std::string& uri) {
  setData(cpp17::any(uri), ItemDataRole::Decoration);
}

std::string WStandardItem::icon() const {
  return asString(data(ItemDataRole::Decoration)).toUTF8();
}

void WStandardItem::setStyleClass(const WString& styleClass) {
  setData(cpp17::any(styleClass), ItemDataRole::StyleClass);
}

WString WStandardItem::styleClass() const { return asString(data(ItemDataRole::StyleClass)); }

void WStandardItem::setToolTip(const WString& toolTip) {
  setData(cpp17::any(toolTip), ItemDataRole::ToolTip);
}

WString WStandardItem::toolTip() const { return asString(data(ItemDataRole::ToolTip)); }

void WStandardItem::setLink(const WLink& link) { setData(cpp17::any(link), ItemDataRole::Link); }

WLink WStandardItem::link() const {
  const cpp17::any d = data(ItemDataRole::Link);
  // The pointer form of any_cast gives null on a type mismatch, so a missing or non-WLink value
  // yields an empty link.
  if (auto l = cpp17::any_cast<WLink>(&d)) return *l;
  return WLink();
}

void WStandardItem::setChecked(bool checked) {
  setCheckState(checked ? CheckState::Checked : CheckState::Unchecked);
}

bool WStandardItem::isChecked() const { return checkState() == CheckState::Checked; }

void WStandardItem::setCheckState(CheckState state) {
  // A two-state item keeps a bool, as a view's check box reads it.
  if (isTristate())
    setData(cpp17::any(state), ItemDataRole::Checked);
  else
    setData(cpp17::any(state == CheckState::Checked), ItemDataRole::Checked);
}

// Both stored forms are read, so a value stored before the tristate flag was toggled still reads
// correctly; an empty or other value reads as Unchecked.
CheckState WStandardItem::checkState() const {
  const cpp17::any d = data(ItemDataRole::Checked);
  if (auto b = cpp17::any_cast<bool>(&d)) return *b ? CheckState::Checked : CheckState::Unchecked;
  if (auto s = cpp17::any_cast<CheckState>(&d)) return *s;
  return CheckState::Unchecked;
}

void WStandardItem::setFlags(WFlags<ItemFlag> flags) {
  // Unchanged flags emit nothing, so setCheckable, setEditable and the like stay silent when the
  // bit is already in place.
  if (flags_ == flags) return;
  flags_ = flags;
  signalDataChanged();
}

void WStandardItem::setCheckable(bool checkable) {
  WFlags<ItemFlag> f = flags_;
  if (checkable)
    f.set(ItemFlag::UserCheckable);
  else
    f.clear(ItemFlag::UserCheckable);
  setFlags(f);
  // A newly checkable item with no check value gets Unchecked, so a view has a value to show; an
  // existing value is kept as it is.
  if (checkable && !data(ItemDataRole::Checked).has_value()) setChecked(false);
}

bool WStandardItem::isCheckable() const { return flags_.test(ItemFlag::UserCheckable); }

void WStandardItem::setTristate(bool tristate) {
  WFlags<ItemFlag> f = flags_;
  if (tristate)
    f.set(ItemFlag::Tristate);
  else
    f.clear(ItemFlag::Tristate);
  // The stored check value is not converted here; checkState reads both the bool and the
  // CheckState form.
  setFlags(f);
}

bool WStandardItem::isTristate() const { return flags_.test(ItemFlag::Tristate); }

void WStandardItem::setEditable(bool editable) {
  WFlags<ItemFlag> f = flags_;
  if (editable)
    f.set(ItemFlag::Editable);
  else
    f.clear(ItemFlag::Editable);
  setFlags(f);
}

bool WStandardItem::isEditable() const { return flags_.test(ItemFlag::Editable); }

void WStandardItem::setSelectable(bool selectable) {
  WFlags<ItemFlag> f = flags_;
  if (selectable)
    f.set(ItemFlag::Selectable);
  else
    f.clear(ItemFlag::Selectable);
  setFlags(f);
}

bool WStandardItem::isSelectable() const { return flags_.test(ItemFlag::Selectable); }

void WStandardItem::setData(const cpp17::any& d, ItemDataRole role) {
  // Folding Edit into Display makes the two roles share one entry; data_ holds at most one pair
  // per role, found by a linear search.
  if (role == ItemDataRole::Edit) role = ItemDataRole::Display;
  auto it =
      std::find_if(data_.begin(), data_.end(), [&](const auto& e) { return e.first == role; });
  if (it != data_.end())
    it->second = d;
  else
    data_.emplace_back(role, d);
  // Emitted on every call, even when the new value equals the old one.
  signalDataChanged();
}

cpp17::any WStandardItem::data(ItemDataRole role) const {
  if (role == ItemDataRole::Edit) role = ItemDataRole::Display;
  for (const auto& e : data_)
    if (e.first == role) return e.second;
  // An absent role yields an empty any.
  return cpp17::any();
}

void WStandardItem::signalDataChanged() {
  // An item without both a model and a parent emits nothing; otherwise index() locates it through
  // the model, and both views and itemChanged listeners are told.
  if (!model_ || !parent_) return;
  const WModelIndex self = index();
  model_->dataChanged().emit(self, self);
  model_->itemChanged().emit(this);
}

// --- Geometry ----------------------------------------------------------------------------

bool WStandardItem::hasChildren() const { return rows_ > 0 && !columns_.empty(); }

int WStandardItem::rowCount() const { return rows_; }

int WStandardItem::columnCount() const { return static_cast<int>(columns_.size()); }

void WStandardItem::setRowCount(int rows) {
  // At least one column is assumed because insertRows adds a column when there are none; e.g.
  // setRowCount(2) on an empty item creates column 0, then two rows.
  detail::checkModelGeometry(rows, std::max(columnCount(), 1));
  if (rows > rows_)
    insertRows(rows_, rows - rows_);
  else if (rows < rows_)
    removeRows(rows, rows_ - rows);
}

void WStandardItem::setColumnCount(int columns) {
  // Shrinking to 0 columns goes through removeColumns, which also drops rows_ to 0.
  detail::checkModelGeometry(rows_, columns);
  if (columns > columnCount())
    insertColumns(columnCount(), columns - columnCount());
  else if (columns < columnCount())
    removeColumns(columns, columnCount() - columns);
}

void WStandardItem::adopt(WStandardItem* item, int row, int column) {
  // Null cells are skipped; a real child gets its parent, position, and this item's model pushed
  // through its whole subtree.
  if (!item) return;
  item->parent_ = this;
  item->row_ = row;
  item->column_ = column;
  item->setModel(model_);
}

void WStandardItem::setModel(WStandardItemModel* model) {
  if (model_ == model) return;
  // The id belongs to the old model, so it is dropped; childId asks the new model for one on
  // demand.
  if (model_ && id_) model_->unregisterParent(this);
  id_ = 0;
  model_ = model;
  for (Column& c : columns_)
    for (auto& child : c)
      if (child) child->setModel(model);
}

void WStandardItem::renumber(int fromRow, int fromColumn) {
  // Columns before fromColumn are renumbered only from fromRow, later columns fully; e.g. after
  // inserting a column at 1, renumber(rows_, 2) skips columns 0 and 1 and renumbers 2 onward, and
  // renumber(0, 0) renumbers everything.
  for (int c = 0; c < columnCount(); ++c)
    for (int r = c >= fromColumn ? 0 : fromRow; r < rows_; ++r)
      if (WStandardItem* child = columns_[c][r].get()) {
        child->row_ = r;
        child->column_ = c;
      }
}

std::uint64_t WStandardItem::childId() const {
  // Registration is lazy, so only items that are asked for a child id hold one; without a model
  // the result is 0.
  if (!id_ && model_) id_ = model_->registerParent(this);
  return id_;
}

WModelIndex WStandardItem::index() const {
  return model_ ? model_->indexFromItem(this) : WModelIndex();
}

// --- Inserting -----------------------------------------------------------------------------

void WStandardItem::insertRows(int row, int count) {
  // A bad position or a count of 0 or less is ignored without a signal.
  if (row < 0 || row > rows_ || count <= 0) return;
  // Adding in 64 bits keeps a large count from overflowing int before the check.
  detail::checkModelGeometry(std::int64_t{rows_} + count, std::max(columnCount(), 1));
  // Rows need a column to live in.
  if (columns_.empty()) insertColumns(0, 1);
  // Announced only after any new column is in place, so the column insertion and the row insertion
  // are two separate announced steps.
  if (model_) model_->beginInsertRows(index(), row, row + count - 1);
  for (Column& c : columns_) {
    insertEmpty(c, row, count);
  }
  rows_ += count;
  // Rows before row keep their numbers; the new rows are all null, so only the rows after them
  // shift.
  renumber(row + count, columnCount());
  if (model_) model_->endInsertRows();
}

void WStandardItem::insertColumns(int column, int count) {
  if (column < 0 || column > columnCount() || count <= 0) return;
  detail::checkModelGeometry(rows_, std::int64_t{columnCount()} + count);
  if (model_) model_->beginInsertColumns(index(), column, column + count - 1);
  // Each new column is rows_ null cells, inserted at the same position, so they end up contiguous.
  for (int k = 0; k < count; ++k) columns_.insert(columns_.begin() + column, Column(rows_));
  renumber(rows_, column + count);
  if (model_) model_->endInsertColumns();
}

void WStandardItem::appendRow(std::vector<std::unique_ptr<WStandardItem>> items) {
  insertRow(rows_, std::move(items));
}

void WStandardItem::insertRow(int row, std::vector<std::unique_ptr<WStandardItem>> items) {
  if (row < 0 || row > rows_) return;
  // Every item is checked before anything changes, so a throw leaves the table untouched; rows_ is
  // the row index the new row would take if appended.
  checkEach(items, [this](int c, const WStandardItem* item) { checkChild(rows_, c, item); });
  // A row wider than the table widens it first, as its own announced change; columns beyond items
  // get null cells.
  if (static_cast<int>(items.size()) > columnCount())
    setColumnCount(static_cast<int>(items.size()));
  if (columns_.empty()) insertColumns(0, 1);
  detail::checkModelGeometry(std::int64_t{rows_} + 1, columnCount());
  if (model_) model_->beginInsertRows(index(), row, row);
  for (std::size_t c = 0; c < columns_.size(); ++c) {
    std::unique_ptr<WStandardItem> item = c < items.size() ? std::move(items[c]) : nullptr;
    WStandardItem* raw = item.get();
    columns_[c].insert(columns_[c].begin() + row, std::move(item));
    // Adopted after the insertion, so the child's row and column are its final ones.
    adopt(raw, row, static_cast<int>(c));
  }
  ++rows_;
  renumber(row + 1, columnCount());
  if (model_) model_->endInsertRows();
}

void WStandardItem::appendRow(std::unique_ptr<WStandardItem> item) {
  insertRow(rows_, std::move(item));
}

void WStandardItem::insertRow(int row, std::unique_ptr<WStandardItem> item) {
  std::vector<std::unique_ptr<WStandardItem>> items;
  items.push_back(std::move(item));
  insertRow(row, std::move(items));
}

void WStandardItem::appendRows(std::vector<std::unique_ptr<WStandardItem>> items) {
  insertRows(rows_, std::move(items));
}

void WStandardItem::insertRows(int row, std::vector<std::unique_ptr<WStandardItem>> items) {
  if (row < 0 || row > rows_ || items.empty()) return;
  // Item k is checked as if it were at row rows_ + k in column 0.
  checkEach(items, [this](int k, const WStandardItem* item) { checkChild(rows_ + k, 0, item); });
  const int count = static_cast<int>(items.size());
  if (columns_.empty()) insertColumns(0, 1);
  detail::checkModelGeometry(std::int64_t{rows_} + count, columnCount());
  if (model_) model_->beginInsertRows(index(), row, row + count - 1);
  // Every column gets empty cells, but the items only fill column 0.
  for (Column& c : columns_) insertEmpty(c, row, count);
  for (int k = 0; k < count; ++k) {
    WStandardItem* raw = items[k].get();
    columns_[0][row + k] = std::move(items[k]);
    adopt(raw, row + k, 0);
  }
  rows_ += count;
  renumber(row + count, columnCount());
  if (model_) model_->endInsertRows();
}

void WStandardItem::appendColumn(std::vector<std::unique_ptr<WStandardItem>> items) {
  insertColumn(columnCount(), std::move(items));
}

void WStandardItem::insertColumn(int column, std::vector<std::unique_ptr<WStandardItem>> items) {
  if (column < 0 || column > columnCount()) return;
  checkEach(items,
            [this](int r, const WStandardItem* item) { checkChild(r, columnCount(), item); });
  if (static_cast<int>(items.size()) > rows_) {
    // Deepen first; a table with no columns gets its rows with the new column itself.
    if (!columns_.empty()) {
      // Rows are added first and announced, then the code falls through to insert the column.
      setRowCount(static_cast<int>(items.size()));
    } else {
      detail::checkModelGeometry(static_cast<std::int64_t>(items.size()), 1);
      // A table with no columns first gets one empty column, then its rows through insertRows,
      // then the cells filled; e.g. 3 items announce column 0, rows 0 to 2, then dataChanged from
      // (0,0) to (2,0), since the cells were filled after the rows were announced.
      if (model_) model_->beginInsertColumns(index(), 0, 0);
      columns_.emplace_back(0);
      if (model_) model_->endInsertColumns();
      insertRows(0, static_cast<int>(items.size()));
      for (std::size_t r = 0; r < items.size(); ++r) {
        WStandardItem* raw = items[r].get();
        columns_[0][r] = std::move(items[r]);
        adopt(raw, static_cast<int>(r), 0);
      }
      if (model_ && rows_ > 0)
        model_->dataChanged().emit(model_->index(0, 0, index()),
                                   model_->index(rows_ - 1, 0, index()));
      return;
    }
  }
  detail::checkModelGeometry(rows_, std::int64_t{columnCount()} + 1);
  if (model_) model_->beginInsertColumns(index(), column, column);
  // By this point items.size() is at most rows_, so a shorter list leaves null cells at the
  // bottom.
  Column col(rows_);
  for (std::size_t r = 0; r < items.size(); ++r) col[r] = std::move(items[r]);
  columns_.insert(columns_.begin() + column, std::move(col));
  for (int r = 0; r < rows_; ++r) adopt(columns_[column][r].get(), r, column);
  // Only columns after the new one shift, so renumbering starts there for all rows.
  renumber(rows_, column + 1);
  if (model_) model_->endInsertColumns();
}

void WStandardItem::checkChild(int row, int column, const WStandardItem* item) const {
  // Geometry is checked as if the table grew to hold (row, column); a null item passes.
  detail::checkModelGeometry(std::max<std::int64_t>(rows_, std::int64_t{row} + 1),
                             std::max<std::int64_t>(columnCount(), std::int64_t{column} + 1));
  if (!item) return;
  if (item->parent_ || item->model_) throw WException("the item has a parent or a model already");
  // Walking up from this item rejects cycles; e.g. if A holds B, putting A into B finds A on B's
  // parent chain and throws.
  for (const WStandardItem* p = this; p; p = p->parent_)
    if (p == item) throw WException("an item cannot go into itself or into an item inside it");
}

void WStandardItem::setChild(int row, int column, std::unique_ptr<WStandardItem> item) {
  if (row < 0 || column < 0) return;
  // On failure the item is let go without being destroyed, as checkEach does, then the exception
  // goes on.
  try {
    checkChild(row, column, item.get());
  } catch (...) {
    (void)item.release();
    throw;
  }
  // The table grows to contain the cell, each step announced as an insertion.
  if (column >= columnCount()) setColumnCount(column + 1);
  if (row >= rows_) setRowCount(row + 1);
  WStandardItem* raw = item.get();
  // The item that was there goes (and its id with it) before the new one is announced.
  std::unique_ptr<WStandardItem> old = std::move(columns_[column][row]);
  columns_[column][row] = std::move(item);
  adopt(raw, row, column);
  // Destroying the old child unregisters the ids of its subtree.
  old.reset();
  // A replacement is reported as a data change of that one cell; itemChanged only fires for a
  // non-null new item.
  if (model_) {
    const WModelIndex cell = model_->index(row, column, index());
    model_->dataChanged().emit(cell, cell);
    if (raw) model_->itemChanged().emit(raw);
  }
}

void WStandardItem::setChild(int row, std::unique_ptr<WStandardItem> item) {
  setChild(row, 0, std::move(item));
}

WStandardItem* WStandardItem::child(int row, int column) const {
  // Null also for cells inside the table that are empty.
  if (row < 0 || column < 0 || row >= rows_ || column >= columnCount()) return nullptr;
  return columns_[column][row].get();
}

// --- Taking and removing -------------------------------------------------------------------

std::unique_ptr<WStandardItem> WStandardItem::takeChild(int row, int column) {
  // An out-of-range or empty cell gives null; otherwise the cell stays in place as an empty slot
  // and the geometry is unchanged.
  if (!child(row, column)) return nullptr;
  std::unique_ptr<WStandardItem> taken = std::move(columns_[column][row]);
  // Leaving the model unregisters the ids of the taken subtree; -1 marks it as having no position.
  taken->setModel(nullptr);
  taken->parent_ = nullptr;
  taken->row_ = taken->column_ = -1;
  if (model_) {
    const WModelIndex cell = model_->index(row, column, index());
    model_->dataChanged().emit(cell, cell);
  }
  return taken;
}

std::vector<std::unique_ptr<WStandardItem>> WStandardItem::takeColumn(int column) {
  std::vector<std::unique_ptr<WStandardItem>> result;
  if (column < 0 || column >= columnCount()) return result;
  if (model_) model_->beginRemoveColumns(index(), column, column);
  // The whole column moves out, null cells included, so the result has rows_ entries.
  result = std::move(columns_[column]);
  columns_.erase(columns_.begin() + column);
  for (auto& item : result)
    if (item) {
      item->setModel(nullptr);
      item->parent_ = nullptr;
      item->row_ = item->column_ = -1;
    }
  renumber(rows_, column);
  // Rows live only inside columns, so taking the last column leaves no rows.
  if (columns_.empty()) rows_ = 0;
  if (model_) model_->endRemoveColumns();
  return result;
}

std::vector<std::unique_ptr<WStandardItem>> WStandardItem::takeRow(int row) {
  std::vector<std::unique_ptr<WStandardItem>> result;
  if (row < 0 || row >= rows_) return result;
  if (model_) model_->beginRemoveRows(index(), row, row);
  // The result has one entry per column, null where the cell was empty.
  for (Column& c : columns_) {
    std::unique_ptr<WStandardItem> item = std::move(c[row]);
    c.erase(c.begin() + row);
    if (item) {
      item->setModel(nullptr);
      item->parent_ = nullptr;
      item->row_ = item->column_ = -1;
    }
    result.push_back(std::move(item));
  }
  --rows_;
  renumber(row, columnCount());
  if (model_) model_->endRemoveRows();
  return result;
}

void WStandardItem::removeColumn(int column) { removeColumns(column, 1); }

void WStandardItem::removeColumns(int column, int count) {
  // Comparing count with columnCount() - column avoids computing column + count; e.g. with 3
  // columns, removeColumns(2, 2) is ignored.
  if (column < 0 || count <= 0 || count > columnCount() - column) return;
  if (model_) model_->beginRemoveColumns(index(), column, column + count - 1);
  // The erased children are destroyed, and each unregisters its own id.
  columns_.erase(columns_.begin() + column, columns_.begin() + column + count);
  renumber(rows_, column);
  if (columns_.empty()) rows_ = 0;
  if (model_) model_->endRemoveColumns();
}

void WStandardItem::removeRow(int row) { removeRows(row, 1); }

void WStandardItem::removeRows(int row, int count) {
  // Same bound as for columns; e.g. with 4 rows, removeRows(3, 2) is ignored.
  if (row < 0 || count <= 0 || count > rows_ - row) return;
  if (model_) model_->beginRemoveRows(index(), row, row + count - 1);
  for (Column& c : columns_) c.erase(c.begin() + row, c.begin() + row + count);
  rows_ -= count;
  renumber(row, columnCount());
  if (model_) model_->endRemoveRows();
}

// --- Copying and sorting -------------------------------------------------------------------

std::unique_ptr<WStandardItem> WStandardItem::clone() const {
  // Only data and flags are copied: no children, parent, model or id.
  auto copy = std::make_unique<WStandardItem>();
  copy->data_ = data_;
  copy->flags_ = flags_;
  return copy;
}

void WStandardItem::sortChildren(int column, SortOrder order) {
  // The sort role comes from the model; without one it is Display.
  const ItemDataRole role = model_ ? model_->sortRole() : ItemDataRole(ItemDataRole::Display);
  // The whole recursive sort is wrapped in a single pair of layout signals.
  if (model_) model_->layoutAboutToBeChanged().emit();
  sortChildrenNoSignal(column, order, role);
  if (model_) model_->layoutChanged().emit();
}

void WStandardItem::sortChildrenNoSignal(int column, SortOrder order, ItemDataRole role) {
  // Only a valid column with at least two rows is sorted here; children are still sorted below
  // either way.
  if (column >= 0 && column < columnCount() && rows_ > 1) {
    // Keys are read once; an empty cell gives an empty any, and Impl::compare orders it.
    std::vector<cpp17::any> keys(static_cast<std::size_t>(rows_));
    for (int r = 0; r < rows_; ++r)
      if (WStandardItem* c = columns_[column][r].get()) keys[r] = c->data(role);
    std::vector<int> perm(static_cast<std::size_t>(rows_));
    std::iota(perm.begin(), perm.end(), 0);
    // Stable, so equal keys keep their order; perm[r] is the old row that becomes row r, e.g. keys
    // [c, a, b] ascending give perm [1, 2, 0].
    std::stable_sort(perm.begin(), perm.end(), [&](int a, int b) {
      const int c = Impl::compare(keys[a], keys[b]);
      return order == SortOrder::Ascending ? c < 0 : c > 0;
    });
    // Every column is permuted the same way, so the rows stay whole.
    for (Column& col : columns_) {
      Column sorted(col.size());
      for (std::size_t r = 0; r < perm.size(); ++r) sorted[r] = std::move(col[perm[r]]);
      col = std::move(sorted);
    }
    renumber(0, 0);
  }
  // The same column index and role are used for each child's own table.
  for (Column& col : columns_)
    for (auto& c : col)
      if (c && c->hasChildren()) c->sortChildrenNoSignal(column, order, role);
}

}  // namespace Wt
