#pragma once

#include <Wt/WAbstractItemModel.h>
#include <Wt/WStandardItem.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace Wt {

/// A model of WStandardItem objects: a table, or a tree when items have children.
///
/// Indexes carry the id of their parent item; the model looks ids up in its own table, so an
/// index whose parent item was removed (or belongs to another model) reads as invalid.
class WStandardItemModel : public WAbstractItemModel {
 public:
  /// Creates an empty model.
  WStandardItemModel();
  /// Creates a model of rows x columns empty cells.
  WStandardItemModel(int rows, int columns);
  /// Destroys the model and its items.
  ~WStandardItemModel() override;

  /// Deletes every item and every header's data; the model is reset.
  void clear();
  /// Returns the invisible root item, whose children are the top-level rows.
  WStandardItem* invisibleRootItem() const { return root_.get(); }
  /// Returns the index of an item (invalid for the root and for an item in another model).
  WModelIndex indexFromItem(const WStandardItem* item) const;
  /// Returns the item of an index: the root for an invalid index, an item created on demand for
  /// an empty cell, null for an index that is not a cell of this model.
  WStandardItem* itemFromIndex(const WModelIndex& index) const;

  /// Appends a column of top-level items.
  void appendColumn(std::vector<std::unique_ptr<WStandardItem>> items);
  /// Inserts a column of top-level items before column.
  void insertColumn(int column, std::vector<std::unique_ptr<WStandardItem>> items);
  /// Appends a row of top-level items.
  void appendRow(std::vector<std::unique_ptr<WStandardItem>> items);
  /// Inserts a row of top-level items before row.
  void insertRow(int row, std::vector<std::unique_ptr<WStandardItem>> items);
  /// Appends a row with one item in column 0.
  void appendRow(std::unique_ptr<WStandardItem> item);
  /// Inserts a row with one item in column 0 before row.
  void insertRow(int row, std::unique_ptr<WStandardItem> item);
  /// Returns the top-level item at (row, column) (null when absent).
  WStandardItem* item(int row, int column = 0) const;
  /// Places a top-level item at (row, column), growing the model; an item already there is
  /// deleted.
  void setItem(int row, int column, std::unique_ptr<WStandardItem> item);
  /// Takes a top-level column out.
  std::vector<std::unique_ptr<WStandardItem>> takeColumn(int column);
  /// Takes a top-level row out.
  std::vector<std::unique_ptr<WStandardItem>> takeRow(int row);
  /// Takes the top-level item at (row, column) out.
  std::unique_ptr<WStandardItem> takeItem(int row, int column = 0);
  /// Sets the item cloned for cells made on demand.
  void setItemPrototype(std::unique_ptr<WStandardItem> item);
  /// Returns the item cloned for cells made on demand.
  WStandardItem* itemPrototype() const { return prototype_.get(); }
  /// Sets the flags of a header section.
  void setHeaderFlags(int section, Orientation orientation, WFlags<HeaderFlag> flags);
  /// Sets the role by which sort() compares (Display by default).
  void setSortRole(ItemDataRole role) { sortRole_ = role; }
  /// Returns the role by which sort() compares.
  ItemDataRole sortRole() const { return sortRole_; }

  /// Emitted when an item's data changed.
  Signal<WStandardItem*>& itemChanged() { return itemChanged_; }

  int columnCount(const WModelIndex& parent = WModelIndex()) const override;
  int rowCount(const WModelIndex& parent = WModelIndex()) const override;
  WFlags<ItemFlag> flags(const WModelIndex& index) const override;
  WFlags<HeaderFlag> headerFlags(int section,
                                 Orientation orientation = Orientation::Horizontal) const override;
  WModelIndex parent(const WModelIndex& index) const override;
  cpp17::any data(const WModelIndex& index,
                  ItemDataRole role = ItemDataRole::Display) const override;
  cpp17::any headerData(int section, Orientation orientation = Orientation::Horizontal,
                        ItemDataRole role = ItemDataRole::Display) const override;
  WModelIndex index(int row, int column, const WModelIndex& parent = WModelIndex()) const override;
  using WAbstractItemModel::setData;
  bool setData(const WModelIndex& index, const cpp17::any& value,
               ItemDataRole role = ItemDataRole::Edit) override;
  using WAbstractItemModel::setHeaderData;
  bool setHeaderData(int section, Orientation orientation, const cpp17::any& value,
                     ItemDataRole role = ItemDataRole::Edit) override;
  bool insertColumns(int column, int count, const WModelIndex& parent = WModelIndex()) override;
  bool insertRows(int row, int count, const WModelIndex& parent = WModelIndex()) override;
  bool removeColumns(int column, int count, const WModelIndex& parent = WModelIndex()) override;
  bool removeRows(int row, int count, const WModelIndex& parent = WModelIndex()) override;
  void sort(int column, SortOrder order = SortOrder::Ascending) override;

 private:
  friend class WStandardItem;

  // The item whose children an index's row and column address (null when the id is unknown).
  WStandardItem* parentItemOf(const WModelIndex& index) const;
  // The item at a cell of this model, without creating one for an empty cell.
  WStandardItem* existingItem(const WModelIndex& index) const;
  std::uint64_t registerParent(const WStandardItem* item) const;
  void unregisterParent(const WStandardItem* item);
  void shiftHeaders(Orientation orientation, int first, int count, bool insert);

  std::unique_ptr<WStandardItem> root_;
  std::unique_ptr<WStandardItem> prototype_;
  // Ids are never reused, so an index of a removed item finds nothing here.
  mutable std::unordered_map<std::uint64_t, const WStandardItem*> parents_;
  mutable std::uint64_t nextId_ = 1;
  ItemDataRole sortRole_ = ItemDataRole::Display;
  std::vector<DataMap> columnHeaderData_, rowHeaderData_;
  std::vector<WFlags<HeaderFlag>> columnHeaderFlags_, rowHeaderFlags_;
  Signal<WStandardItem*> itemChanged_;
};

}  // namespace Wt
