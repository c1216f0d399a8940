// Wt::WTable: an HTML table of cells that hold widgets.
#pragma once

#include <Wt/WGlobal.h>
#include <Wt/WInteractWidget.h>
#include <Wt/WTableCell.h>
#include <Wt/WTableColumn.h>
#include <Wt/WTableRow.h>

#include <memory>
#include <vector>

namespace Wt {

namespace detail {
class TableSectionWidget;
}

/// A table (<table><tbody><tr><td>) whose cells are containers. elementAt() grows the table
/// to reach a cell; rows and columns are inserted and removed as they are, and the page gets
/// that row or cell as the change.
///
/// Indexes are checked: a negative one, or one that would grow the table past kMaxRows rows,
/// kMaxColumns columns or kMaxCells cells, throws WException.
class WTable : public WInteractWidget {
 public:
  /// The most rows a table grows to.
  static constexpr int kMaxRows = 100000;
  /// The most columns a table grows to.
  static constexpr int kMaxColumns = 1000;
  /// The most cells a table grows to.
  static constexpr long long kMaxCells = 1000000;

  /// Creates an empty table.
  WTable();
  /// Destroys the table and everything in it.
  ~WTable() override;

  /// Returns the cell at row and column, adding rows and columns to reach it.
  WTableCell* elementAt(int row, int column);
  /// Returns the row at index, adding rows to reach it.
  WTableRow* rowAt(int row);
  /// Returns the column at index, adding columns to reach it.
  WTableColumn* columnAt(int column);

  /// Returns the number of rows.
  int rowCount() const { return static_cast<int>(rows_.size()); }
  /// Returns the number of columns.
  int columnCount() const { return static_cast<int>(columns_.size()); }

  /// Inserts a row before index row (0 ... rowCount()): tableRow (a row removed before, its
  /// cells fitted to the columns), or a new row with a cell per column.
  virtual WTableRow* insertRow(int row, std::unique_ptr<WTableRow> tableRow = nullptr);
  /// Removes the row at index and hands it back with its cells; null when out of range.
  virtual std::unique_ptr<WTableRow> removeRow(int row);
  /// Inserts a column before index column (0 ... columnCount()), with a cell in every row.
  virtual WTableColumn* insertColumn(int column,
                                     std::unique_ptr<WTableColumn> tableColumn = nullptr);
  /// Removes the column at index, destroying its cells; null when out of range.
  virtual std::unique_ptr<WTableColumn> removeColumn(int column);
  /// Removes and destroys every row and column.
  virtual void clear();

  /// Sets how many of the first rows (Horizontal) or columns (Vertical) are headers (<th>).
  void setHeaderCount(int count, Orientation orientation = Orientation::Horizontal);
  /// Returns how many of the first rows or columns are headers.
  int headerCount(Orientation orientation = Orientation::Horizontal) const;

  /// Returns the rows' cells.
  std::vector<WWidget*> children() const override;

 protected:
  /// Renders <table>.
  void createDomElement(dom::DomElement& element) override;
  /// The table body.
  int domChildCount() const override { return 1; }
  /// The table body.
  WWidget* domChild(int index) const override;

 private:
  friend class WTableRow;
  friend class WTableColumn;
  friend class WTableCell;
  friend class detail::TableSectionWidget;

  std::vector<std::unique_ptr<WTableRow>> rows_;
  std::vector<std::unique_ptr<WTableColumn>> columns_;
  std::unique_ptr<detail::TableSectionWidget> body_;
  int headerRows_ = 0;
  int headerColumns_ = 0;
  int spanning_ = 0;  // cells that span more than one row or column, as last counted

  void grow(int rows, int columns);
  void updateCells();
  // Whether a change of rows or columns can change which cells are covered or headers.
  bool cellsDependOnPlace() const { return spanning_ > 0 || headerRows_ || headerColumns_; }
};

}  // namespace Wt
