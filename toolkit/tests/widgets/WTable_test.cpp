// WTable: structure, spans, headers, limits, and the changes that reach the page.
#include <Wt/WException.h>
#include <Wt/WTable.h>
#include <Wt/WText.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "WidgetTestSupport.h"

using namespace Wt;
using widgettest::changes;
using widgettest::html;
using widgettest::make;

namespace {

// The search resumes one character after each match's start, so overlapping matches count: "aa"
// occurs twice in "aaa".
std::size_t count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// Joins the changes with newlines for readable failure messages.
std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\n";
  return out;
}

TEST(WTable, ElementAtGrowsTheTable) {
  WTable table;
  // Asking for (2, 1) in an empty table creates rows 0 to 2 and columns 0 to 1, giving 3 by 2.
  // Asking again returns the same cell.
  WTableCell* cell = table.elementAt(2, 1);
  EXPECT_EQ(3, table.rowCount());
  EXPECT_EQ(2, table.columnCount());
  EXPECT_EQ(2, cell->row());
  EXPECT_EQ(1, cell->column());
  EXPECT_EQ(&table, cell->table());
  EXPECT_EQ(cell, table.elementAt(2, 1));
}

TEST(WTable, RefusesIndexesOutOfRange) {
  struct Row {
    const char* row;
    int r, c;
  };
  const Row rows[] = {
      {"negative row", -1, 0},
      {"negative column", 0, -1},
      {"too many rows", WTable::kMaxRows, 0},
      {"too many columns", 0, WTable::kMaxColumns},
      {"too many cells", 5000, 500},
  };
  // Each refused elementAt must throw and leave the table with no rows, so a failing call grows
  // nothing.
  for (const Row& row : rows) {
    WTable table;
    EXPECT_THROW(table.elementAt(row.r, row.c), WException) << row.row;
    EXPECT_EQ(0, table.rowCount()) << row.row;
  }
  WTable table;
  // Row 1 is past the end of an empty table, and column -1 is negative; both throw. Removing from
  // an empty table returns null instead.
  EXPECT_THROW(table.insertRow(1), WException);
  EXPECT_THROW(table.insertColumn(-1), WException);
  EXPECT_EQ(nullptr, table.removeRow(0));
  EXPECT_EQ(nullptr, table.removeColumn(0));
}

TEST(WTable, RemovedRowsKeepTheirCellsAndComeBack) {
  WTable table;
  table.elementAt(1, 1)->addNew<WText>("kept");
  // removeRow hands back the row with its cells and their contents. A detached row reports -1 and
  // no table, and so do its cells.
  std::unique_ptr<WTableRow> row = table.removeRow(1);
  ASSERT_TRUE(row);
  EXPECT_EQ(-1, row->rowNum());
  EXPECT_EQ(nullptr, row->table());
  WTableCell* cell = row->elementAt(1);
  ASSERT_NE(nullptr, cell);
  EXPECT_EQ(-1, cell->row());
  EXPECT_EQ(-1, cell->column());
  EXPECT_EQ(1, cell->count());
  EXPECT_EQ(nullptr, row->elementAt(2));  // a row in no table does not grow

  // Gives the table three columns before the two-cell row returns. Once inserted at 0, the row's
  // cells take the indexes of their new place, up to column 2.
  table.insertColumn(2);
  WTableRow* back = table.insertRow(0, std::move(row));
  EXPECT_EQ(0, back->rowNum());
  EXPECT_EQ(cell, table.elementAt(0, 1));
  EXPECT_EQ(3, static_cast<int>(table.elementAt(0, 2)->column() + 1));
}

TEST(WTable, ColumnsInsertAndRemoveACellPerRow) {
  WTable table;
  table.elementAt(1, 1)->addNew<WText>("b");
  // Inserting column 0 shifts every cell right: the table goes from 2 to 3 columns, and the text
  // at (1, 1) now lives at (1, 2).
  WTableColumn* first = table.insertColumn(0);
  EXPECT_EQ(3, table.columnCount());
  EXPECT_EQ(0, first->columnNum());
  EXPECT_EQ(2, table.elementAt(1, 2)->column());
  EXPECT_EQ(1, table.elementAt(1, 2)->count());
  // Removing column 2 takes that cell and its text with it. The detached column reports -1, and
  // (1, 1) is the empty cell that was shifted over.
  std::unique_ptr<WTableColumn> removed = table.removeColumn(2);
  EXPECT_EQ(-1, removed->columnNum());
  EXPECT_EQ(0, table.elementAt(1, 1)->count());
}

TEST(WTable, RendersSpansAndHeaders) {
  auto table = make<WTable>("t");
  // Makes a 3 by 3 table. The 2 by 2 span at (0, 0) covers (0, 1), (1, 0) and (1, 1), and
  // setHeaderCount(1, Vertical) writes column 0 as th.
  table->elementAt(2, 2);
  table->elementAt(0, 0)->setRowSpan(2);
  table->elementAt(0, 0)->setColumnSpan(2);
  table->setHeaderCount(1, Orientation::Vertical);
  const std::string page = html(*table);
  EXPECT_EQ(0u, page.find("<table id=\"t\" data-wt><tbody"));
  EXPECT_EQ(3u, count(page, "<tr "));
  // Nine cells, less the three the span covers.
  EXPECT_EQ(6u, count(page, "<td ") + count(page, "<th "));
  EXPECT_NE(page.find("rowspan=\"2\" colspan=\"2\""), std::string::npos) << page;
  EXPECT_EQ(2u, count(page, "<th "));  // column 0 of rows 0 and 2 (row 1's is covered)
}

TEST(WTable, ChangesAreTheRowOrCellThatChanged) {
  struct Row {
    const char* row;
    std::function<void(WTable&)> edit;
    std::vector<std::string> kinds;  // the change kinds, in order
  };
  const std::vector<Row> rows = {
      {"a cell's widget", [](WTable& t) { t.elementAt(1, 1)->addNew<WText>("x"); }, {"Insert"}},
      {"an inserted row", [](WTable& t) { t.insertRow(1); }, {"Insert"}},
      {"a removed row", [](WTable& t) { t.removeRow(1); }, {"Remove"}},
      // Row 2's spanning cell goes with the column: the cell it covered comes back.
      {"a removed column",
       [](WTable& t) { t.removeColumn(0); },
       {"Remove", "Remove", "Remove", "Insert"}},
      {"a span covering a cell",
       [](WTable& t) { t.elementAt(0, 0)->setColumnSpan(2); },
       {"Remove", "SetAttribute"}},
      {"a span let go",
       [](WTable& t) { t.elementAt(2, 0)->setColumnSpan(1); },
       {"Insert", "RemoveAttribute"}},
  };
  for (const Row& row : rows) {
    // The starting table for every row is 3 rows by 2 columns, with row 2's cell 0 spanning both
    // columns and covering (2, 1).
    auto table = make<WTable>("t");
    table->elementAt(2, 1);
    table->elementAt(2, 0)->setColumnSpan(2);
    // Renders once, so changes() counts only what the row's edit sends.
    html(*table);
    row.edit(*table);
    const std::vector<std::string> sent = changes(*table);
    ASSERT_EQ(row.kinds.size(), sent.size()) << row.row << "\n" << joined(sent);
    // Each change must start with its expected kind, checked in order.
    for (std::size_t i = 0; i < sent.size(); ++i)
      EXPECT_EQ(0u, sent[i].find(row.kinds[i])) << row.row << "\n" << joined(sent);
  }
}

TEST(WTable, ClearEmptiesTheTable) {
  WTable table;
  // elementAt(3, 3) grows the table to 4 by 4, and clear brings it back to 0 by 0.
  table.elementAt(3, 3);
  table.clear();
  EXPECT_EQ(0, table.rowCount());
  EXPECT_EQ(0, table.columnCount());
}

}  // namespace
