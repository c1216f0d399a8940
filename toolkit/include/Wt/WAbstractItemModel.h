// The base of every item model: a table of cells whose rows may have child tables (a tree),
// read by role, and the signals by which views and proxies follow its changes.
#pragma once

#include <Wt/WGlobal.h>
#include <Wt/WModelIndex.h>
#include <Wt/WObject.h>
#include <Wt/WSignal.h>

#include <map>

namespace Wt {

/// A model of data in rows and columns; each cell may have a table of children under it.
///
/// A model checks every index it is given: an index of another model, one it did not make, or
/// one whose cell has been removed is treated as invalid, never followed blindly.
class WAbstractItemModel : public WObject {
 public:
  /// The data of one cell, by role.
  using DataMap = std::map<ItemDataRole, cpp17::any>;

  /// Creates a model.
  WAbstractItemModel();
  /// Destroys the model.
  ~WAbstractItemModel() override;

  /// Returns the number of columns under parent.
  virtual int columnCount(const WModelIndex& parent = WModelIndex()) const = 0;
  /// Returns the number of rows under parent.
  virtual int rowCount(const WModelIndex& parent = WModelIndex()) const = 0;
  /// Returns the flags of a cell (Selectable by default).
  virtual WFlags<ItemFlag> flags(const WModelIndex& index) const;
  /// Returns the flags of a header section (none by default).
  virtual WFlags<HeaderFlag> headerFlags(int section,
                                         Orientation orientation = Orientation::Horizontal) const;
  /// Whether the cell has children (rows and columns under it).
  virtual bool hasChildren(const WModelIndex& index) const;
  /// Returns the parent of a cell (invalid for a top-level cell).
  virtual WModelIndex parent(const WModelIndex& index) const = 0;
  /// Returns the data of a cell under role (empty when there is none).
  virtual cpp17::any data(const WModelIndex& index,
                          ItemDataRole role = ItemDataRole::Display) const = 0;
  /// Returns the data of a cell under every role it has.
  virtual DataMap itemData(const WModelIndex& index) const;
  /// Returns a header section's data under role (by default the section number plus one as
  /// the Display role of the horizontal header).
  virtual cpp17::any headerData(int section, Orientation orientation = Orientation::Horizontal,
                                ItemDataRole role = ItemDataRole::Display) const;
  /// Returns the index of the cell at (row, column) under parent (invalid when there is none).
  virtual WModelIndex index(int row, int column,
                            const WModelIndex& parent = WModelIndex()) const = 0;
  /// Sorts the model by a column (nothing by default).
  virtual void sort(int column, SortOrder order = SortOrder::Ascending);
  /// Sets a cell's data under role; returns whether the model took it (false by default).
  virtual bool setData(const WModelIndex& index, const cpp17::any& value,
                       ItemDataRole role = ItemDataRole::Edit);
  /// Sets a cell's data under several roles; returns whether every one was taken.
  virtual bool setItemData(const WModelIndex& index, const DataMap& values);
  /// Sets a header section's data; returns whether the model took it (false by default).
  virtual bool setHeaderData(int section, Orientation orientation, const cpp17::any& value,
                             ItemDataRole role = ItemDataRole::Edit);
  /// Sets the horizontal header's data of a section under the Edit role.
  bool setHeaderData(int section, const cpp17::any& value);
  /// Inserts count columns before column under parent; returns whether it did (false by default).
  virtual bool insertColumns(int column, int count, const WModelIndex& parent = WModelIndex());
  /// Inserts count rows before row under parent; returns whether it did (false by default).
  virtual bool insertRows(int row, int count, const WModelIndex& parent = WModelIndex());
  /// Removes count columns from column under parent; returns whether it did (false by default).
  virtual bool removeColumns(int column, int count, const WModelIndex& parent = WModelIndex());
  /// Removes count rows from row under parent; returns whether it did (false by default).
  virtual bool removeRows(int row, int count, const WModelIndex& parent = WModelIndex());

  /// Inserts one column.
  bool insertColumn(int column, const WModelIndex& parent = WModelIndex());
  /// Inserts one row.
  bool insertRow(int row, const WModelIndex& parent = WModelIndex());
  /// Removes one column.
  bool removeColumn(int column, const WModelIndex& parent = WModelIndex());
  /// Removes one row.
  bool removeRow(int row, const WModelIndex& parent = WModelIndex());
  /// Sets the data of the cell at (row, column) under parent.
  bool setData(int row, int column, const cpp17::any& value, ItemDataRole role = ItemDataRole::Edit,
               const WModelIndex& parent = WModelIndex());
  /// Returns the data of the cell at (row, column) under parent.
  cpp17::any data(int row, int column, ItemDataRole role = ItemDataRole::Display,
                  const WModelIndex& parent = WModelIndex()) const;
  /// Whether (row, column) is a cell under parent.
  bool hasIndex(int row, int column, const WModelIndex& parent = WModelIndex()) const;

  /// Whether model is a model that exists now (toolkit-internal support for language bindings,
  /// whose index handles may outlive their model).
  static bool isAlive(const WAbstractItemModel* model);

  /// Emitted before columns first..last are inserted under parent.
  Signal<WModelIndex, int, int>& columnsAboutToBeInserted() { return columnsAboutToBeInserted_; }
  /// Emitted before columns first..last are removed under parent.
  Signal<WModelIndex, int, int>& columnsAboutToBeRemoved() { return columnsAboutToBeRemoved_; }
  /// Emitted after columns first..last were inserted under parent.
  Signal<WModelIndex, int, int>& columnsInserted() { return columnsInserted_; }
  /// Emitted after columns first..last were removed under parent.
  Signal<WModelIndex, int, int>& columnsRemoved() { return columnsRemoved_; }
  /// Emitted before rows first..last are inserted under parent.
  Signal<WModelIndex, int, int>& rowsAboutToBeInserted() { return rowsAboutToBeInserted_; }
  /// Emitted before rows first..last are removed under parent.
  Signal<WModelIndex, int, int>& rowsAboutToBeRemoved() { return rowsAboutToBeRemoved_; }
  /// Emitted after rows first..last were inserted under parent.
  Signal<WModelIndex, int, int>& rowsInserted() { return rowsInserted_; }
  /// Emitted after rows first..last were removed under parent.
  Signal<WModelIndex, int, int>& rowsRemoved() { return rowsRemoved_; }
  /// Emitted when the data of the cells from topLeft to bottomRight changed.
  Signal<WModelIndex, WModelIndex>& dataChanged() { return dataChanged_; }
  /// Emitted when header sections first..last of an orientation changed.
  Signal<Orientation, int, int>& headerDataChanged() { return headerDataChanged_; }
  /// Emitted before the model changes its layout (sorting, filtering): indexes may move.
  Signal<>& layoutAboutToBeChanged() { return layoutAboutToBeChanged_; }
  /// Emitted after the layout changed: every index held from before must be asked for again.
  Signal<>& layoutChanged() { return layoutChanged_; }
  /// Emitted after the model changed entirely.
  Signal<>& modelReset() { return modelReset_; }

 protected:
  /// Emits modelReset.
  void reset();
  /// Starts a complete change of the model (nothing is emitted until endResetModel()).
  void beginResetModel();
  /// Ends a complete change: emits modelReset.
  void endResetModel();

  /// Makes an index of this model carrying a pointer.
  WModelIndex createIndex(int row, int column, void* ptr) const;
  /// Makes an index of this model carrying an id.
  WModelIndex createIndex(int row, int column, std::uint64_t id) const;

  /// Emits columnsAboutToBeInserted; call endInsertColumns() after inserting.
  void beginInsertColumns(const WModelIndex& parent, int first, int last);
  /// Emits rowsAboutToBeInserted; call endInsertRows() after inserting.
  void beginInsertRows(const WModelIndex& parent, int first, int last);
  /// Emits columnsAboutToBeRemoved; call endRemoveColumns() after removing.
  void beginRemoveColumns(const WModelIndex& parent, int first, int last);
  /// Emits rowsAboutToBeRemoved; call endRemoveRows() after removing.
  void beginRemoveRows(const WModelIndex& parent, int first, int last);
  /// Emits columnsInserted for the range begun.
  void endInsertColumns();
  /// Emits rowsInserted for the range begun.
  void endInsertRows();
  /// Emits columnsRemoved for the range begun.
  void endRemoveColumns();
  /// Emits rowsRemoved for the range begun.
  void endRemoveRows();

 private:
  // A proxy builds indexes of its source model from the ids it keeps.
  friend class WAbstractProxyModel;

  struct Pending {
    WModelIndex parent;
    int first = 0;
    int last = -1;
  };
  // One entry per begin...() not yet ended; a slot may change the model in between.
  std::vector<Pending> pending_;
  Pending popPending();

  Signal<WModelIndex, int, int> columnsAboutToBeInserted_, columnsAboutToBeRemoved_,
      columnsInserted_, columnsRemoved_, rowsAboutToBeInserted_, rowsAboutToBeRemoved_,
      rowsInserted_, rowsRemoved_;
  Signal<WModelIndex, WModelIndex> dataChanged_;
  Signal<Orientation, int, int> headerDataChanged_;
  Signal<> layoutAboutToBeChanged_, layoutChanged_, modelReset_;
};

}  // namespace Wt
