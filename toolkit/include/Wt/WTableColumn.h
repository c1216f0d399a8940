// Wt::WTableColumn: a column of a WTable.
#pragma once

#include <Wt/WObject.h>

namespace Wt {

class WTable;

/// A column of a WTable (the cells are the rows').
class WTableColumn : public WObject {
 public:
  /// Creates a column that belongs to no table.
  WTableColumn();
  /// Destroys the column.
  ~WTableColumn() override;
  WTableColumn(const WTableColumn&) = delete;
  WTableColumn& operator=(const WTableColumn&) = delete;

  /// Returns the table, or null.
  WTable* table() const { return table_; }
  /// Returns the column's index in its table, or -1 when it is in no table.
  int columnNum() const;

 private:
  friend class WTable;
  WTable* table_ = nullptr;
};

}  // namespace Wt
