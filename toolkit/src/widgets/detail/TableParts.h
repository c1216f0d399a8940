// The elements of a WTable between the table and its cells: the <tbody> and each row's <tr>.
// They are widgets so that the renderer sends an inserted or removed row, or cell, as that
// one change.
#pragma once

#include <Wt/WTable.h>
#include <Wt/WWebWidget.h>

#include <memory>
#include <vector>

namespace Wt::detail {

/// A row's <tr>: it owns the row's cells and shows those no span covers.
class TableRowWidget : public WWebWidget {
 public:
  explicit TableRowWidget(WTableRow* row) : row_(row) {}
  ~TableRowWidget() override;

  /// The row's cells, one per column of the table.
  std::vector<std::unique_ptr<WTableCell>> cells;

  /// Inserts a cell before index.
  WTableCell* insertCell(std::size_t index, std::unique_ptr<WTableCell> cell);
  /// Removes and destroys the cell at index.
  void removeCell(std::size_t index);
  /// Takes a cell that a span now covers off the page, or brings one back.
  void setCovered(WTableCell& cell, bool covered);

  std::vector<WWidget*> children() const override;

 protected:
  void createDomElement(dom::DomElement& element) override;
  int domChildCount() const override;
  WWidget* domChild(int index) const override;
  void childDestroyed(WWidget* child) override;

 private:
  WTableRow* row_;
};

/// The table's <tbody>: the rows' <tr>s, in order.
class TableSectionWidget : public WWebWidget {
 public:
  explicit TableSectionWidget(WTable* table) : table_(table) {}
  ~TableSectionWidget() override;

  /// Makes a row's <tr> a child (the row is in the table's list already).
  void adopt(TableRowWidget& row) { widgetAdded(&row); }
  /// Lets go of a row's <tr> (the row is leaving the table's list).
  void release(TableRowWidget& row) { widgetRemoved(&row); }

  std::vector<WWidget*> children() const override;

 protected:
  void createDomElement(dom::DomElement& element) override;
  int domChildCount() const override;
  WWidget* domChild(int index) const override;

 private:
  WTable* table_;
};

}  // namespace Wt::detail
