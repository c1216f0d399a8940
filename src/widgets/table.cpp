// register_table: WTableCell, WTableRow, WTableColumn and WTable. Cells, rows and columns
// are the table's; a removed row or column is handed back to Python.
#include <Wt/WTable.h>

#include <string>

#include "core/ownership.h"
#include "core/properties.h"
#include "module/registration.h"

namespace korvel {

namespace {

using Wt::WTable;
using Wt::WTableCell;
using Wt::WTableColumn;
using Wt::WTableRow;

// Raises IndexError unless 0 <= index < limit.
void check_index(const char *what, int index, long long limit) {
  // For example, insert_row on a three-row table passes a limit of 4, so indices 0 to 3 pass and 4
  // or -1 raise. The message names the caller, as in "element_at: index -1 is out of range".
  if (index < 0 || index >= limit)
    throw nb::index_error(
        (std::string(what) + ": index " + std::to_string(index) + " is out of range").c_str());
}

// Raises IndexError unless reaching row and column keeps the table within its limits.
void check_growth(const WTable &table, int row, int column) {
  // Each coordinate is checked on its own before the product below is formed.
  check_index("element_at", row, WTable::kMaxRows);
  check_index("element_at", column, WTable::kMaxColumns);
  // Reaching the cell grows the table, so each extent is the larger of requested and current. For
  // example, a 2x3 table asked for (4, 1) would become 5 rows by 3 columns, or 15 cells.
  const long long rows = std::max(row + 1, table.rowCount());
  const long long columns = std::max(column + 1, table.columnCount());
  // rows and columns are long long, so their product is formed in that type before it is compared
  // with kMaxCells.
  if (rows * columns > WTable::kMaxCells)
    throw nb::index_error(("element_at: a table of " + std::to_string(rows) + " rows and " +
                           std::to_string(columns) + " columns is too large")
                              .c_str());
}

void register_cell(nb::module_ &m) {
  nb::class_<WTableCell, Wt::WContainerWidget> cls(m, "WTableCell");
  value_property_ro<int>(cls, "row", &WTableCell::row);
  value_property_ro<int>(cls, "column", &WTableCell::column);
  value_property<int>(cls, "row_span", &WTableCell::rowSpan, &WTableCell::setRowSpan);
  value_property<int>(cls, "column_span", &WTableCell::columnSpan, &WTableCell::setColumnSpan);
}

void register_row(nb::module_ &m) {
  // No Python base, as documented. The toolkit row is still a WObject, so a handle to a row
  // the table destroyed (clear()) becomes unusable instead of reaching freed memory.
  nb::class_<WTableRow> cls(m, "WTableRow");
  value_property_ro<int>(cls, "row_num", &WTableRow::rowNum);
  cls.def(
      "element_at",
      [](WTableRow &row, int column) {
        // A row still inside a table is checked like WTable.element_at, using its own row number.
        // A row without a table can only return a cell it already has. For a missing cell,
        // check_index gets a limit of 0, which every index fails, so IndexError is raised.
        if (WTable *table = row.table())
          check_growth(*table, row.rowNum(), column);
        else if (!row.elementAt(column))
          check_index("element_at", column, 0);
        // reference_internal keeps the row's Python object alive while the returned cell is
        // referenced.
        return row.elementAt(column);
      },
      nb::arg("column"), nb::rv_policy::reference_internal);
}

void register_column(nb::module_ &m) {
  nb::class_<WTableColumn> cls(m, "WTableColumn");
  value_property_ro<int>(cls, "column_num", &WTableColumn::columnNum);
}

void register_table_class(nb::module_ &m) {
  // WTable's Python base is WInteractWidget, so it inherits the click and key signals bound there.
  nb::class_<WTable, Wt::WInteractWidget> cls(m, "WTable");
  cls.def(widget_new<WTable>())
      .def(
          "element_at",
          [](WTable &t, int row, int column) {
            // The check runs before elementAt because elementAt grows the table to reach the cell.
            check_growth(t, row, column);
            return t.elementAt(row, column);
          },
          nb::arg("row"), nb::arg("column"), nb::rv_policy::reference_internal);
  value_property_ro<int>(cls, "row_count", &WTable::rowCount);
  value_property_ro<int>(cls, "column_count", &WTable::columnCount);
  // remove_row and remove_column pass the detached row or column to hand_back, which gives it back
  // to Python; nb::sig spells out the Python return types.
  cls.def("clear", [](WTable &t) { t.clear(); })
      .def(
          "remove_row", [](WTable &t, int row) { return hand_back(t.removeRow(row)); },
          nb::arg("row"), nb::sig("def remove_row(self, row: int) -> WTableRow"))
      .def(
          "remove_column", [](WTable &t, int column) { return hand_back(t.removeColumn(column)); },
          nb::arg("column"), nb::sig("def remove_column(self, column: int) -> WTableColumn"))
      .def(
          "insert_row",
          [](WTable &t, int row) {
            // The limit is one past the row count, so an index equal to row_count appends a row at
            // the end.
            check_index("insert_row", row, t.rowCount() + 1);
            return t.insertRow(row);
          },
          nb::arg("row"), nb::rv_policy::reference_internal)
      .def(
          "insert_column",
          [](WTable &t, int column) {
            // As in insert_row, column_count itself is accepted and appends a column.
            check_index("insert_column", column, t.columnCount() + 1);
            return t.insertColumn(column);
          },
          nb::arg("column"), nb::rv_policy::reference_internal);
}

}  // namespace

void register_table(nb::module_ &m) {
  register_cell(m);
  register_row(m);
  register_column(m);
  register_table_class(m);
}

}  // namespace korvel
