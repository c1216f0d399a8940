// WTable, WTableRow, WTableColumn, WTableCell and the <tbody> and <tr> between them.
#include <Wt/WException.h>
#include <Wt/WTable.h>
#include <Wt/WTheme.h>

#include <algorithm>
#include <string>

#include "core/detail/number.h"
#include "dom/DomElement.h"
#include "widgets/detail/Renderer.h"
#include "widgets/detail/TableParts.h"

namespace Wt {

namespace detail {

// --- the <tr> --------------------------------------------------------------------------------

TableRowWidget::~TableRowWidget() {
  // Each cell is unparented and loses its row_ before any is destroyed, so a dying cell is no
  // longer tied to this row.
  for (const auto& cell : cells) {
    clearParent(cell.get());
    cell->row_ = nullptr;
  }
  // The cells are moved out first, so cells is already empty while they are destroyed and
  // children() lists none of them.
  std::vector<std::unique_ptr<WTableCell>> doomed = std::move(cells);
  cells.clear();
  doomed.clear();
}

WTableCell* TableRowWidget::insertCell(std::size_t index, std::unique_ptr<WTableCell> cell) {
  WTableCell* added = cell.get();
  // row_ is set before widgetAdded(), so the cell knows its row when it is announced.
  added->row_ = row_;
  cells.insert(cells.begin() + static_cast<std::ptrdiff_t>(index), std::move(cell));
  widgetAdded(added);
  return added;
}

void TableRowWidget::removeCell(std::size_t index) {
  // The cell leaves the list before widgetRemoved() and loses its row_ before it is destroyed.
  std::unique_ptr<WTableCell> cell = std::move(cells[index]);
  cells.erase(cells.begin() + static_cast<std::ptrdiff_t>(index));
  widgetRemoved(cell.get());
  cell->row_ = nullptr;
  cell.reset();
}

void TableRowWidget::setCovered(WTableCell& cell, bool covered) {
  if (cell.covered_ == covered) return;
  // domChildCount() skips covered cells: the page loses the cell first, then the list.
  if (covered) detail::Renderer::childLeft(*this, cell);
  cell.covered_ = covered;
  if (!covered) repaint();  // the renderer inserts the cell, which it has not rendered
}

std::vector<WWidget*> TableRowWidget::children() const {
  std::vector<WWidget*> result;
  for (const auto& cell : cells) result.push_back(cell.get());
  return result;
}

void TableRowWidget::createDomElement(dom::DomElement& element) {
  WWebWidget::createDomElement(element);
  element.setTag("tr");
}

// Covered cells are not rendered, so DOM positions count only the uncovered cells.
int TableRowWidget::domChildCount() const {
  return static_cast<int>(
      std::count_if(cells.begin(), cells.end(), [](const auto& cell) { return !cell->covered_; }));
}

// For cells A (covered), B, C, domChild(0) is B and domChild(1) is C; an index past the uncovered
// cells gives null.
WWidget* TableRowWidget::domChild(int index) const {
  for (const auto& cell : cells)
    if (!cell->covered_ && index-- == 0) return cell.get();
  return nullptr;
}

void TableRowWidget::childDestroyed(WWidget* child) {
  // A cell is the table's: deleting one leaves an empty cell in its place.
  for (auto& cell : cells) {
    if (cell.get() != child) continue;
    (void)cell.release();  // it is being destroyed already
    widgetRemoved(child);
    // A fresh cell keeps every row at columns_.size() cells, which elementAt() and
    // WTable::updateCells() index without range checks.
    cell = std::make_unique<WTableCell>();
    WTableCell* fresh = cell.get();
    fresh->row_ = row_;
    widgetAdded(fresh);
    return;
  }
}

// --- the <tbody> -----------------------------------------------------------------------------

TableSectionWidget::~TableSectionWidget() = default;

std::vector<WWidget*> TableSectionWidget::children() const {
  std::vector<WWidget*> result;
  // One <tr> per row, in table order.
  for (const auto& row : table_->rows_) result.push_back(row->element_.get());
  return result;
}

void TableSectionWidget::createDomElement(dom::DomElement& element) {
  WWebWidget::createDomElement(element);
  element.setTag("tbody");
}

int TableSectionWidget::domChildCount() const { return table_->rowCount(); }

WWidget* TableSectionWidget::domChild(int index) const {
  // rows_ is indexed without a range check: index must be below rowCount().
  return table_->rows_[static_cast<std::size_t>(index)]->element_.get();
}

}  // namespace detail

// --- WTableCell ------------------------------------------------------------------------------

WTableCell::WTableCell() = default;

WTableCell::~WTableCell() = default;

void WTableCell::setRowSpan(int rowSpan) {
  // Spans below 1 become 1; an unchanged span does nothing, and a changed one makes the table
  // recompute which cells it covers.
  rowSpan = std::max(rowSpan, 1);
  if (rowSpan == rowSpan_) return;
  rowSpan_ = rowSpan;
  repaint();
  if (WTable* t = table()) t->updateCells();
}

void WTableCell::setColumnSpan(int columnSpan) {
  columnSpan = std::max(columnSpan, 1);
  if (columnSpan == columnSpan_) return;
  columnSpan_ = columnSpan;
  repaint();
  if (WTable* t = table()) t->updateCells();
}

// -1 for a cell in no row, or in a row that has no table.
int WTableCell::row() const { return row_ ? row_->rowNum() : -1; }

int WTableCell::column() const {
  // A cell in a detached row still has no column.
  if (!row_ || !row_->table_) return -1;
  const auto& cells = row_->element_->cells;
  for (std::size_t i = 0; i < cells.size(); ++i)
    if (cells[i].get() == this) return static_cast<int>(i);
  return -1;
}

WTable* WTableCell::table() const { return row_ ? row_->table_ : nullptr; }

void WTableCell::setHeader(bool header) {
  if (header == header_) return;
  header_ = header;
  repaint();
}

void WTableCell::createDomElement(dom::DomElement& element) {
  WContainerWidget::createDomElement(element);
  element.setTag(header_ ? "th" : "td");
  // The attributes are written only for spans above 1, the default.
  if (rowSpan_ > 1) element.setAttribute("rowspan", detail::formatInt(rowSpan_));
  if (columnSpan_ > 1) element.setAttribute("colspan", detail::formatInt(columnSpan_));
}

// --- WTableRow and WTableColumn --------------------------------------------------------------

WTableRow::WTableRow() : element_(std::make_unique<detail::TableRowWidget>(this)) {}

WTableRow::~WTableRow() = default;

WTableCell* WTableRow::elementAt(int column) {
  // A row in a table goes through WTable::elementAt(), which grows the table to fit; a detached
  // row gives null outside its own cells.
  if (table_) return table_->elementAt(rowNum(), column);
  if (column < 0 || column >= static_cast<int>(element_->cells.size())) return nullptr;
  return element_->cells[static_cast<std::size_t>(column)].get();
}

int WTableRow::rowNum() const {
  if (!table_) return -1;
  for (std::size_t i = 0; i < table_->rows_.size(); ++i)
    if (table_->rows_[i].get() == this) return static_cast<int>(i);
  return -1;
}

WTableColumn::WTableColumn() = default;

WTableColumn::~WTableColumn() = default;

int WTableColumn::columnNum() const {
  if (!table_) return -1;
  for (std::size_t i = 0; i < table_->columns_.size(); ++i)
    if (table_->columns_[i].get() == this) return static_cast<int>(i);
  return -1;
}

// --- WTable ----------------------------------------------------------------------------------

WTable::WTable() : body_(std::make_unique<detail::TableSectionWidget>(this)) {
  widgetAdded(body_.get());
  setThemeRole(TableRole);
}

WTable::~WTable() {
  // The body is unparented and the rows are moved out and detached before any is destroyed; the
  // rows go first, the body last.
  clearParent(body_.get());
  // The rows go before the body that lists them.
  std::vector<std::unique_ptr<WTableRow>> doomed = std::move(rows_);
  rows_.clear();
  for (const auto& row : doomed) {
    clearParent(row->element_.get());
    row->table_ = nullptr;
  }
  doomed.clear();
  body_.reset();
}

void WTable::grow(int rows, int columns) {
  // Limits are checked before anything grows, with long long so the product cannot overflow: a 10
  // by 10 table asked to grow(1000, 5) checks 1000 * 10 against kMaxCells. Columns are added
  // before rows, so each new row is created at the final width.
  if (rows < 0 || columns < 0 || rows > kMaxRows || columns > kMaxColumns ||
      static_cast<long long>(std::max(rows, rowCount())) * std::max(columns, columnCount()) >
          kMaxCells)
    throw WException("WTable: a table of " + std::to_string(rows) + " rows and " +
                     std::to_string(columns) + " columns is out of range");
  while (columnCount() < columns) insertColumn(columnCount());
  while (rowCount() < rows) insertRow(rowCount());
}

WTableCell* WTable::elementAt(int row, int column) {
  if (row < 0 || column < 0) throw WException("WTable::elementAt: negative index");
  // Grows the table so the cell exists and never shrinks it: elementAt(2, 3) on an empty table
  // leaves 3 rows of 4 columns.
  grow(std::max(row + 1, rowCount()), std::max(column + 1, columnCount()));
  return rows_[static_cast<std::size_t>(row)]
      ->element_->cells[static_cast<std::size_t>(column)]
      .get();
}

WTableRow* WTable::rowAt(int row) {
  if (row < 0) throw WException("WTable::rowAt: negative index");
  // The column count is kept, so a table with no columns gets rows with no cells.
  grow(std::max(row + 1, rowCount()), columnCount());
  return rows_[static_cast<std::size_t>(row)].get();
}

WTableColumn* WTable::columnAt(int column) {
  if (column < 0) throw WException("WTable::columnAt: negative index");
  grow(rowCount(), std::max(column + 1, columnCount()));
  return columns_[static_cast<std::size_t>(column)].get();
}

WTableRow* WTable::insertRow(int row, std::unique_ptr<WTableRow> tableRow) {
  if (row < 0 || row > rowCount()) throw WException("WTable::insertRow: index out of range");
  // A row that already belongs to a table is refused.
  if (tableRow && tableRow->table_) throw WException("WTable::insertRow: the row has a table");
  if (rowCount() >= kMaxRows || static_cast<long long>(rowCount() + 1) * columnCount() > kMaxCells)
    throw WException("WTable::insertRow: the table is full");
  if (!tableRow) tableRow = std::make_unique<WTableRow>();
  // A given row's cells are trimmed from the end or padded with empty cells to the table's column
  // count.
  auto& cells = tableRow->element_->cells;
  while (cells.size() > columns_.size()) tableRow->element_->removeCell(cells.size() - 1);
  while (cells.size() < columns_.size())
    tableRow->element_->insertCell(cells.size(), std::make_unique<WTableCell>());
  // Covering left over from elsewhere is cleared; updateCells() sets it again when needed.
  bool spans = false;
  for (const auto& cell : cells) {
    cell->covered_ = false;
    spans = spans || cell->rowSpan() > 1 || cell->columnSpan() > 1;
  }
  WTableRow* added = tableRow.get();
  added->table_ = this;
  rows_.insert(rows_.begin() + row, std::move(tableRow));
  // Added to rows_ before the body adopts its <tr>, so the body finds the row in the table's
  // order.
  body_->adopt(*added->element_);
  // Growing a plain table row by row stays linear: its cells need no other update.
  if (spans || cellsDependOnPlace()) updateCells();
  return added;
}

std::unique_ptr<WTableRow> WTable::removeRow(int row) {
  // Out of range gives null here, while insertRow() throws.
  if (row < 0 || row >= rowCount()) return nullptr;
  std::unique_ptr<WTableRow> removed = std::move(rows_[static_cast<std::size_t>(row)]);
  rows_.erase(rows_.begin() + row);
  // The <tr> leaves the body and the row loses its table, but the caller gets the row with its
  // cells.
  body_->release(*removed->element_);
  removed->table_ = nullptr;
  if (cellsDependOnPlace()) updateCells();
  return removed;
}

WTableColumn* WTable::insertColumn(int column, std::unique_ptr<WTableColumn> tableColumn) {
  if (column < 0 || column > columnCount())
    throw WException("WTable::insertColumn: index out of range");
  if (tableColumn && tableColumn->table_)
    throw WException("WTable::insertColumn: the column has a table");
  if (columnCount() >= kMaxColumns ||
      static_cast<long long>(columnCount() + 1) * rowCount() > kMaxCells)
    throw WException("WTable::insertColumn: the table is full");
  if (!tableColumn) tableColumn = std::make_unique<WTableColumn>();
  WTableColumn* added = tableColumn.get();
  added->table_ = this;
  columns_.insert(columns_.begin() + column, std::move(tableColumn));
  // Every row gets an empty cell at the same index, keeping each row at columns_.size() cells.
  for (const auto& r : rows_)
    r->element_->insertCell(static_cast<std::size_t>(column), std::make_unique<WTableCell>());
  if (cellsDependOnPlace()) updateCells();
  return added;
}

std::unique_ptr<WTableColumn> WTable::removeColumn(int column) {
  if (column < 0 || column >= columnCount()) return nullptr;
  std::unique_ptr<WTableColumn> removed = std::move(columns_[static_cast<std::size_t>(column)]);
  columns_.erase(columns_.begin() + column);
  // Each row's cell in that column is destroyed; only the WTableColumn is handed back.
  for (const auto& r : rows_) r->element_->removeCell(static_cast<std::size_t>(column));
  removed->table_ = nullptr;
  if (cellsDependOnPlace()) updateCells();
  return removed;
}

void WTable::clear() {
  while (rowCount() > 0) removeRow(rowCount() - 1);
  // The columns are moved out and destroyed when doomed goes out of scope.
  std::vector<std::unique_ptr<WTableColumn>> doomed = std::move(columns_);
  columns_.clear();
}

void WTable::setHeaderCount(int count, Orientation orientation) {
  count = std::max(count, 0);
  (orientation == Orientation::Horizontal ? headerRows_ : headerColumns_) = count;
  // Always recomputes, so every cell's header flag follows the new count.
  updateCells();
}

int WTable::headerCount(Orientation orientation) const {
  return orientation == Orientation::Horizontal ? headerRows_ : headerColumns_;
}

// The first pass marks each cell covered by an earlier cell's span and counts spanning cells in
// spanning_; the second applies the covering and header flags. On a 3 by 3 table, cell (0,0)
// spanning 2 rows and 2 columns covers (0,1), (1,0) and (1,1).
void WTable::updateCells() {
  const std::size_t rows = rows_.size(), columns = columns_.size();
  std::vector<char> covered(rows * columns, 0);
  spanning_ = 0;
  for (std::size_t r = 0; r < rows; ++r)
    for (std::size_t c = 0; c < columns; ++c) {
      const WTableCell& cell = *rows_[r]->element_->cells[c];
      if (cell.rowSpan() > 1 || cell.columnSpan() > 1) ++spanning_;
      // A covered cell's own span covers nothing, though it is still counted in spanning_.
      if (covered[r * columns + c]) continue;
      // Spans are clipped at the table's edge: a rowSpan of 5 in the last row covers nothing
      // below.
      const std::size_t lastRow = std::min(rows, r + static_cast<std::size_t>(cell.rowSpan()));
      const std::size_t lastColumn =
          std::min(columns, c + static_cast<std::size_t>(cell.columnSpan()));
      for (std::size_t rr = r; rr < lastRow; ++rr)
        for (std::size_t cc = c; cc < lastColumn; ++cc)
          if (rr != r || cc != c) covered[rr * columns + cc] = 1;
    }
  for (std::size_t r = 0; r < rows; ++r) {
    detail::TableRowWidget& tr = *rows_[r]->element_;
    for (std::size_t c = 0; c < columns; ++c) {
      WTableCell& cell = *tr.cells[c];
      tr.setCovered(cell, covered[r * columns + c] != 0);
      // A cell is a header when its row is below headerRows_ or its column below headerColumns_.
      cell.setHeader(static_cast<int>(r) < headerRows_ || static_cast<int>(c) < headerColumns_);
    }
  }
}

// The body is the table's only child; rows and cells are reached through it.
std::vector<WWidget*> WTable::children() const { return {body_.get()}; }

void WTable::createDomElement(dom::DomElement& element) {
  WInteractWidget::createDomElement(element);
  element.setTag("table");
}

// The index is ignored: the <tbody> is the only DOM child.
WWidget* WTable::domChild(int) const { return body_.get(); }

}  // namespace Wt
