// Wt::WAbstractItemView: what the table and tree views share: a model shown as rows of
// cells under a header, of which only the rows in and near the viewport are on the page.
#pragma once

#include <Wt/WAbstractItemModel.h>
#include <Wt/WEvent.h>
#include <Wt/WGlobal.h>
#include <Wt/WJavaScript.h>
#include <Wt/WLength.h>
#include <Wt/WModelIndex.h>
#include <Wt/WSignal.h>
#include <Wt/WWebWidget.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace Wt {

namespace detail {
class ItemViewHeader;
class ItemViewBody;
class ItemViewCanvas;
class ItemViewRow;
}  // namespace detail

/// What a click selects.
enum class SelectionBehavior {
  SelectItems = 0,  ///< single cells
  SelectRows = 1,   ///< whole rows
};

/// Where scrollTo() puts the row it scrolls to.
enum class ScrollHint {
  EnsureVisible = 0,     ///< scroll only as far as needed
  PositionAtTop = 1,     ///< the row at the top
  PositionAtBottom = 2,  ///< the row at the bottom
  PositionAtCenter = 3,  ///< the row in the middle
  PositionAtLeft = 4,    ///< the column at the left
  PositionAtRight = 5,   ///< the column at the right
  NoScroll = 6,          ///< do not scroll
};

/// A set of model indexes, in the model's order.
using WModelIndexSet = std::set<WModelIndex>;

/// A view of an item model: a header with a cell per column (click to sort, drag the edge to
/// resize) over the rows of the model under rootIndex(), selectable by click.
///
/// The page holds only a window of rows around the viewport; scrolling asks the server for
/// the rows of the new viewport. The view follows the model's signals, so an edit of the
/// model changes only the rows it touches.
class WAbstractItemView : public WWebWidget {
 public:
  ~WAbstractItemView() override;

  /// Sets the model (null for none); the view shares it.
  virtual void setModel(const std::shared_ptr<WAbstractItemModel>& model);
  /// Returns the model.
  std::shared_ptr<WAbstractItemModel> model() const { return model_; }

  /// Sets the index whose children are the rows (the invalid index for the top level).
  virtual void setRootIndex(const WModelIndex& rootIndex);
  /// Returns the root index.
  const WModelIndex& rootIndex() const { return rootIndex_; }

  /// Sets the column width (a pixel width; auto is the default width).
  virtual void setColumnWidth(int column, const WLength& width);
  /// Returns the column width.
  WLength columnWidth(int column) const;

  /// Sets the height of every row (a pixel height).
  virtual void setRowHeight(const WLength& rowHeight);
  /// Returns the row height.
  const WLength& rowHeight() const { return rowHeight_; }

  /// Sets the header's height (a pixel height).
  virtual void setHeaderHeight(const WLength& height);
  /// Returns the header's height.
  const WLength& headerHeight() const { return headerHeight_; }

  /// Enables or disables sorting by a click on a column's header.
  void setSortingEnabled(bool enabled);
  /// Whether a click on a header sorts.
  bool isSortingEnabled() const { return sortingEnabled_; }
  /// Sorts the model by column (through the model's sort()) and shows the order in the header.
  void sortByColumn(int column, SortOrder order);
  /// Returns the column sorted by, or -1.
  int sortColumn() const { return sortColumn_; }
  /// Returns the order sorted in.
  SortOrder sortOrder() const { return sortOrder_; }

  /// Enables or disables resizing columns by dragging their header's edge.
  void setColumnResizeEnabled(bool enabled);
  /// Whether columns can be resized.
  bool isColumnResizeEnabled() const { return columnResizeEnabled_; }

  /// Sets the selection mode (SelectionMode::None by default); keeps what still fits.
  void setSelectionMode(SelectionMode mode);
  /// Returns the selection mode.
  SelectionMode selectionMode() const { return selectionMode_; }
  /// Sets what a click selects (rows by default).
  void setSelectionBehavior(SelectionBehavior behavior);
  /// Returns what a click selects.
  SelectionBehavior selectionBehavior() const { return selectionBehavior_; }
  /// Returns the selected indexes (column 0 of each row when selecting rows).
  const WModelIndexSet& selectedIndexes() const { return selection_; }
  /// Selects the given indexes alone (as many as the mode allows).
  void setSelectedIndexes(const WModelIndexSet& indexes);
  /// Adds index to the selection (replacing it in single selection).
  void select(const WModelIndex& index);
  /// Whether index is selected (with whole rows selected, any cell of a selected row).
  bool isSelected(const WModelIndex& index) const;
  /// Clears the selection.
  void clearSelection();

  /// Scrolls so that the row of index is in view, as hint says.
  virtual void scrollTo(const WModelIndex& index, ScrollHint hint = ScrollHint::EnsureVisible);

  /// Signal emitted when a cell was clicked.
  Signal<WModelIndex, WMouseEvent>& clicked() { return clicked_; }
  /// Signal emitted when a cell was double-clicked.
  Signal<WModelIndex, WMouseEvent>& doubleClicked() { return doubleClicked_; }
  /// Signal emitted when a mouse button went down over a cell.
  Signal<WModelIndex, WMouseEvent>& mouseWentDown() { return mouseWentDown_; }
  /// Signal emitted when a mouse button went up over a cell.
  Signal<WModelIndex, WMouseEvent>& mouseWentUp() { return mouseWentUp_; }
  /// Signal emitted when the user changed the selection.
  Signal<>& selectionChanged() { return selectionChanged_; }
  /// Signal emitted when the user resized a column.
  Signal<int, WLength>& columnResized() { return columnResized_; }

  /// The rows the page holds, first and count (for tests and the benchmarks).
  int renderedFirstRow() const;
  /// The number of rows the page holds.
  int renderedRowCount() const;
  /// The number of rows the view shows (expanded ones in a tree).
  virtual int viewRowCount() const = 0;

  std::vector<WWidget*> children() const override;

 protected:
  WAbstractItemView();

  /// Renders the view: the header and the body with the rows of the window.
  void createDomElement(dom::DomElement& element) override;
  int domChildCount() const override { return 2; }
  WWidget* domChild(int index) const override;

  /// The index of column 0 of view row row (in [0, viewRowCount())).
  virtual WModelIndex viewRowIndex(int row) const = 0;
  /// The view row of the row of index, or -1 when it is not shown.
  virtual int viewRowOf(const WModelIndex& index) const = 0;
  /// The depth of a view row (0 but in a tree).
  virtual int viewRowDepth(int) const { return 0; }
  /// Whether a view row has an expand toggle, and whether it is expanded.
  virtual bool viewRowToggle(int, bool& expanded) const {
    expanded = false;
    return false;
  }
  /// Called when the user clicked a row's toggle.
  virtual void toggleRow(int) {}
  /// The class of the view's element ("Wt-tableview", "Wt-treeview").
  virtual const char* viewClass() const = 0;

  /// Called when rows under parent were inserted in the model (before the view updates).
  virtual void modelRowsInserted(const WModelIndex& parent, int first, int last);
  /// Called when rows under parent were removed from the model.
  virtual void modelRowsRemoved(const WModelIndex& parent, int first, int last);
  /// Called when the model's rows changed beyond telling (layout change, reset).
  virtual void modelLayoutChanged();

  /// Notes the session the view joined, whose thread may use it.
  void sessionChanged() override;

  /// Called when the model's indexes no longer mean what they did (a layout change, a reset):
  /// forgets the selection (emitting selectionChanged() if there was one).
  virtual void indexesInvalidated();

  /// Renders the page's window again for viewRowCount(), keeping rows still in it.
  void refreshWindow();
  /// Moves the rows of the window after count view rows were inserted at first.
  void viewRowsInserted(int first, int count);
  /// Moves the rows of the window after count view rows from first were removed.
  void viewRowsRemoved(int first, int count);
  /// Renders every row of the window again, and the header.
  void repaintAll();
  /// Renders view row row again if the page holds it.
  void repaintRow(int row);

 private:
  friend class detail::ItemViewHeader;
  friend class detail::ItemViewCanvas;
  friend class detail::ItemViewRow;

  std::shared_ptr<WAbstractItemModel> model_;
  std::vector<Signals::connection> modelConnections_;
  WModelIndex rootIndex_;
  std::vector<WLength> columnWidths_;
  WLength rowHeight_{20, LengthUnit::Pixel};
  WLength headerHeight_{20, LengthUnit::Pixel};
  bool sortingEnabled_ = true;
  bool columnResizeEnabled_ = true;
  int sortColumn_ = -1;
  SortOrder sortOrder_ = SortOrder::Ascending;
  SelectionMode selectionMode_ = SelectionMode::None;
  SelectionBehavior selectionBehavior_ = SelectionBehavior::SelectRows;
  WModelIndexSet selection_;
  WModelIndex anchor_;                      // where a shift-click's range starts
  mutable std::mutex sessionMutex_;         // guards sessionId_, read on other threads
  std::string sessionId_;                   // the session whose thread may use the view
  std::atomic<bool> refreshPosted_{false};  // a refresh from another thread's edit is queued
  int viewportFirst_ = 0;
  int viewportRows_ = 0;  // 0 until the page says, then what it said

  std::unique_ptr<detail::ItemViewHeader> header_;
  std::unique_ptr<detail::ItemViewBody> body_;

  Signal<WModelIndex, WMouseEvent> clicked_, doubleClicked_, mouseWentDown_, mouseWentUp_;
  Signal<> selectionChanged_;
  Signal<int, WLength> columnResized_;
  // The page's requests (see the itemview adapter of the runtime).
  JSignal<int, int> viewport_{this, "viewport"};
  JSignal<int> headerClick_{this, "header"};
  JSignal<int, int> columnWidthChange_{this, "colwidth"};
  JSignal<std::string> toggle_{this, "toggle"};
  JSignal<std::string, int, int> check_{this, "check"};
  JSignal<std::string, int> key_{this, "key"};
  JSignal<std::string, std::string, int, std::string> cell_{this, "cell"};

  int columnCount() const;
  double columnPixels(int column) const;
  double rowPixels() const;
  int wantedViewportRows() const;
  void connectModel();
  bool onOwnThread();
  void disconnectModel();
  void onViewport(int first, int rows);
  void onHeaderClick(int column);
  void onColumnWidth(int column, int width);
  void onToggle(const std::string& rowId);
  void onCheck(const std::string& rowId, int column, int checked);
  void onKey(const std::string& key, int viewportFirst);
  static bool isChecked(const WModelIndex& index);
  void onCell(const std::string& type, const std::string& rowId, int column,
              const std::string& mouse);
  void onDataChanged(const WModelIndex& topLeft, const WModelIndex& bottomRight);
  void onHeaderDataChanged();
  void onColumnsChanged();
  void userSelect(const WModelIndex& index, WFlags<KeyboardModifier> modifiers);
  WModelIndex selectionKey(const WModelIndex& index) const;
  void renderRow(int row, dom::DomElement& element, const std::string& id) const;
  void renderHeader(dom::DomElement& element, const std::string& id) const;
  void updateMouseSignals();
};

}  // namespace Wt
