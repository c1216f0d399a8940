#pragma once

#include <Wt/WAbstractListModel.h>
#include <Wt/WString.h>

#include <memory>
#include <vector>

namespace Wt {

/// A list model of strings: each row shows (and edits) one string; other roles are kept per
/// row as they are set.
class WStringListModel : public WAbstractListModel {
 public:
  /// Creates an empty model.
  WStringListModel();
  /// Creates a model of the given strings, in order.
  explicit WStringListModel(const std::vector<WString>& strings);
  /// Destroys the model.
  ~WStringListModel() override;

  /// Replaces every string (the model is reset).
  void setStringList(const std::vector<WString>& strings);
  /// Inserts a string before row (row equal to the row count appends).
  void insertString(int row, const WString& string);
  /// Appends a string.
  void addString(const WString& string);
  /// Returns the strings in row order.
  const std::vector<WString>& stringList() const { return strings_; }

  /// Returns the row count at the top level, 0 under a cell.
  int rowCount(const WModelIndex& parent = WModelIndex()) const override;
  /// Returns the string under Display and Edit, and what was set under other roles.
  cpp17::any data(const WModelIndex& index,
                  ItemDataRole role = ItemDataRole::Display) const override;
  /// Sets the string (Display or Edit) or another role's data of a row.
  bool setData(const WModelIndex& index, const cpp17::any& value,
               ItemDataRole role = ItemDataRole::Edit) override;
  /// Returns Selectable and Editable for a row of this model, nothing otherwise.
  WFlags<ItemFlag> flags(const WModelIndex& index) const override;
  /// Inserts count empty strings before row; false when out of range.
  bool insertRows(int row, int count, const WModelIndex& parent = WModelIndex()) override;
  /// Removes count rows from row; false when out of range.
  bool removeRows(int row, int count, const WModelIndex& parent = WModelIndex()) override;
  /// Sorts the strings (stably; only column 0 exists), with a layout change.
  void sort(int column, SortOrder order = SortOrder::Ascending) override;

 private:
  std::vector<WString> strings_;
  // Data under roles other than Display and Edit, one map per row; null until first set.
  std::unique_ptr<std::vector<DataMap>> otherData_;
};

}  // namespace Wt
