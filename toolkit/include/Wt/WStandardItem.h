// An item of a WStandardItemModel: a cell's data by role, its flags, and a table of child items
// under it (a tree).
#pragma once

#include <Wt/WAny.h>
#include <Wt/WGlobal.h>
#include <Wt/WLink.h>
#include <Wt/WModelIndex.h>
#include <Wt/WString.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace Wt {

class WStandardItemModel;

/// A cell of a WStandardItemModel, with data by role, flags and child items in rows and
/// columns. Its parent item (or the model, for the invisible root) owns it.
class WStandardItem {
 public:
  /// Creates an empty item (Selectable).
  WStandardItem();
  /// Creates an item showing text.
  explicit WStandardItem(const WString& text);
  /// Creates an item showing an icon and text.
  WStandardItem(const std::string& iconUri, const WString& text);
  /// Creates an item with a geometry of rows x columns empty children.
  WStandardItem(int rows, int columns = 1);
  /// Destroys the item and its children.
  virtual ~WStandardItem();

  WStandardItem(const WStandardItem&) = delete;
  WStandardItem& operator=(const WStandardItem&) = delete;

  /// Sets the text (the Display role).
  void setText(const WString& text);
  /// Returns the text (the Display role as text).
  WString text() const;
  /// Sets the URL of an icon (the Decoration role).
  void setIcon(const std::string& uri);
  /// Returns the URL of the icon.
  std::string icon() const;
  /// Sets the CSS classes (the StyleClass role).
  void setStyleClass(const WString& styleClass);
  /// Returns the CSS classes.
  WString styleClass() const;
  /// Sets the tool tip (the ToolTip role).
  void setToolTip(const WString& toolTip);
  /// Returns the tool tip.
  WString toolTip() const;
  /// Sets the link (the Link role).
  void setLink(const WLink& link);
  /// Returns the link (a null link when none is set).
  WLink link() const;
  /// Checks or unchecks the item (the Checked role).
  void setChecked(bool checked);
  /// Whether the item is checked.
  bool isChecked() const;
  /// Sets the check state (the Checked role).
  void setCheckState(CheckState state);
  /// Returns the check state.
  CheckState checkState() const;
  /// Sets the flags.
  void setFlags(WFlags<ItemFlag> flags);
  /// Returns the flags.
  WFlags<ItemFlag> flags() const { return flags_; }
  /// Gives the item a check box the user can tick (or removes it).
  void setCheckable(bool checkable);
  /// Whether the item has a check box.
  bool isCheckable() const;
  /// Gives the check box a third, partial state (or removes it).
  void setTristate(bool tristate);
  /// Whether the check box has a partial state.
  bool isTristate() const;
  /// Makes the item editable (or not).
  void setEditable(bool editable);
  /// Whether the item is editable.
  bool isEditable() const;
  /// Makes the item selectable (or not).
  void setSelectable(bool selectable);
  /// Whether the item is selectable.
  bool isSelectable() const;

  /// Sets data under role (the Edit role stores to the Display role).
  virtual void setData(const cpp17::any& data, ItemDataRole role = ItemDataRole::User);
  /// Returns the data under role (the Edit role reads the Display role).
  virtual cpp17::any data(ItemDataRole role = ItemDataRole::User) const;
  /// Returns the data under every role set.
  const std::vector<std::pair<ItemDataRole, cpp17::any>>& allData() const { return data_; }

  /// Whether the item has children.
  bool hasChildren() const;
  /// Sets the number of rows of children, adding empty rows or deleting the last ones.
  void setRowCount(int rows);
  /// Returns the number of rows of children.
  int rowCount() const;
  /// Sets the number of columns of children, adding empty columns or deleting the last ones.
  void setColumnCount(int columns);
  /// Returns the number of columns of children.
  int columnCount() const;

  /// Appends a column of children (widening or deepening as needed).
  void appendColumn(std::vector<std::unique_ptr<WStandardItem>> items);
  /// Inserts a column of children before column.
  void insertColumn(int column, std::vector<std::unique_ptr<WStandardItem>> items);
  /// Appends a row of children.
  void appendRow(std::vector<std::unique_ptr<WStandardItem>> items);
  /// Inserts a row of children before row.
  void insertRow(int row, std::vector<std::unique_ptr<WStandardItem>> items);
  /// Inserts count empty columns before column.
  void insertColumns(int column, int count);
  /// Inserts count empty rows before row.
  void insertRows(int row, int count);
  /// Appends a row with one item in column 0.
  void appendRow(std::unique_ptr<WStandardItem> item);
  /// Inserts a row with one item in column 0 before row.
  void insertRow(int row, std::unique_ptr<WStandardItem> item);
  /// Appends one-item rows, one per item.
  void appendRows(std::vector<std::unique_ptr<WStandardItem>> items);
  /// Inserts one-item rows before row, one per item.
  void insertRows(int row, std::vector<std::unique_ptr<WStandardItem>> items);
  /// Throws the WException that placing item at (row, column) among the children throws:
  /// the table would pass the largest a model holds, item has a parent or a model already,
  /// or it is this item or one of its ancestors (the tree would own itself). The members that
  /// take items check each first; they let go of every item of a refused call.
  void checkChild(int row, int column, const WStandardItem* item) const;
  /// Places a child at (row, column), growing the table as needed; an item already there is
  /// deleted.
  void setChild(int row, int column, std::unique_ptr<WStandardItem> item);
  /// Places a child at (row, 0).
  void setChild(int row, std::unique_ptr<WStandardItem> item);
  /// Returns the child at (row, column) (null when absent or outside the table).
  WStandardItem* child(int row, int column = 0) const;
  /// Takes the child at (row, column) out, leaving the cell empty.
  std::unique_ptr<WStandardItem> takeChild(int row, int column);
  /// Takes a column of children out.
  std::vector<std::unique_ptr<WStandardItem>> takeColumn(int column);
  /// Takes a row of children out.
  std::vector<std::unique_ptr<WStandardItem>> takeRow(int row);
  /// Removes (and deletes) a column of children.
  void removeColumn(int column);
  /// Removes (and deletes) count columns of children from column.
  void removeColumns(int column, int count);
  /// Removes (and deletes) a row of children.
  void removeRow(int row);
  /// Removes (and deletes) count rows of children from row.
  void removeRows(int row, int count);

  /// Returns the index of the item in its model (invalid when it is in none, or is the root).
  WModelIndex index() const;
  /// Returns the model the item is in (null when none).
  WStandardItemModel* model() const { return model_; }
  /// Returns the parent item (null at the top of a tree not in a model, and for the root).
  WStandardItem* parent() const { return parent_; }
  /// Returns the item's row in its parent (-1 without a parent).
  int row() const { return row_; }
  /// Returns the item's column in its parent (-1 without a parent).
  int column() const { return column_; }
  /// Returns a copy of the item's data and flags, without children.
  virtual std::unique_ptr<WStandardItem> clone() const;
  /// Sorts the children (recursively) by a column, stably.
  virtual void sortChildren(int column, SortOrder order);

  // Toolkit-internal support for language bindings, as WObject has it: a binding marks the
  // items it has handles for; when a marked item is destroyed, the destroy hook may ask to
  // keep its memory (so that no new item takes the address of a stale handle), the memory-kept
  // hook confirms it, and the binding frees it later with releaseMemory().

  /// Called at the end of the destructor of a marked item; a non-null result asks to keep the
  /// item's memory and is handed to the memory-kept hook.
  using DestroyHook = void* (*)(WStandardItem* item) noexcept;
  /// Called when the memory of an item was kept as its destroy hook asked.
  using MemoryKeptHook = void (*)(void* keepToken, void* memory) noexcept;
  /// Installs the hooks (one pair per process).
  static void setDestroyHooks(DestroyHook destroyed, MemoryKeptHook kept) noexcept;
  /// Frees memory kept for a destroyed item.
  static void releaseMemory(void* memory) noexcept;
  /// Marks the item as one a binding has a handle for.
  void setBindingMarked() const noexcept { bindingMarked_ = true; }
  /// Allocates an item.
  static void* operator new(std::size_t size);
  /// Frees an item's memory, unless its destroy hook asked to keep it.
  static void operator delete(void* memory) noexcept;
  /// Frees an item's memory, unless its destroy hook asked to keep it.
  static void operator delete(void* memory, std::size_t size) noexcept;

 private:
  friend class WStandardItemModel;
  using Column = std::vector<std::unique_ptr<WStandardItem>>;

  void adopt(WStandardItem* item, int row, int column);
  void setModel(WStandardItemModel* model);
  void renumber(int fromRow, int fromColumn);
  void signalDataChanged();
  void sortChildrenNoSignal(int column, SortOrder order, ItemDataRole role);
  // The id the model puts into the indexes of this item's children; given on first use.
  std::uint64_t childId() const;

  WStandardItemModel* model_ = nullptr;
  WStandardItem* parent_ = nullptr;
  int row_ = -1;
  int column_ = -1;
  mutable std::uint64_t id_ = 0;
  WFlags<ItemFlag> flags_ = ItemFlag::Selectable;
  std::vector<std::pair<ItemDataRole, cpp17::any>> data_;
  // Children column by column; a column holds one entry per row (null for an empty cell).
  std::vector<Column> columns_;
  int rows_ = 0;
  mutable bool bindingMarked_ = false;
};

}  // namespace Wt
