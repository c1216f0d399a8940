// WTableView and WTreeView: the window of rows the page holds, the requests of the page
// (viewport, header, column width, cell events, toggles), and the small changes a model's
// edits send.
#include <Wt/WAbstractItemModel.h>
#include <Wt/WSortFilterProxyModel.h>
#include <Wt/WStandardItem.h>
#include <Wt/WStandardItemModel.h>
#include <Wt/WStringListModel.h>
#include <Wt/WTableView.h>
#include <Wt/WTreeView.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "WidgetTestSupport.h"

using namespace Wt;
using widgettest::changes;
using widgettest::html;
using widgettest::make;

namespace {

/// rows x columns cells whose text is "<row>,<column>" of the row's label (a number that
/// inserts and sorts move with the row).
class GridModel : public WAbstractItemModel {
 public:
  // Each row starts out labelled with its own index, so "r,c" text and row number agree until an
  // insert, sort or relabel moves or changes a label.
  GridModel(int rows, int columns) : columns_(columns) {
    for (int r = 0; r < rows; ++r) labels_.push_back(r);
  }

  // The model is flat: a valid parent has no columns or rows, so views see one level only.
  int columnCount(const WModelIndex& parent = WModelIndex()) const override {
    return parent.isValid() ? 0 : columns_;
  }
  int rowCount(const WModelIndex& parent = WModelIndex()) const override {
    return parent.isValid() ? 0 : static_cast<int>(labels_.size());
  }
  // Any parent, negative or past-the-end coordinate gives an invalid index, which the view tests
  // use for rows and columns out of range.
  WModelIndex index(int row, int column, const WModelIndex& parent = WModelIndex()) const override {
    if (parent.isValid() || row < 0 || column < 0 || row >= rowCount() || column >= columns_)
      return WModelIndex();
    // The internal id is always 0 because a flat model needs no pointer back to a parent; the row
    // and column alone find the label.
    return createIndex(row, column, static_cast<::uint64_t>(0));
  }
  WModelIndex parent(const WModelIndex&) const override { return WModelIndex(); }
  cpp17::any data(const WModelIndex& index,
                  ItemDataRole role = ItemDataRole::Display) const override {
    if (role != ItemDataRole::Display || !index.isValid()) return cpp17::any();
    // The text comes from the row's label, not from the row number, so after an insert of label
    // 500 at row 5 the cell at row 5 reads "500,0".
    return cpp17::any(std::to_string(labels_[static_cast<std::size_t>(index.row())]) + "," +
                      std::to_string(index.column()));
  }
  cpp17::any headerData(int section, Orientation = Orientation::Horizontal,
                        ItemDataRole role = ItemDataRole::Display) const override {
    if (role != ItemDataRole::Display) return cpp17::any();
    // Only horizontal display headers matter here; every section is named "Column n", which the
    // page is expected to show.
    return cpp17::any(std::string("Column ") + std::to_string(section));
  }
  // The column is recorded so tests can count the sorts that reach the model; the order itself
  // ignores the column, since every cell of a row starts with the same label. The layout signals
  // bracket the reorder so a view can repaint its window in place.
  void sort(int column, SortOrder order = SortOrder::Ascending) override {
    sorted.push_back(column);
    layoutAboutToBeChanged().emit();
    if (order == SortOrder::Descending)
      std::sort(labels_.begin(), labels_.end(), std::greater<>());
    else
      std::sort(labels_.begin(), labels_.end());
    layoutChanged().emit();
  }

  // Inserts count copies of one label, so insert(5, 2, 500) adds two rows both reading "500,c",
  // announced to views as rows 5 to 6.
  void insert(int row, int count, int label) {
    beginInsertRows(WModelIndex(), row, row + count - 1);
    labels_.insert(labels_.begin() + row, static_cast<std::size_t>(count), label);
    endInsertRows();
  }
  // Rows row to row+count-1 are removed between the begin and end notices; callers keep the range
  // inside the model.
  void remove(int row, int count) {
    beginRemoveRows(WModelIndex(), row, row + count - 1);
    labels_.erase(labels_.begin() + row, labels_.begin() + row + count);
    endRemoveRows();
  }
  // One dataChanged covers the whole row, columns 0 to columns_-1, so a view sees one change per
  // cell of that row.
  void relabel(int row, int label) {
    labels_[static_cast<std::size_t>(row)] = label;
    dataChanged().emit(index(row, 0), index(row, columns_ - 1));
  }

  // The columns passed to sort, in call order, for tests to compare.
  std::vector<int> sorted;

 private:
  // One label per row; its size is the row count.
  std::vector<int> labels_;
  int columns_;
};

/// A table view of a model of rows rows, rendered, 420 px tall (20 rows of 20 px and a header
/// of 20 px: the viewport is 21 rows with the one cut through).
struct Table {
  // Three columns by default; 420 px of height is fixed before the model is set, so the first
  // render already knows the viewport.
  explicit Table(int rows, int columns = 3)
      : model(std::make_shared<GridModel>(rows, columns)), view(make<WTableView>("tv")) {
    view->resize(WLength::Auto, WLength(420));
    view->setModel(model);
    // The first render is kept so tests can read row ids and cells from it.
    page = html(*view);
  }
  // Feeds a request as the page would send it; the test stops if the view has no such signal or
  // rejects the arguments.
  void request(const std::string& name, std::vector<std::string> args) {
    ASSERT_NE(nullptr, view->findJSignal(name));
    ASSERT_TRUE(view->findJSignal(name)->processJavaScriptArgs(args));
  }
  std::shared_ptr<GridModel> model;
  std::unique_ptr<WTableView> view;
  std::string page;
};

// Counts overlapping occurrences as well, since each search restarts one character after the last
// match.
std::size_t count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// Counts the change records whose text begins with kind; rfind from position 0 is a prefix test.
std::size_t countKind(const std::vector<std::string>& records, const std::string& kind) {
  return static_cast<std::size_t>(std::count_if(
      records.begin(), records.end(), [&](const std::string& r) { return r.rfind(kind, 0) == 0; }));
}

// The ids of the row elements in a page's HTML, in order.
std::vector<std::string> rowIds(const std::string& page) {
  std::vector<std::string> ids;
  const std::string mark = "class=\"Wt-iv-row";
  for (std::size_t at = page.find(mark); at != std::string::npos; at = page.find(mark, at + 1)) {
    // The row's id is the nearest id attribute before its class mark, so this relies on the id
    // preceding the class inside each row tag.
    const std::size_t open = page.rfind("id=\"", at) + 4;
    ids.push_back(page.substr(open, page.find('"', open) - open));
  }
  return ids;
}

TEST(WTableView, RendersOnlyTheRowsNearTheViewport) {
  // 420 px less a 20 px header leaves 400 px, 20 rows of 20 px, plus the one cut through: a
  // viewport of 21 rows. Thirty rows beyond it are added below, and none above at the top, giving
  // 51.
  Table t(10000);
  EXPECT_EQ(0, t.view->renderedFirstRow());
  EXPECT_EQ(21 + 30, t.view->renderedRowCount());
  EXPECT_EQ(51u, count(t.page, "class=\"Wt-iv-row"));
  EXPECT_NE(std::string::npos, t.page.find(">0,0<"));
  // Row 50 is the last in the window, so its third cell is present and row 51 is not.
  EXPECT_NE(std::string::npos, t.page.find(">50,2<"));
  EXPECT_EQ(std::string::npos, t.page.find(">51,0<"));
  // The canvas is as tall as every row, so the scroll bar is the whole model's.
  EXPECT_NE(std::string::npos, t.page.find("height:200000px"));
  // 10000 rows of 20 px give the canvas's 200000 px.
  EXPECT_NE(std::string::npos, t.page.find("Column 2"));
}

// ARIA's grid pattern: the header cells in a row, and every row in a row group of the grid
// (the header's, or the canvas's).
TEST(WTableView, RowsSitInRowGroups) {
  // Three rows of two columns: one header row and three data rows make the four rows counted
  // below.
  Table t(3, 2);
  const std::string& page = t.page;
  const std::size_t header = page.find("class=\"Wt-iv-header\"");
  const std::size_t canvas = page.find("class=\"Wt-iv-canvas\"");
  ASSERT_NE(std::string::npos, header);
  ASSERT_NE(std::string::npos, canvas);
  // Returns the opening tag around a position, from the '<' before it up to the '>' after it.
  auto tagOf = [&page](std::size_t at) {
    return page.substr(page.rfind('<', at), page.find('>', at) - page.rfind('<', at));
  };
  EXPECT_NE(std::string::npos, tagOf(header).find("role=\"rowgroup\"")) << page;
  EXPECT_NE(std::string::npos, tagOf(canvas).find("role=\"rowgroup\"")) << page;
  // One row between the header's group and its first header cell; four rows in all.
  const std::size_t firstCell = page.find("role=\"columnheader\"");
  const std::size_t headerRow = page.find("role=\"row\"", header);
  EXPECT_LT(headerRow, firstCell) << page;
  EXPECT_EQ(4u, count(page, "role=\"row\"")) << page;
  // The second row after the header's row lies inside the canvas, so the data rows sit in the
  // canvas's group.
  EXPECT_LT(canvas, page.find("role=\"row\"", headerRow + 1)) << page;
}

TEST(WTableView, AViewportFarAwayBringsItsRowsOnly) {
  Table t(10000);
  // The arguments are the viewport's first row and its row count.
  t.request("viewport", {"5000", "21"});
  // 30 rows either side of the viewport: 5000 - 30 = 4970, and 21 + 2 × 30 = 81 rows.
  EXPECT_EQ(4970, t.view->renderedFirstRow());
  EXPECT_EQ(21 + 60, t.view->renderedRowCount());
  const auto records = changes(*t.view);
  EXPECT_EQ(81u, countKind(records, "Insert"));
  // The old rows go in one change.
  EXPECT_EQ(1u, countKind(records, "SetInnerHtml"));
  EXPECT_EQ(0u, countKind(records, "Replace"));
  // Scrolling a few rows within the window asks nothing more.
  t.request("viewport", {"5003", "21"});
  EXPECT_TRUE(changes(*t.view).empty());
  // Scrolling on a little keeps the rows both windows share.
  t.request("viewport", {"5020", "21"});
  const auto on = changes(*t.view);
  EXPECT_EQ(20u, countKind(on, "Insert"));
  EXPECT_EQ(20u, countKind(on, "Remove"));
}

TEST(WTableView, AHostileViewportIsBounded) {
  Table t(10000);
  // A huge first row and count must still give a window of at most 500 rows plus 60 of margin,
  // clamped to the model's end.
  t.request("viewport", {"2000000000", "2000000000"});
  EXPECT_LE(t.view->renderedRowCount(), 500 + 60);
  EXPECT_EQ(10000, t.view->renderedFirstRow() + t.view->renderedRowCount());
  // A negative first row is refused, so the window ends at row 10000 as before.
  t.request("viewport", {"-5", "10"});  // refused
  EXPECT_EQ(10000, t.view->renderedFirstRow() + t.view->renderedRowCount());
}

TEST(WTableView, ChangingOneCellSendsOneText) {
  Table t(1000);
  // Drains the records of the first render, so the next call holds only the edit's.
  changes(*t.view);
  t.model->relabel(3, 77);
  const auto records = changes(*t.view);
  // relabel emits one dataChanged over all three columns of row 3, which lies in the window 0 to
  // 50; each cell gets its new text alone.
  ASSERT_EQ(3u, records.size());  // the row's three cells
  for (const std::string& r : records) EXPECT_EQ(0u, r.rfind("SetText", 0)) << r;
  EXPECT_NE(std::string::npos, records[0].find("'77,0'"));
  // A row the page does not hold sends nothing.
  t.model->relabel(900, 78);
  EXPECT_TRUE(changes(*t.view).empty());
}

TEST(WTableView, InsertedAndRemovedRowsMoveOnlyTheirRows) {
  Table t(1000);
  changes(*t.view);
  // Two rows of label 500 go in at row 5; they sit between rows labelled 4 and 5 on the page.
  t.model->insert(5, 2, 500);
  auto records = changes(*t.view);
  EXPECT_EQ(2u, countKind(records, "Insert"));
  // The window holds a fixed number of rows, so the two rows pushed past its end are removed.
  EXPECT_EQ(2u, countKind(records, "Remove"));  // the window keeps its size
  EXPECT_EQ(0u, countKind(records, "SetText"));
  EXPECT_EQ(0u, countKind(records, "Replace"));
  const std::string page = html(*t.view);
  EXPECT_LT(page.find(">4,0<"), page.find(">500,0<"));
  EXPECT_LT(page.find(">500,0<"), page.find(">5,0<"));

  // Removing rows 0 to 2 shifts the window's content up; three rows below it are added to keep the
  // count.
  t.model->remove(0, 3);
  records = changes(*t.view);
  EXPECT_EQ(3u, countKind(records, "Remove"));
  EXPECT_EQ(3u, countKind(records, "Insert"));  // the window fills up from below
  EXPECT_EQ(0u, countKind(records, "Replace"));
  // Rows far below the window change only the canvas's height.
  t.model->insert(900, 10, 7);
  records = changes(*t.view);
  EXPECT_EQ(0u, countKind(records, "Insert"));
  EXPECT_EQ(0u, countKind(records, "Remove"));
}

TEST(WTableView, AHeaderClickSortsThroughTheModelAndShowsTheOrder) {
  Table t(100);
  changes(*t.view);
  // The argument is the clicked column; a first click sorts ascending.
  t.request("header", {"1"});
  EXPECT_EQ(std::vector<int>{1}, t.model->sorted);
  EXPECT_EQ(1, t.view->sortColumn());
  EXPECT_EQ(SortOrder::Ascending, t.view->sortOrder());
  // A second click on the same column flips to descending, so the page's first row shows label 99.
  t.request("header", {"1"});
  EXPECT_EQ(SortOrder::Descending, t.view->sortOrder());
  const std::string page = html(*t.view);
  EXPECT_NE(std::string::npos, page.find(">99,0<"));
  EXPECT_NE(std::string::npos, page.find("aria-sort=\"descending\""));
  // Sorting off: a click does nothing; a column out of range neither.
  t.view->setSortingEnabled(false);
  t.request("header", {"0"});
  t.view->setSortingEnabled(true);
  t.request("header", {"9"});
  EXPECT_EQ(2u, t.model->sorted.size());
}

TEST(WTableView, AResizedColumnComesBackAndIsOneStyleChange) {
  Table t(100);
  changes(*t.view);
  std::vector<int> resized;
  // The slot checks that the width sent to listeners is the one the page asked for.
  t.view->columnResized().connect([&](int column, WLength width) {
    resized.push_back(column);
    EXPECT_EQ(240, width.value());
  });
  // Arguments are the column and its width in pixels.
  t.request("colwidth", {"1", "240"});
  EXPECT_EQ(std::vector<int>{1}, resized);
  EXPECT_EQ(240, t.view->columnWidth(1).value());
  const auto records = changes(*t.view);
  // The width reaches the page as a change of the columns' template in the first record, at most
  // one more for the canvas's width.
  EXPECT_EQ(1u, count(records.empty() ? "" : records[0], "--wt-cols"));
  EXPECT_LE(records.size(), 2u);  // the columns' template, the canvas's width
  // With resizing off the request is ignored and column 1 keeps 240.
  t.view->setColumnResizeEnabled(false);
  t.request("colwidth", {"1", "100"});
  EXPECT_EQ(240, t.view->columnWidth(1).value());
}

// One row of the selection table: the mode and behaviour to set, the clicks to send and the
// indexes expected afterwards.
struct SelectionCase {
  const char* what;
  SelectionMode mode;
  SelectionBehavior behavior;
  // Modifiers are the bits kShift and kControl; every click lands on column 1.
  std::vector<std::pair<int, int>> clicks;    // (row, modifiers) on column 1
  // With SelectRows a selected row is reported as (row, 0); with SelectItems as the clicked cell.
  std::vector<std::pair<int, int>> selected;  // (row, column)
};

// Lets test output name a case by its description instead of its bytes.
void PrintTo(const SelectionCase& c, std::ostream* os) { *os << c.what; }

class Selection : public ::testing::TestWithParam<SelectionCase> {};

TEST_P(Selection, FollowsTheModeAndBehaviour) {
  const SelectionCase& c = GetParam();
  Table t(100);
  t.view->setSelectionMode(c.mode);
  t.view->setSelectionBehavior(c.behavior);
  // Ids come from the first render, whose window starts at row 0, so ids[row] is the element of
  // that row.
  const std::vector<std::string> ids = rowIds(t.page);
  std::vector<std::pair<int, int>> clicked;
  t.view->clicked().connect(
      [&](WModelIndex index, WMouseEvent) { clicked.emplace_back(index.row(), index.column()); });
  // Each click sends the event name, the row's id, the column and the mouse text, whose second
  // field carries the modifiers.
  for (auto [row, modifiers] : c.clicks)
    t.request("cell", {"click", ids.at(static_cast<std::size_t>(row)), "1",
                       "0 " + std::to_string(modifiers) + " 1 2 3 4 5 6"});
  // Every click reaches clicked, whatever the mode, including None.
  EXPECT_EQ(c.clicks.size(), clicked.size()) << c.what;
  std::vector<std::pair<int, int>> selected;
  for (const WModelIndex& index : t.view->selectedIndexes())
    selected.emplace_back(index.row(), index.column());
  EXPECT_EQ(c.selected, selected) << c.what;
}

// The modifier bits as the page's mouse text carries them.
constexpr int kShift = 1, kControl = 2;

// In Single mode control does not add, so the last click wins; in Extended mode control adds or
// toggles, shift takes the range from the last plain click, and a plain click clears what came
// before.
INSTANTIATE_TEST_SUITE_P(Cases, Selection,
                         ::testing::Values(SelectionCase{"none selects nothing",
                                                         SelectionMode::None,
                                                         SelectionBehavior::SelectRows,
                                                         {{2, 0}},
                                                         {}},
                                           SelectionCase{"single rows: the last click",
                                                         SelectionMode::Single,
                                                         SelectionBehavior::SelectRows,
                                                         {{2, 0}, {4, kControl}},
                                                         {{4, 0}}},
                                           SelectionCase{"single items: the cell",
                                                         SelectionMode::Single,
                                                         SelectionBehavior::SelectItems,
                                                         {{2, 0}},
                                                         {{2, 1}}},
                                           SelectionCase{"extended: control adds",
                                                         SelectionMode::Extended,
                                                         SelectionBehavior::SelectRows,
                                                         {{2, 0}, {4, kControl}},
                                                         {{2, 0}, {4, 0}}},
                                           SelectionCase{"extended: control toggles off",
                                                         SelectionMode::Extended,
                                                         SelectionBehavior::SelectRows,
                                                         {{2, 0}, {2, kControl}},
                                                         {}},
                                           SelectionCase{"extended: shift takes the range",
                                                         SelectionMode::Extended,
                                                         SelectionBehavior::SelectRows,
                                                         {{2, 0}, {5, kShift}},
                                                         {{2, 0}, {3, 0}, {4, 0}, {5, 0}}},
                                           SelectionCase{"extended: a plain click starts again",
                                                         SelectionMode::Extended,
                                                         SelectionBehavior::SelectRows,
                                                         {{2, 0}, {4, kControl}, {7, 0}},
                                                         {{7, 0}}}));

TEST(WTableView, ClicksCarryTheIndexAndTheMouseEvent) {
  Table t(100);
  const std::vector<std::string> ids = rowIds(t.page);
  WModelIndex got;
  WMouseEvent event;
  int downs = 0;
  t.view->doubleClicked().connect([&](WModelIndex index, WMouseEvent e) {
    got = index;
    event = e;
  });
  t.view->mouseWentDown().connect([&](WModelIndex, WMouseEvent) { ++downs; });
  // The mouse text "0 4 10 20 30 40 50 60" is expected to give the left button, Alt from the 4, a
  // window x of 10 and a document y of 40.
  t.request("cell", {"dblclick", ids.at(7), "2", "0 4 10 20 30 40 50 60"});
  EXPECT_EQ(7, got.row());
  EXPECT_EQ(2, got.column());
  EXPECT_EQ(MouseButton::Left, event.button());
  EXPECT_TRUE(event.modifiers().test(KeyboardModifier::Alt));
  EXPECT_EQ(10, event.window().x);
  EXPECT_EQ(40, event.document().y);
  // mouseWentDown is reached through the same cell request, by event name.
  t.request("cell", {"mousedown", ids.at(7), "0", "0 0 0 0 0 0 0 0"});
  EXPECT_EQ(1, downs);
  // A row the page no longer shows, a bad column, bad mouse text: nothing or a plain event.
  t.request("cell", {"click", "nope", "0", ""});
  // Column 9 is out of range for three columns, so this double click leaves got at row 7.
  t.request("cell", {"dblclick", ids.at(7), "9", ""});
  // A valid row with unreadable mouse text still fires, with a default event whose button is None.
  t.request("cell", {"dblclick", ids.at(8), "0", "x y"});
  EXPECT_EQ(8, got.row());
  EXPECT_EQ(MouseButton::None, event.button());
  // Presses and releases are sent by the page only once a slot wants them.
  EXPECT_NE(std::string::npos, html(*t.view).find("data-wt-mouse=\"mousedown\""));
}

TEST(WTableView, ALayoutChangeRepaintsTheWindowAndForgetsTheSelection) {
  Table t(100);
  t.view->setSelectionMode(SelectionMode::Single);
  t.view->select(t.model->index(3, 0));
  // The selection behaviour is rows here, so selecting (3, 0) makes every cell of row 3 selected.
  EXPECT_TRUE(t.view->isSelected(t.model->index(3, 2)));  // rows: any cell of the row
  changes(*t.view);
  int told = 0;
  t.view->selectionChanged().connect([&] { ++told; });
  // Sorting through the view makes the model emit a layout change, which rewrites the rows already
  // on the page rather than rebuilding them.
  t.view->sortByColumn(0, SortOrder::Descending);
  const auto records = changes(*t.view);
  EXPECT_EQ(0u, countKind(records, "Replace"));
  EXPECT_EQ(0u, countKind(records, "Insert"));
  EXPECT_FALSE(records.empty());
  // Row 3 now holds another item: it must not show as selected.
  EXPECT_TRUE(t.view->selectedIndexes().empty());
  EXPECT_EQ(1, told);
  EXPECT_EQ(std::string::npos, html(*t.view).find("Wt-selected"));
}

struct ScrollCase {
  const char* what;
  int row;
  ScrollHint hint;
  // Rows are 20 px, so scrollTop is this row times 20.
  int viewportFirst;  // the viewport's first row afterwards (21 rows, from row 0 before)
};

void PrintTo(const ScrollCase& c, std::ostream* os) { *os << c.what; }

class ScrollTo : public ::testing::TestWithParam<ScrollCase> {};

TEST_P(ScrollTo, MovesTheWindowAndThePage) {
  const ScrollCase& c = GetParam();
  Table t(10000);
  changes(*t.view);
  t.view->scrollTo(t.model->index(c.row, 1), c.hint);
  const auto records = changes(*t.view);
  // The window: 30 rows either side of the viewport, which ends at the last row.
  const int first = std::max(std::min(c.viewportFirst, 10000 - 21) - 30, 0);
  EXPECT_EQ(first, t.view->renderedFirstRow()) << c.what;
  // NoScroll must neither move the window nor send anything.
  if (c.hint == ScrollHint::NoScroll) {
    EXPECT_TRUE(records.empty());
    return;
  }
  // For the last row at the top the scroll is 9980 × 20 = 199600 px, the canvas height less the
  // 400 px of rows in view.
  const std::string scroll = "scrollTop=" + std::to_string(c.viewportFirst * 20) + ";";
  EXPECT_TRUE(std::any_of(records.begin(), records.end(), [&](const std::string& r) {
    return r.find(scroll) != std::string::npos;
  })) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScrollTo,
    ::testing::Values(ScrollCase{"in view already", 10, ScrollHint::EnsureVisible, 0},
                      ScrollCase{"below: just into view", 500, ScrollHint::EnsureVisible, 481},
                      ScrollCase{"at the top", 500, ScrollHint::PositionAtTop, 500},
                      ScrollCase{"at the bottom", 500, ScrollHint::PositionAtBottom, 481},
                      ScrollCase{"in the middle", 500, ScrollHint::PositionAtCenter, 490},
                      ScrollCase{"the last row at the top stops at the end", 9999,
                                 ScrollHint::PositionAtTop, 9980},
                      ScrollCase{"no scroll", 500, ScrollHint::NoScroll, 0}));

TEST(WTableView, NoModelAndAForeignRootAreHarmless) {
  auto view = make<WTableView>("tv");
  const std::string page = html(*view);
  // Without a model nothing is rendered and rendering does not fail.
  EXPECT_EQ(0, view->renderedRowCount());
  auto other = std::make_shared<GridModel>(5, 2);
  // An index of another model is refused as root, so the root stays invalid.
  view->setRootIndex(other->index(1, 0));  // another model's index
  EXPECT_FALSE(view->rootIndex().isValid());
  // Scrolling to another model's index is expected to do nothing.
  view->scrollTo(other->index(1, 0));
  // A model of five rows fits the viewport whole, so each row is one insert.
  view->setModel(std::make_shared<GridModel>(5, 2));
  EXPECT_EQ(5, view->renderedRowCount());
  EXPECT_EQ(5u, countKind(changes(*view), "Insert"));
  // Removing the model takes every row off the page in one change.
  view->setModel(nullptr);
  EXPECT_EQ(0, view->renderedRowCount());
  EXPECT_EQ(1u, countKind(changes(*view), "SetInnerHtml"));  // the rows leave in one change
}

TEST(WTableView, FollowsAFilteringProxy) {
  std::vector<WString> names;
  for (int i = 0; i < 300; ++i) names.push_back(WString::fromUTF8("item " + std::to_string(i)));
  auto source = std::make_shared<WStringListModel>(names);
  auto proxy = std::make_shared<WSortFilterProxyModel>();
  proxy->setSourceModel(source);
  // Dynamic filtering makes the proxy re-evaluate rows when the source changes.
  proxy->setDynamicSortFilter(true);
  auto view = make<WTableView>("tv");
  view->setModel(proxy);
  html(*view);
  EXPECT_EQ(300, view->viewRowCount());
  proxy->setFilterRegExp(WString::fromUTF8("item 1.*"));
  // The view reads the proxy's rows: 111 are expected to match.
  EXPECT_EQ(111, view->viewRowCount());  // 1, 10-19, 100-199
  const std::string page = html(*view);
  EXPECT_NE(std::string::npos, page.find(">item 1<"));
  EXPECT_EQ(std::string::npos, page.find(">item 2<"));
  // An edit of the source reaches the page through the proxy as that row's change.
  changes(*view);
  // Row 1 of the source is row 0 of the proxy; the edit reaches the page as that row's text
  // change.
  source->setData(source->index(1, 0), cpp17::any(WString::fromUTF8("item 1 renamed")));
  const auto records = changes(*view);
  EXPECT_EQ(0u, countKind(records, "Replace"));
  EXPECT_NE(std::string::npos, html(*view).find(">item 1 renamed<"));
}

/// A tree: node n has children 3n+1, 3n+2 and 3n+3 while they are below limit (node 0 is the
/// invisible root, so the top level is nodes 1 to 3); a cell's text is "n<node>", and "b" after
/// it in the second column.
class TreeModel : public WAbstractItemModel {
 public:
  // Nodes at or beyond limit do not exist, which bounds the tree's depth.
  explicit TreeModel(long long limit) : limit_(limit) {}

  int columnCount(const WModelIndex& = WModelIndex()) const override { return 2; }
  // Only column 0 has children, and node n has children 3n+1 to 3n+3 that are below the limit:
  // with limit 1000, nodes 1 to 39 have three each.
  int rowCount(const WModelIndex& parent = WModelIndex()) const override {
    if (parent.isValid() && parent.column() != 0) return 0;
    // The internal id is the node number; the invisible root is node 0.
    const long long node = parent.isValid() ? static_cast<long long>(parent.internalId()) : 0;
    int n = 0;
    for (int i = 1; i <= 3; ++i)
      if (3 * node + i < limit_) ++n;
    return n;
  }
  // A child's id is 3 × parent + row + 1, so row 2 under node 1 is node 6.
  WModelIndex index(int row, int column, const WModelIndex& parent = WModelIndex()) const override {
    if (row < 0 || column < 0 || column > 1 || row >= rowCount(parent)) return WModelIndex();
    const long long up = parent.isValid() ? static_cast<long long>(parent.internalId()) : 0;
    // Both columns of a row share the node id; data tells them apart by column.
    return createIndex(row, column, static_cast<::uint64_t>(3 * up + row + 1));
  }
  WModelIndex parent(const WModelIndex& index) const override {
    if (!index.isValid()) return WModelIndex();
    // The parent's node is (id - 1) / 3, and its row is (parent - 1) mod 3: node 5 gives parent 1
    // at row 0, a top-level row, so its parent index has no parent.
    const long long up = (static_cast<long long>(index.internalId()) - 1) / 3;
    if (up == 0) return WModelIndex();
    return createIndex(static_cast<int>((up - 1) % 3), 0, static_cast<::uint64_t>(up));
  }
  cpp17::any data(const WModelIndex& index,
                  ItemDataRole role = ItemDataRole::Display) const override {
    if (role != ItemDataRole::Display || !index.isValid()) return cpp17::any();
    // Column 1 adds "b", so node 5's second cell reads "n5b".
    return cpp17::any("n" + std::to_string(index.internalId()) + (index.column() ? "b" : ""));
  }

 private:
  int limit_;
};

TEST(WTreeView, ExpandsLazilyAndCollapses) {
  auto model = std::make_shared<TreeModel>(1000);
  auto view = make<WTreeView>("tree");
  view->setModel(model);
  std::string page = html(*view);
  // Only the three top-level nodes are rows until something is expanded.
  EXPECT_EQ(3, view->viewRowCount());
  EXPECT_NE(std::string::npos, page.find(">n3<"));
  EXPECT_EQ(std::string::npos, page.find(">n4<"));  // children of n1 are not on the page
  changes(*view);

  std::vector<std::string> expanded;
  view->expanded().connect(
      [&](WModelIndex index) { expanded.push_back(std::to_string(index.internalId())); });
  const std::vector<std::string> ids = rowIds(page);
  // The page's toggle carries the row's id; ids[0] is n1.
  ASSERT_TRUE(view->findJSignal("toggle")->processJavaScriptArgs({ids.at(0)}));  // n1
  EXPECT_EQ(std::vector<std::string>{"1"}, expanded);
  EXPECT_EQ(6, view->viewRowCount());
  EXPECT_TRUE(view->isExpanded(model->index(0, 0)));
  auto records = changes(*view);
  // n1's three children are inserted after it, before n2, bringing the rows to six.
  EXPECT_EQ(3u, countKind(records, "Insert"));  // n4, n5, n6 after n1
  page = html(*view);
  EXPECT_LT(page.find(">n1<"), page.find(">n4<"));
  EXPECT_LT(page.find(">n6<"), page.find(">n2<"));
  EXPECT_NE(std::string::npos, page.find(">n5b<"));
  // Assistive technology reads the tree's structure from the rows.
  EXPECT_NE(std::string::npos, page.find("role=\"treegrid\""));
  // The three new rows are the only ones at the second level.
  EXPECT_EQ(3u, count(page, "aria-level=\"2\""));
  EXPECT_EQ(1u, count(page, "aria-expanded=\"true\""));
  EXPECT_EQ(5u, count(page, "aria-expanded=\"false\""));  // n4 to n6, n2, n3

  view->collapse(model->index(0, 0));
  EXPECT_EQ(3, view->viewRowCount());
  records = changes(*view);
  // Collapsing may take the three rows off one by one or replace the content in one change; either
  // counts as 3 here.
  EXPECT_EQ(3u, countKind(records, "Remove") + 3 * countKind(records, "SetInnerHtml"));

  // Expanding to depth 2 opens the first two levels: 3 + 9 + 27 = 39 rows, all nodes below 40.
  view->expandToDepth(2);
  EXPECT_EQ(3 + 9 + 27, view->viewRowCount());
  view->collapseAll();
  EXPECT_EQ(3, view->viewRowCount());
  // A node without children has no toggle; indexes of no node are ignored.
  view->setExpanded(WModelIndex(), true);
  EXPECT_EQ(3, view->viewRowCount());
}

TEST(WTreeView, FollowsRowsAddedAndRemovedUnderItsNodes) {
  auto model = std::make_shared<WStandardItemModel>();
  for (const char* name : {"alpha", "beta", "gamma"}) {
    auto item = std::make_unique<WStandardItem>(WString::fromUTF8(name));
    item->appendRow(std::make_unique<WStandardItem>(WString::fromUTF8(std::string(name) + "-1")));
    model->appendRow(std::move(item));
  }
  auto view = make<WTreeView>("tree");
  view->setModel(model);
  // Expanding beta before the first render shows alpha, beta, beta-1 and gamma.
  view->expand(model->index(1, 0));  // beta
  html(*view);
  EXPECT_EQ(4, view->viewRowCount());
  changes(*view);
  // Under an expanded node: the new child is one row more, after beta's first child.
  model->item(1)->appendRow(std::make_unique<WStandardItem>(WString::fromUTF8("beta-2")));
  EXPECT_EQ(5, view->viewRowCount());
  auto records = changes(*view);
  EXPECT_EQ(1u, countKind(records, "Insert"));
  EXPECT_EQ(0u, countKind(records, "Replace"));
  std::string page = html(*view);
  EXPECT_LT(page.find(">beta-1<"), page.find(">beta-2<"));
  EXPECT_LT(page.find(">beta-2<"), page.find(">gamma<"));
  // Under a collapsed node: nothing new on the page.
  model->item(0)->appendRow(std::make_unique<WStandardItem>(WString::fromUTF8("alpha-2")));
  EXPECT_EQ(5, view->viewRowCount());
  records = changes(*view);
  EXPECT_EQ(0u, countKind(records, "Insert"));
  // A top-level row removed before the expanded one: beta stays expanded.
  model->removeRows(0, 1);
  EXPECT_EQ(4, view->viewRowCount());
  EXPECT_TRUE(view->isExpanded(model->index(0, 0)));
  records = changes(*view);
  EXPECT_EQ(1u, countKind(records, "Remove"));
  page = html(*view);
  EXPECT_EQ(std::string::npos, page.find(">alpha<"));
  EXPECT_LT(page.find(">beta<"), page.find(">beta-2<"));
}

TEST(WTableView, ACheckBoxTicksTheModelsCheckableCellsOnly) {
  auto model = std::make_shared<WStandardItemModel>(3, 2);
  for (int r = 0; r < 3; ++r) {
    auto item = std::make_unique<WStandardItem>(WString::fromUTF8("task " + std::to_string(r)));
    item->setCheckable(true);
    model->setItem(r, 0, std::move(item));
    model->setItem(r, 1, std::make_unique<WStandardItem>(WString::fromUTF8("note")));
  }
  model->item(1)->setChecked(true);
  auto view = make<WTableView>("tv");
  view->setModel(model);
  const std::string page = html(*view);
  // All three cells of column 0 are checkable, so each has a box; only row 1 starts checked.
  EXPECT_EQ(3u, count(page, "type=\"checkbox\""));
  EXPECT_EQ(1u, count(page, "checked=\"checked\""));
  const std::vector<std::string> ids = rowIds(page);
  changes(*view);
  // Arguments are the row's id, the column and the new state, "1" for checked.
  ASSERT_TRUE(view->findJSignal("check")->processJavaScriptArgs({ids.at(0), "0", "1"}));
  EXPECT_TRUE(model->item(0)->isChecked());
  const auto records = changes(*view);
  // The page's box already shows the new state; one property record keeps the page's record of it
  // in step.
  ASSERT_EQ(1u, records.size());  // the box's state, which the page shows already
  EXPECT_EQ(0u, records[0].rfind("SetProperty", 0)) << records[0];
  ASSERT_TRUE(view->findJSignal("check")->processJavaScriptArgs({ids.at(1), "0", "0"}));
  EXPECT_FALSE(model->item(1)->isChecked());
  // A cell that is not checkable, or a row the page no longer shows, changes nothing.
  ASSERT_TRUE(view->findJSignal("check")->processJavaScriptArgs({ids.at(2), "1", "1"}));
  ASSERT_TRUE(view->findJSignal("check")->processJavaScriptArgs({"gone", "0", "1"}));
  EXPECT_FALSE(model->item(2)->isChecked());
}

TEST(WTableView, IconsAreShownOnlyFromHarmlessUrls) {
  auto model = std::make_shared<WStandardItemModel>(6, 1);
  const char* urls[] = {
      "icons/star.png",        "https://example.org/a.png",  "javascript:alert(1)",
      "java\tscript:alert(1)", "data:image/png;base64,AAAA", "JaVaScRiPt:x"};
  for (int r = 0; r < 6; ++r) {
    auto item = std::make_unique<WStandardItem>(WString::fromUTF8("r" + std::to_string(r)));
    item->setIcon(urls[r]);
    model->setItem(r, 0, std::move(item));
  }
  auto view = make<WTableView>("tv");
  view->setModel(model);
  const std::string page = html(*view);
  // Only the relative path and the https URL are shown as images; the other four schemes,
  // including one in mixed case and one with a tab inside, are expected nowhere on the page.
  EXPECT_EQ(2u, count(page, "<img"));
  EXPECT_NE(std::string::npos, page.find("src=\"icons/star.png\""));
  EXPECT_NE(std::string::npos, page.find("src=\"https://example.org/a.png\""));
  EXPECT_EQ(std::string::npos, page.find("script:"));
  EXPECT_EQ(std::string::npos, page.find("data:"));
}

TEST(WTableView, HostileTextIsShownAsText) {
  auto model = std::make_shared<WStandardItemModel>(1, 1);
  auto item = std::make_unique<WStandardItem>(WString::fromUTF8("<img src=x onerror=alert(1)>"));
  item->setToolTip(WString::fromUTF8("\"><script>alert(2)</script>"));
  // The style class holds a quote and markup so the test can check it cannot end the attribute.
  item->setStyleClass(WString::fromUTF8("ok \"><b>"));
  model->setItem(0, 0, std::move(item));
  model->setHeaderData(0, cpp17::any(WString::fromUTF8("<i>head</i>")));
  auto view = make<WTableView>("tv");
  view->setModel(model);
  const std::string page = html(*view);
  EXPECT_EQ(std::string::npos, page.find("<img"));
  EXPECT_EQ(std::string::npos, page.find("<script"));
  EXPECT_EQ(std::string::npos, page.find("<i>"));
  EXPECT_EQ(std::string::npos, page.find("<b>"));
  // Cell text is escaped into entities rather than dropped.
  EXPECT_NE(std::string::npos, page.find("&lt;img src=x onerror=alert(1)&gt;"));
}

TEST(WTableView, KeysMoveTheSelectionAndScrollOnlyWhenItLeavesTheView) {
  Table t(10000);
  t.view->setSelectionMode(SelectionMode::Single);
  const std::string page = html(*t.view);
  // A selectable view can take focus, so the page gives it a tab stop.
  EXPECT_NE(std::string::npos, page.find("tabindex=\"0\""));
  int told = 0;
  t.view->selectionChanged().connect([&] { ++told; });
  auto selectedRow = [&] {
    return t.view->selectedIndexes().empty() ? -1 : t.view->selectedIndexes().begin()->row();
  };
  // Arguments are the key and the viewport's first row; with nothing selected ArrowDown selects
  // row 0.
  t.request("key", {"ArrowDown", "0"});  // nothing selected yet: the first row
  EXPECT_EQ(0, selectedRow());
  changes(*t.view);
  t.request("key", {"ArrowDown", "0"});
  EXPECT_EQ(1, selectedRow());
  for (const std::string& r : changes(*t.view))  // in view: no scrolling
    EXPECT_EQ(std::string::npos, r.find("scrollTop")) << r;
  t.request("key", {"End", "0"});
  EXPECT_EQ(9999, selectedRow());
  EXPECT_EQ(10000, t.view->renderedFirstRow() + t.view->renderedRowCount());
  // At row 9999 ArrowDown has nowhere to go and does not tell listeners.
  t.request("key", {"ArrowDown", "9980"});  // at the end already
  t.request("key", {"PageUp", "9980"});
  // PageUp moves the selection up by 19 rows from 9999.
  EXPECT_EQ(9999 - 19, selectedRow());
  t.request("key", {"Home", "9980"});
  EXPECT_EQ(0, selectedRow());
  EXPECT_EQ(0, t.view->renderedFirstRow());
  // ArrowDown, ArrowDown, End, PageUp and Home each changed the selection.
  EXPECT_EQ(5, told);              // the repeated ArrowDown at the end changed nothing
  t.request("key", {"Tab", "0"});  // not ours
  // With selection off the view takes no keys and the page loses its tab stop.
  t.view->setSelectionMode(SelectionMode::None);
  t.request("key", {"ArrowDown", "0"});
  EXPECT_EQ(std::string::npos, html(*t.view).find("tabindex"));
}

}  // namespace
