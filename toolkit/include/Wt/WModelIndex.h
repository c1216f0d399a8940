// The address of a cell in an item model (WModelIndex) and the role under which a cell's data
// is read (ItemDataRole), with the index containers the views use.
#pragma once

#include <Wt/WAny.h>
#include <Wt/WFlags.h>
#include <Wt/WGlobal.h>

#include <cstdint>
#include <set>
#include <vector>

namespace Wt {

class WAbstractItemModel;

/// A role under which a model holds data for a cell; the toolkit's roles are the constants
/// below, and User and above are free for an application.
class ItemDataRole {
 public:
  /// Creates the role with the given number.
  constexpr ItemDataRole(int role) noexcept : role_(role) {}

  /// Returns the role number.
  constexpr int value() const noexcept { return role_; }

  /// Whether both roles have the same number.
  constexpr bool operator==(const ItemDataRole& other) const noexcept {
    return role_ == other.role_;
  }
  /// Whether the roles differ.
  constexpr bool operator!=(const ItemDataRole& other) const noexcept {
    return role_ != other.role_;
  }
  /// Whether this role's number is smaller.
  constexpr bool operator<(const ItemDataRole& other) const noexcept { return role_ < other.role_; }

  static constexpr int Display = 0;             ///< the text shown
  static constexpr int Decoration = 1;          ///< the URL of an icon shown beside the text
  static constexpr int Edit = 2;                ///< the value an editor edits
  static constexpr int StyleClass = 3;          ///< CSS classes of the cell
  static constexpr int Checked = 4;             ///< the check state (bool or CheckState)
  static constexpr int ToolTip = 5;             ///< the tool tip
  static constexpr int Link = 6;                ///< a WLink the cell links to
  static constexpr int MimeType = 7;            ///< the MIME type of a dragged item
  static constexpr int Level = 8;               ///< the level in a hierarchy
  static constexpr int MarkerPenColor = 16;     ///< a chart marker's pen colour
  static constexpr int MarkerBrushColor = 17;   ///< a chart marker's brush colour
  static constexpr int BarPenColor = 18;        ///< a chart bar's pen colour
  static constexpr int BarBrushColor = 19;      ///< a chart bar's brush colour
  static constexpr int MarkerScaleFactor = 20;  ///< a chart marker's scale
  static constexpr int MarkerType = 21;         ///< a chart marker's shape
  static constexpr int User = 32;               ///< the first role free for applications

 private:
  int role_;
};

/// The address of a cell: its model, row, column and an id the model chooses to tell apart
/// cells of different parents. An index is a value and does not keep its model alive; a model
/// checks every index it is given, so an index of another model, or one whose cell was removed,
/// reads as invalid rather than reaching freed memory.
class WModelIndex {
 public:
  /// Creates an invalid index (the parent of top-level cells).
  WModelIndex() noexcept = default;

  /// Returns the row (-1 for an invalid index).
  int row() const noexcept { return row_; }
  /// Returns the column (-1 for an invalid index).
  int column() const noexcept { return column_; }
  /// Returns the id the model gave this index.
  std::uint64_t internalId() const noexcept { return id_; }
  /// Returns the id as a pointer, for models that store pointers in their indexes.
  void* internalPointer() const noexcept {
    return reinterpret_cast<void*>(static_cast<std::uintptr_t>(id_));
  }
  /// Whether the index belongs to a model.
  bool isValid() const noexcept { return model_ != nullptr; }
  /// Returns the model the index belongs to (null for an invalid index).
  const WAbstractItemModel* model() const noexcept { return model_; }

  /// Returns the index of the parent cell (invalid for a top-level cell or an invalid index).
  WModelIndex parent() const;
  /// Returns the child cell at (row, column) of this cell (invalid when there is none, or when
  /// this index is invalid).
  WModelIndex child(int row, int column) const;
  /// Returns the cell's data under role (empty for an invalid index).
  cpp17::any data(ItemDataRole role = ItemDataRole::Display) const;
  /// Returns the cell's flags (none for an invalid index).
  WFlags<ItemFlag> flags() const;
  /// Returns how many parents the cell has (0 for a top-level cell).
  int depth() const;

  /// Whether both indexes address the same cell of the same model.
  bool operator==(const WModelIndex& other) const noexcept {
    return model_ == other.model_ && row_ == other.row_ && column_ == other.column_ &&
           id_ == other.id_;
  }
  /// Whether the indexes differ.
  bool operator!=(const WModelIndex& other) const noexcept { return !(*this == other); }
  /// Orders cells as a tree table shows them: an invalid index first, a row's cells left to
  /// right before the rows under it, rows top to bottom; indexes of different models by model.
  bool operator<(const WModelIndex& other) const;

  /// Whether ancestor is a strict ancestor of index (an invalid ancestor is every valid
  /// index's).
  static bool isAncestor(const WModelIndex& index, const WModelIndex& ancestor);

 private:
  friend class WAbstractItemModel;
  WModelIndex(int row, int column, const WAbstractItemModel* model, std::uint64_t id) noexcept
      : model_(model), row_(row), column_(column), id_(id) {}

  const WAbstractItemModel* model_ = nullptr;
  int row_ = -1;
  int column_ = -1;
  std::uint64_t id_ = 0;
};

/// An ordered set of indexes (a selection).
using WModelIndexSet = std::set<WModelIndex>;
/// A list of indexes.
using WModelIndexList = std::vector<WModelIndex>;

}  // namespace Wt
