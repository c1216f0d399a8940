// Wt::WTableCell: a cell of a WTable, a container for the cell's widgets.
#pragma once

#include <Wt/WContainerWidget.h>

namespace Wt {

class WTable;
class WTableRow;

namespace detail {
class TableRowWidget;
}

/// A cell of a WTable (a <td>, or a <th> in a header row or column). The table makes and
/// owns its cells; a cell spans rowSpan() rows and columnSpan() columns, and the cells it
/// covers are not shown.
class WTableCell : public WContainerWidget {
 public:
  /// Creates a cell that belongs to no row yet.
  WTableCell();
  /// Destroys the cell and its widgets.
  ~WTableCell() override;

  /// Sets the number of rows the cell spans (at least 1).
  void setRowSpan(int rowSpan);
  /// Returns the number of rows the cell spans.
  int rowSpan() const { return rowSpan_; }
  /// Sets the number of columns the cell spans (at least 1).
  void setColumnSpan(int columnSpan);
  /// Returns the number of columns the cell spans.
  int columnSpan() const { return columnSpan_; }

  /// Returns the cell's row index, or -1 when its row is in no table.
  int row() const;
  /// Returns the cell's column index, or -1 when its row is in no table.
  int column() const;

  /// Returns the cell's row, or null.
  WTableRow* tableRow() const { return row_; }
  /// Returns the cell's table, or null.
  WTable* table() const;

  /// Whether another cell's span covers this one (so it is not shown).
  bool isOverSpanned() const { return covered_; }

 protected:
  /// Renders <td> or <th>, with rowspan and colspan.
  void createDomElement(dom::DomElement& element) override;

 private:
  friend class WTable;
  friend class WTableRow;
  friend class detail::TableRowWidget;

  WTableRow* row_ = nullptr;
  int rowSpan_ = 1;
  int columnSpan_ = 1;
  bool covered_ = false;
  bool header_ = false;

  void setHeader(bool header);
};

}  // namespace Wt
