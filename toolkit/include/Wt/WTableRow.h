// Wt::WTableRow: a row of a WTable, which owns the row's cells.
#pragma once

#include <Wt/WObject.h>

#include <memory>

namespace Wt {

class WTable;
class WTableCell;

namespace detail {
class TableRowWidget;
class TableSectionWidget;
}  // namespace detail

/// A row of a WTable. The table makes its rows (observers of a row learn when the table
/// destroys it); a row it gives up (WTable::removeRow()) keeps its cells, and their
/// widgets, until it is destroyed or inserted again.
class WTableRow : public WObject {
 public:
  /// Creates a row that belongs to no table, without cells.
  WTableRow();
  /// Destroys the row, its cells and their widgets.
  ~WTableRow() override;
  WTableRow(const WTableRow&) = delete;
  WTableRow& operator=(const WTableRow&) = delete;

  /// Returns the table, or null.
  WTable* table() const { return table_; }
  /// Returns the cell in column, growing the table as WTable::elementAt() does; a row in no
  /// table has only the cells it kept (null for any other column).
  WTableCell* elementAt(int column);
  /// Returns the row's index in its table, or -1 when it is in no table.
  int rowNum() const;

 private:
  friend class WTable;
  friend class WTableCell;
  friend class detail::TableSectionWidget;

  WTable* table_ = nullptr;
  std::unique_ptr<detail::TableRowWidget> element_;  // the <tr>; it owns the cells
};

}  // namespace Wt
