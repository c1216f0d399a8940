/*
 * Renders a model as a header and a scrolling body whose canvas holds row widgets for only a
 * window of view rows around the page's viewport. The header, the rows and the canvas build their
 * DOM by calling back into the view's renderHeader and renderRow, which read the model afresh each
 * time. The page reports scrolling, header clicks, column resizes, checkbox and toggle clicks,
 * keys and cell mouse events through signals that the constructor connects to the on* handlers.
 * Model signals are connected in connectModel, and each handler first passes onOwnThread, so a
 * change on another session's thread only posts a full refresh. The selection is a set of keys
 * from selectionKey, shifted as rows are inserted or removed and cleared when the layout changes.
 */
#include <Wt/WAbstractItemView.h>
#include <Wt/WAny.h>
#include <Wt/WApplication.h>
#include <Wt/WServer.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <sstream>
#include <string_view>

#include "core/detail/number.h"
#include "dom/DomAttributes.h"
#include "dom/DomElement.h"
#include "dom/DomProperties.h"
#include "widgets/detail/ItemViewParts.h"
#include "widgets/detail/RowWindow.h"

namespace Wt {

namespace {

constexpr double kDefaultColumnWidth = 150;  // px, for a column whose width is auto
constexpr double kDefaultViewHeight = 400;   // px, for a view whose height is not fixed
constexpr int kMaxViewportRows = 500;        // rows the page may ask for at once
constexpr int kOverscan = 30;                // rows rendered beyond each side of the viewport

// Appends the CSS pixel unit to formatPlain's rendering of the number.
std::string px(double pixels) { return detail::formatPlain(pixels) + "px"; }

// An icon's URL is shown only when relative or http(s): a model's text is no place for a
// script or a data URL. Whatever a browser skips inside a scheme is refused, not skipped.
bool isIconUrl(std::string_view url) {
  // An empty string gives no image at all, not an img with an empty src.
  if (url.empty()) return false;
  for (const char c : url)
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F) return false;
  // Only a ':' found before any '/', '?' or '#' starts a scheme: "img/a:b.png" stops at '/' and
  // counts as relative, while "data:x" stops at ':'.
  const std::size_t end = url.find_first_of(":/?#");
  if (end == url.npos || url[end] != ':') return true;
  std::string scheme(url.substr(0, end));
  for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return scheme == "http" || scheme == "https";
}

}  // namespace

// --- the parts -------------------------------------------------------------------------------

namespace detail {

void ItemViewHeader::createDomElement(dom::DomElement& element) {
  WWebWidget::createDomElement(element);
  // The element's id is the prefix for the ids of every header cell and its spans.
  view_->renderHeader(element, element.id());
}

void ItemViewRow::createDomElement(dom::DomElement& element) {
  WWebWidget::createDomElement(element);
  // row_ is the view row this widget shows, not necessarily a model row number.
  view_->renderRow(row_, element, element.id());
}

ItemViewCanvas::~ItemViewCanvas() {
  // Each row is detached from the canvas before the owning pointers in rows destroy it.
  for (auto& row : rows) clearParent(row.get());
}

// Non-owning pointers, in the order the rows are rendered.
std::vector<WWidget*> ItemViewCanvas::children() const {
  std::vector<WWidget*> result;
  result.reserve(rows.size());
  for (const auto& row : rows) result.push_back(row.get());
  return result;
}

void ItemViewCanvas::createDomElement(dom::DomElement& element) {
  WWebWidget::createDomElement(element);
  element.addClass("Wt-iv-canvas");
  element.setAttribute("role", "rowgroup");
  // The rows' parity in the model, for a theme's alternating rows (nth-child counts from the
  // first row shown).
  if (first_ % 2) element.addClass("Wt-iv-odd-first");
  const double rowh = view_->rowPixels();
  // The first rendered view row and the total view row count are given to the page as attributes.
  element.setAttribute(dom::attributes::first, detail::formatInt(first_));
  element.setAttribute(dom::attributes::total, detail::formatInt(view_->viewRowCount()));
  element.setStyle("box-sizing", "border-box");
  // The canvas is as tall as all rows, and its top padding equals the height of the rows skipped,
  // so rendered rows sit where scrolling expects them: with 20px rows, 1000 rows and first_ 40,
  // height is 20000px and padding-top 800px; border-box keeps the padding inside that height.
  element.setStyle("height", px(rowh * view_->viewRowCount()));
  element.setStyle("padding-top", px(rowh * first_));
  double width = 0;
  // The minimum width is the sum of every column's width, so horizontal scrolling reaches the last
  // column: three auto columns give 450px.
  for (int c = 0; c < view_->columnCount(); ++c) width += view_->columnPixels(c);
  element.setStyle("min-width", px(width));
}

ItemViewBody::ItemViewBody(WAbstractItemView* view)
    : view_(view), canvas_(std::make_unique<ItemViewCanvas>(view)) {
  // Registers the canvas as this body's child; the destructor undoes that before the unique_ptr
  // frees it.
  widgetAdded(canvas_.get());
}

ItemViewBody::~ItemViewBody() { clearParent(canvas_.get()); }

void ItemViewBody::createDomElement(dom::DomElement& element) {
  WWebWidget::createDomElement(element);
  element.addClass("Wt-iv-body");
  // The body fills the space below the header; min-height 0 lets it shrink below its content, so
  // overflow scrolls instead of growing the view.
  element.setStyle("overflow", "auto");
  element.setStyle("flex", "1 1 auto");
  element.setStyle("min-height", "0");
  element.setStyle("position", "relative");
}

}  // namespace detail

// --- the view --------------------------------------------------------------------------------

WAbstractItemView::WAbstractItemView()
    : header_(std::make_unique<detail::ItemViewHeader>(this)),
      body_(std::make_unique<detail::ItemViewBody>(this)) {
  widgetAdded(header_.get());
  widgetAdded(body_.get());
  // Each page-side signal is routed to its handler; every handler checks its arguments, since they
  // come from the browser.
  viewport_.connect(this, &WAbstractItemView::onViewport);
  headerClick_.connect(this, &WAbstractItemView::onHeaderClick);
  columnWidthChange_.connect(this, &WAbstractItemView::onColumnWidth);
  toggle_.connect(this, &WAbstractItemView::onToggle);
  check_.connect(this, &WAbstractItemView::onCheck);
  key_.connect(this, &WAbstractItemView::onKey);
  cell_.connect(this, &WAbstractItemView::onCell);
}

WAbstractItemView::~WAbstractItemView() {
  // Model connections go first, so no model signal reaches a view that is being torn down.
  disconnectModel();
  clearParent(header_.get());
  clearParent(body_.get());
}

std::vector<WWidget*> WAbstractItemView::children() const { return {header_.get(), body_.get()}; }

WWidget* WAbstractItemView::domChild(int index) const {
  // Index 0 is the header; any other index gives the body.
  return index == 0 ? static_cast<WWidget*>(header_.get()) : body_.get();
}

void WAbstractItemView::setModel(const std::shared_ptr<WAbstractItemModel>& model) {
  // Setting the same model again keeps root, selection and sort; a new model resets all of them,
  // because indexes of the old model mean nothing here.
  if (model == model_) return;
  disconnectModel();
  model_ = model;
  rootIndex_ = WModelIndex();
  selection_.clear();
  anchor_ = WModelIndex();
  sortColumn_ = -1;
  connectModel();
  modelLayoutChanged();
}

void WAbstractItemView::connectModel() {
  if (!model_) return;
  // Records the current session id, which onOwnThread needs to post a refresh from another thread.
  sessionChanged();
  auto& c = modelConnections_;
  using Range = const WModelIndex&;
  c.push_back(model_->rowsInserted().connect(this, [this](Range parent, int first, int last) {
    if (onOwnThread()) modelRowsInserted(parent, first, last);
  }));
  c.push_back(model_->rowsRemoved().connect(this, [this](Range parent, int first, int last) {
    if (onOwnThread()) modelRowsRemoved(parent, first, last);
  }));
  c.push_back(model_->dataChanged().connect(this, [this](Range topLeft, Range bottomRight) {
    if (onOwnThread()) onDataChanged(topLeft, bottomRight);
  }));
  // Any header change, of either orientation or range, refreshes the whole header.
  c.push_back(model_->headerDataChanged().connect(this, [this](Orientation, int, int) {
    if (onOwnThread()) onHeaderDataChanged();
  }));
  c.push_back(model_->columnsInserted().connect(this, [this](Range, int, int) {
    if (onOwnThread()) onColumnsChanged();
  }));
  c.push_back(model_->columnsRemoved().connect(this, [this](Range, int, int) {
    if (onOwnThread()) onColumnsChanged();
  }));
  // Without persistent indexes, what was selected (or expanded) before the rows moved cannot
  // be found again: the view forgets it rather than mark other rows.
  const auto moved = [this] {
    if (!onOwnThread()) return;
    indexesInvalidated();
    modelLayoutChanged();
  };
  c.push_back(model_->layoutChanged().connect(this, moved));
  c.push_back(model_->modelReset().connect(this, moved));
}

void WAbstractItemView::sessionChanged() {
  WWebWidget::sessionChanged();
  if (const WApplication* app = WApplication::instance()) {
    // The mutex guards sessionId_, because onOwnThread reads it on other sessions' threads.
    const std::lock_guard<std::mutex> lock(sessionMutex_);
    sessionId_ = app->sessionId();
  }
}

bool WAbstractItemView::onOwnThread() {
  if (isAccessibleFromThisThread()) return true;
  // A model shared with other sessions changed on another session's thread: nothing of this
  // view is touched here; its own session shows the model afresh, once for a burst of edits.
  if (!refreshPosted_.exchange(true)) {
    WServer* server = WServer::instance();
    std::string session;
    {
      const std::lock_guard<std::mutex> lock(sessionMutex_);
      session = sessionId_;
    }
    if (server && !session.empty())
      server->post(session, bindSafeFunction([this] {
                     refreshPosted_ = false;
                     indexesInvalidated();
                     modelLayoutChanged();
                   }));
    else
      refreshPosted_ = false;
  }
  // False on both foreign-thread branches: the caller must not touch the view.
  return false;
}

void WAbstractItemView::indexesInvalidated() {
  const bool had = !selection_.empty();
  selection_.clear();
  anchor_ = WModelIndex();
  // selectionChanged is emitted only when a selection was actually dropped.
  if (had) selectionChanged_.emit();
}

void WAbstractItemView::disconnectModel() {
  for (auto& connection : modelConnections_) connection.disconnect();
  modelConnections_.clear();
}

void WAbstractItemView::setRootIndex(const WModelIndex& rootIndex) {
  // An index of another model cannot be a root of this one.
  const WModelIndex root = rootIndex.isValid() && model_ && rootIndex.model() == model_.get()
                               ? rootIndex
                               : WModelIndex();
  // Selected indexes belong to the old root's rows, so the selection is cleared.
  if (root == rootIndex_) return;
  rootIndex_ = root;
  selection_.clear();
  modelLayoutChanged();
}

int WAbstractItemView::columnCount() const {
  // A model reporting a negative column count is treated as having none.
  return model_ ? std::max(model_->columnCount(rootIndex_), 0) : 0;
}

void WAbstractItemView::setColumnWidth(int column, const WLength& width) {
  // Widths are stored densely by column; growing the vector default-constructs the entries in
  // between.
  if (column < 0) return;
  if (column >= static_cast<int>(columnWidths_.size())) {
    if (column > 10000) return;  // no model has that many columns worth a width
    columnWidths_.resize(static_cast<std::size_t>(column) + 1);
  }
  // An unchanged width causes no repaint.
  if (columnWidths_[static_cast<std::size_t>(column)] == width) return;
  columnWidths_[static_cast<std::size_t>(column)] = width;
  repaint();  // the column template is the view's own style
  // The canvas is refreshed too, because its min-width is the sum of the column widths.
  body_->canvas().refresh();
}

WLength WAbstractItemView::columnWidth(int column) const {
  if (column >= 0 && column < static_cast<int>(columnWidths_.size()))
    return columnWidths_[static_cast<std::size_t>(column)];
  return WLength::Auto;
}

double WAbstractItemView::columnPixels(int column) const {
  const WLength width = columnWidth(column);
  // Only a positive pixel width counts; auto, percent, em or zero widths all render as 150px.
  if (width.isAuto() || width.unit() != LengthUnit::Pixel || width.value() <= 0)
    return kDefaultColumnWidth;
  return width.value();
}

double WAbstractItemView::rowPixels() const {
  // Any row height that is not a pixel value of at least 1 falls back to 20px: 0.5px or 2em both
  // give 20.
  return rowHeight_.unit() == LengthUnit::Pixel && rowHeight_.value() >= 1 ? rowHeight_.value()
                                                                           : 20;
}

void WAbstractItemView::setRowHeight(const WLength& rowHeight) {
  // Row height changes every row and the canvas height, hence repaintAll rather than a header
  // refresh.
  if (assignAndRepaint(rowHeight_, rowHeight)) repaintAll();
}

void WAbstractItemView::setHeaderHeight(const WLength& height) {
  if (assignAndRepaint(headerHeight_, height)) header_->refresh();
}

void WAbstractItemView::setSortingEnabled(bool enabled) {
  if (assignAndRepaint(sortingEnabled_, enabled)) header_->refresh();
}

void WAbstractItemView::setColumnResizeEnabled(bool enabled) {
  if (assignAndRepaint(columnResizeEnabled_, enabled)) header_->refresh();
}

void WAbstractItemView::sortByColumn(int column, SortOrder order) {
  if (!model_ || column < 0 || column >= columnCount()) return;
  // The sort column and order are set before sorting so the header shows the arrow; the rows
  // follow from the model's layoutChanged.
  sortColumn_ = column;
  sortOrder_ = order;
  header_->refresh();
  model_->sort(column, order);  // the model's layoutChanged brings the rows
}

// --- selection -------------------------------------------------------------------------------

void WAbstractItemView::setSelectionMode(SelectionMode mode) {
  if (mode == selectionMode_) return;
  selectionMode_ = mode;
  repaint();
  // Switching to None clears; switching to Single keeps only the first key in set order.
  if (mode == SelectionMode::None)
    clearSelection();
  else if (mode == SelectionMode::Single && selection_.size() > 1)
    setSelectedIndexes(WModelIndexSet{*selection_.begin()});
}

void WAbstractItemView::setSelectionBehavior(SelectionBehavior behavior) {
  if (behavior == selectionBehavior_) return;
  selectionBehavior_ = behavior;
  // Row keys and cell keys differ (see selectionKey), so the old selection cannot carry over.
  clearSelection();
}

WModelIndex WAbstractItemView::selectionKey(const WModelIndex& index) const {
  // Invalid indexes and indexes of another model give an invalid key, which callers treat as
  // "select nothing".
  if (!index.isValid() || !model_ || index.model() != model_.get()) return WModelIndex();
  // Under row selection any cell maps to column 0 of its row: (3, 2) becomes (3, 0), so one key
  // stands for the whole row.
  if (selectionBehavior_ == SelectionBehavior::SelectRows && index.column() != 0)
    return model_->index(index.row(), 0, index.parent());
  return index;
}

void WAbstractItemView::setSelectedIndexes(const WModelIndexSet& indexes) {
  WModelIndexSet chosen;
  // With mode None nothing is chosen, so this amounts to clearing.
  if (selectionMode_ != SelectionMode::None)
    for (const WModelIndex& index : indexes) {
      const WModelIndex key = selectionKey(index);
      if (!key.isValid()) continue;
      chosen.insert(key);
      // In Single mode the first valid key in set order wins and the rest are ignored.
      if (selectionMode_ == SelectionMode::Single) break;
    }
  if (chosen == selection_) return;
  // Both the old and the new selection's rows are repainted; viewRowOf can give -1 for a row not
  // shown, which repaintRow ignores. No selectionChanged is emitted here; userSelect does that.
  std::set<int> touched;
  for (const WModelIndex& index : selection_) touched.insert(viewRowOf(index));
  for (const WModelIndex& index : chosen) touched.insert(viewRowOf(index));
  selection_ = std::move(chosen);
  for (int row : touched) repaintRow(row);
}

void WAbstractItemView::select(const WModelIndex& index) {
  const WModelIndex key = selectionKey(index);
  if (!key.isValid() || selectionMode_ == SelectionMode::None) return;
  // Single mode replaces the selection; other modes add to it.
  WModelIndexSet next = selectionMode_ == SelectionMode::Single ? WModelIndexSet{} : selection_;
  next.insert(key);
  setSelectedIndexes(next);
}

bool WAbstractItemView::isSelected(const WModelIndex& index) const {
  const WModelIndex key = selectionKey(index);
  return key.isValid() && selection_.count(key) > 0;
}

void WAbstractItemView::clearSelection() { setSelectedIndexes({}); }

void WAbstractItemView::userSelect(const WModelIndex& index, WFlags<KeyboardModifier> modifiers) {
  const WModelIndex key = selectionKey(index);
  if (!key.isValid() || selectionMode_ == SelectionMode::None) return;
  WModelIndexSet next;
  // Shift extends only within the anchor's parent; the anchor stays put, so a second Shift-click
  // still measures from the same place.
  if (selectionMode_ == SelectionMode::Extended && modifiers.test(KeyboardModifier::Shift) &&
      anchor_.isValid() && anchor_.parent() == key.parent()) {
    // A range of rows (of cells in the column range) from the anchor.
    const int r0 = std::min(anchor_.row(), key.row()), r1 = std::max(anchor_.row(), key.row());
    const int c0 = std::min(anchor_.column(), key.column());
    const int c1 = std::max(anchor_.column(), key.column());
    // A range of more than 100000 indexes is refused outright: 500 rows by 300 columns is 150000,
    // so the click does nothing.
    if (static_cast<long long>(r1 - r0 + 1) * (c1 - c0 + 1) > 100000) return;
    // Under row selection anchor and key are both in column 0, so only column 0 is walked;
    // setSelectedIndexes drops any invalid index built here.
    for (int r = r0; r <= r1; ++r)
      for (int c = c0; c <= c1; ++c) next.insert(model_->index(r, c, key.parent()));
  } else if (selectionMode_ == SelectionMode::Extended &&
             (modifiers.test(KeyboardModifier::Control) ||
              modifiers.test(KeyboardModifier::Meta))) {
    next = selection_;
    // Control or Meta toggles the key: erase returns 0 when it was absent, and then it is added.
    if (!next.erase(key)) next.insert(key);
    anchor_ = key;
  } else {
    next.insert(key);
    anchor_ = key;
  }
  // A click that changes nothing emits no selectionChanged.
  if (next == selection_) return;
  setSelectedIndexes(next);
  selectionChanged_.emit();
}

// --- the page's requests ---------------------------------------------------------------------

int WAbstractItemView::wantedViewportRows() const {
  // A row count reported by the page wins; otherwise it is estimated from the fixed height.
  if (viewportRows_ > 0) return viewportRows_;
  const WLength h = height();
  // Without a pixel header height, 20px is assumed, as renderHeader draws it.
  const double body =
      h.unit() == LengthUnit::Pixel && h.value() > 0
          ? h.value() - (headerHeight_.unit() == LengthUnit::Pixel ? headerHeight_.value() : 20)
          : kDefaultViewHeight;
  // One extra row covers a partly visible row: a 420px view with a 20px header and 20px rows gives
  // 400/20 + 1 = 21; clamped to 1..500.
  return std::clamp(static_cast<int>(std::ceil(std::max(body, 1.0) / rowPixels())) + 1, 1,
                    kMaxViewportRows);
}

void WAbstractItemView::refreshWindow() {
  const int total = viewRowCount();
  const int rows = wantedViewportRows();
  const detail::RowRange want = detail::windowFor(total, viewportFirst_, rows, kOverscan);
  // The identity mapping tells reconcile that no row has moved.
  body_->canvas().reconcile(want.first, want.count, [](int row) { return row; });
}

void WAbstractItemView::onViewport(int first, int rows) {
  // Nonsense viewports from the page are ignored, and the row count is capped.
  if (first < 0 || rows < 1) return;
  rows = std::min(rows, kMaxViewportRows);
  viewportFirst_ = first;
  viewportRows_ = rows;
  const auto& canvas = body_->canvas();
  const detail::RowRange rendered{canvas.first(), static_cast<int>(canvas.rows.size())};
  // When windowServes finds the rendered rows still cover the new viewport with half the overscan
  // as margin, nothing is re-rendered.
  if (detail::windowServes(rendered, viewRowCount(), first, rows, kOverscan / 2)) return;
  refreshWindow();
}

void WAbstractItemView::onHeaderClick(int column) {
  if (!sortingEnabled_ || column < 0 || column >= columnCount()) return;
  // Clicking the ascending sorted column sorts it descending; any other click, including on a
  // descending column, sorts ascending.
  const SortOrder order = column == sortColumn_ && sortOrder_ == SortOrder::Ascending
                              ? SortOrder::Descending
                              : SortOrder::Ascending;
  sortByColumn(column, order);
}

void WAbstractItemView::onColumnWidth(int column, int width) {
  // Widths outside 1..100000 pixels from the page are ignored, as are resizes while resizing is
  // off.
  if (!columnResizeEnabled_ || column < 0 || column >= columnCount() || width < 1 || width > 100000)
    return;
  const WLength length(width, LengthUnit::Pixel);
  setColumnWidth(column, length);
  columnResized_.emit(column, length);
}

void WAbstractItemView::onCheck(const std::string& rowId, int column, int checked) {
  if (!model_ || column < 0 || column >= columnCount()) return;
  // The row is found by its DOM id among rendered rows; a row that is no longer rendered is
  // ignored.
  for (const auto& row : body_->canvas().rows) {
    if (row->id() != rowId) continue;
    const WModelIndex first = viewRowIndex(row->row());
    const WModelIndex index =
        column == 0 ? first : model_->index(first.row(), column, first.parent());
    // Only a cell the model lets the user tick; the model's dataChanged repaints it.
    if (index.isValid() && index.flags().test(ItemFlag::UserCheckable))
      model_->setData(index, cpp17::any(checked ? CheckState::Checked : CheckState::Unchecked),
                      ItemDataRole::Checked);
    // A matching row ends the search even if the cell was not checkable.
    return;
  }
}

void WAbstractItemView::onKey(const std::string& key, int viewportFirst) {
  // The arrow, page and end keys move the selection from the row last clicked or reached;
  // the page says where it is scrolled to, so that only a row out of view scrolls.
  const int total = viewRowCount();
  if (!model_ || selectionMode_ == SelectionMode::None || total == 0) return;
  // The page's scroll position is taken only if it names an existing row.
  if (viewportFirst >= 0 && viewportFirst < total) viewportFirst_ = viewportFirst;
  // at is -1 with no anchor or an anchor not shown; ArrowDown or ArrowUp then goes to row 0, and
  // PageDown to page - 1 before clamping.
  const int at = viewRowOf(anchor_);
  // A page is two rows less than the viewport: 21 rows give steps of 19.
  const int page = std::max(wantedViewportRows() - 2, 1);
  int to;
  if (key == "ArrowDown")
    to = at < 0 ? 0 : at + 1;
  else if (key == "ArrowUp")
    to = at < 0 ? 0 : at - 1;
  else if (key == "PageDown")
    to = at + page;
  else if (key == "PageUp")
    to = at - page;
  else if (key == "Home")
    to = 0;
  else if (key == "End")
    to = total - 1;
  else
    return;
  to = std::clamp(to, 0, total - 1);
  const WModelIndex first = viewRowIndex(to);
  // The anchor's column is kept, so moving under cell selection stays in the same column.
  const int column = anchor_.isValid() ? anchor_.column() : 0;
  const WModelIndex index =
      column == 0 ? first : model_->index(first.row(), column, first.parent());
  if (!index.isValid()) return;
  // Moves as a plain click, so the target becomes the new anchor.
  userSelect(index, {});
  // Scrolls only when the target lies outside the rows currently in view.
  if (to < viewportFirst_ || to >= viewportFirst_ + page)
    scrollTo(index, ScrollHint::EnsureVisible);
}

void WAbstractItemView::onToggle(const std::string& rowId) {
  for (const auto& row : body_->canvas().rows)
    if (row->id() == rowId) {
      // The view row behind the clicked toggle is passed on; an id no longer rendered does
      // nothing.
      toggleRow(row->row());
      return;
    }
}

void WAbstractItemView::onCell(const std::string& type, const std::string& rowId, int column,
                               const std::string& mouse) {
  if (!model_ || column < 0 || column >= columnCount()) return;
  int row = -1;
  // The last matching rendered row wins; -1 stays when the id is not rendered.
  for (const auto& r : body_->canvas().rows)
    if (r->id() == rowId) row = r->row();
  if (row < 0 || row >= viewRowCount()) return;  // a row the page no longer shows
  const WModelIndex first = viewRowIndex(row);
  if (!first.isValid()) return;
  const WModelIndex index =
      column == 0 ? first : model_->index(first.row(), column, first.parent());
  JavaScriptEvent js;
  js.type = type;
  // The mouse string holds eight space-separated numbers; if any is missing or unreadable, every
  // field is reset and only the type is kept.
  std::istringstream in(mouse);
  in >> js.button >> js.modifiers >> js.clientX >> js.clientY >> js.documentX >> js.documentY >>
      js.screenX >> js.screenY;
  if (!in) {
    js = JavaScriptEvent();
    js.type = type;
  }
  const WMouseEvent event(js);
  if (type == "click") {
    // Only a click changes the selection; the other types just emit their signals.
    userSelect(index, event.modifiers());
    clicked_.emit(index, event);
  } else if (type == "dblclick") {
    doubleClicked_.emit(index, event);
  } else if (type == "mousedown") {
    mouseWentDown_.emit(index, event);
  } else if (type == "mouseup") {
    mouseWentUp_.emit(index, event);
  }
  // Repaints so the mouse attribute tracks which press and release signals now have slots.
  updateMouseSignals();
}

void WAbstractItemView::updateMouseSignals() {
  // The page sends presses and releases only once a slot wants them (clicks and double
  // clicks always).
  if (isRendered()) repaint();
}

void WAbstractItemView::scrollTo(const WModelIndex& index, ScrollHint hint) {
  const int row = viewRowOf(index);
  // A row not in the view, or NoScroll, leaves the scroll position alone.
  if (row < 0 || hint == ScrollHint::NoScroll) return;
  // rows counts fully visible rows: one less than wantedViewportRows.
  const int rows = wantedViewportRows() - 1;
  int first = viewportFirst_;
  switch (hint) {
    case ScrollHint::PositionAtTop:
      first = row;
      break;
    case ScrollHint::PositionAtBottom:
      first = row - rows + 1;
      break;
    case ScrollHint::PositionAtCenter:
      // With 20 visible rows, centering row 100 puts row 90 at the top.
      first = row - rows / 2;
      break;
    default:
      if (row < first) first = row;
      // EnsureVisible scrolls the least: from top row 0, row 30 with 20 visible rows gives top row
      // 11.
      if (row >= first + rows) first = row - rows + 1;
      break;
  }
  // The top row cannot pass the last full page: 25 rows with 20 visible gives at most 5.
  first = std::clamp(first, 0, std::max(viewRowCount() - rows, 0));
  viewportFirst_ = first;
  refreshWindow();
  // The body's scrollTop is set to the top row times the row height, for example 11 * 20 = 220.
  doJavaScript("var b=this.querySelector('.Wt-iv-body');if(b)b.scrollTop=" +
               detail::formatPlain(first * rowPixels()) + ";");
}

// --- following the model ---------------------------------------------------------------------

void WAbstractItemView::viewRowsInserted(int first, int count) {
  if (count <= 0) return;
  auto& canvas = body_->canvas();
  const int total = viewRowCount();
  const detail::RowRange want =
      detail::windowFor(total, viewportFirst_, wantedViewportRows(), kOverscan);
  canvas.reconcile(want.first, want.count,
                   [first, count](int row) { return detail::rowAfterInsert(row, first, count); });
  // Refreshed for its height and top padding, which depend on the row count.
  canvas.refresh();  // its height
}

void WAbstractItemView::viewRowsRemoved(int first, int count) {
  if (count <= 0) return;
  auto& canvas = body_->canvas();
  const int total = viewRowCount();
  const detail::RowRange want =
      detail::windowFor(total, viewportFirst_, wantedViewportRows(), kOverscan);
  canvas.reconcile(want.first, want.count,
                   [first, count](int row) { return detail::rowAfterRemove(row, first, count); });
  canvas.refresh();
}

void WAbstractItemView::modelRowsInserted(const WModelIndex& parent, int first, int last) {
  // Only changes among the root's children are followed here.
  if (parent != rootIndex_) return;
  // Selected indexes below the new rows moved down.
  if (!selection_.empty()) {
    WModelIndexSet moved;
    for (const WModelIndex& index : selection_)
      moved.insert(index.parent() == parent && index.row() >= first
                       ? model_->index(index.row() + last - first + 1, index.column(), parent)
                       : index);
    selection_ = std::move(moved);
  }
  viewRowsInserted(first, last - first + 1);
}

void WAbstractItemView::modelRowsRemoved(const WModelIndex& parent, int first, int last) {
  if (parent != rootIndex_) return;
  if (!selection_.empty()) {
    WModelIndexSet kept;
    for (const WModelIndex& index : selection_) {
      // Removing rows 3..4 keeps row 2, drops rows 3 and 4, and moves row 6 to 4.
      if (index.parent() != parent || index.row() < first)
        kept.insert(index);
      else if (index.row() > last)
        kept.insert(model_->index(index.row() - (last - first + 1), index.column(), parent));
    }
    selection_ = std::move(kept);
  }
  viewRowsRemoved(first, last - first + 1);
}

void WAbstractItemView::modelLayoutChanged() {
  // The window is rebuilt first, then the header, canvas and every rendered row are repainted.
  refreshWindow();
  repaintAll();
}

void WAbstractItemView::onDataChanged(const WModelIndex& topLeft, const WModelIndex& bottomRight) {
  // An invalid corner of the range refreshes nothing.
  if (!topLeft.isValid() || !bottomRight.isValid()) return;
  for (const auto& row : body_->canvas().rows) {
    const WModelIndex index = viewRowIndex(row->row());
    // Only the rows are compared, so a change in any column repaints the whole rendered row.
    if (index.parent() == topLeft.parent() && index.row() >= topLeft.row() &&
        index.row() <= bottomRight.row())
      row->refresh();
  }
}

void WAbstractItemView::onHeaderDataChanged() { header_->refresh(); }

void WAbstractItemView::onColumnsChanged() {
  // The view itself is repainted too, because the column template lives in its own style.
  repaint();
  repaintAll();
}

void WAbstractItemView::repaintAll() {
  header_->refresh();
  body_->canvas().refresh();
  for (const auto& row : body_->canvas().rows) row->refresh();
}

void WAbstractItemView::repaintRow(int row) {
  const auto& canvas = body_->canvas();
  const int at = row - canvas.first();
  // The view row is turned into a position in the canvas: with first rendered row 40, row 45 is
  // rows[5]; negative or unrendered rows are ignored.
  if (row >= 0 && at >= 0 && at < static_cast<int>(canvas.rows.size()))
    canvas.rows[static_cast<std::size_t>(at)]->refresh();
}

int WAbstractItemView::renderedFirstRow() const { return body_->canvas().first(); }

int WAbstractItemView::renderedRowCount() const {
  return static_cast<int>(body_->canvas().rows.size());
}

// --- rendering -------------------------------------------------------------------------------

bool WAbstractItemView::isChecked(const WModelIndex& index) {
  const cpp17::any value = index.data(ItemDataRole::Checked);
  // A bool or a CheckState is accepted; PartiallyChecked and any other value count as unchecked.
  if (const bool* b = cpp17::any_cast<bool>(&value)) return *b;
  if (const CheckState* state = cpp17::any_cast<CheckState>(&value))
    return *state == CheckState::Checked;
  return false;
}

void WAbstractItemView::createDomElement(dom::DomElement& element) {
  WWebWidget::createDomElement(element);
  element.addClass("Wt-itemview");
  element.addClass(viewClass());
  element.setKind("itemview");
  element.setAttribute(dom::attributes::rowh, detail::formatPlain(rowPixels()));
  // Lists "mousedown", "mouseup", both separated by a space, or nothing, for the page to know
  // which events to send.
  std::string mouse = mouseWentDown_.isConnected() ? "mousedown" : "";
  if (mouseWentUp_.isConnected()) mouse += mouse.empty() ? "mouseup" : " mouseup";
  element.setAttribute(dom::attributes::mouse, mouse);
  std::string columns;
  for (int c = 0; c < columnCount(); ++c) {
    if (c) columns += ' ';
    columns += px(columnPixels(c));
  }
  // The column template, such as "150px 80px", is shared by the header and row grids; with no
  // columns it is "none".
  element.setStyle("--wt-cols", columns.empty() ? "none" : columns);
  element.setStyle("--wt-rowh", px(rowPixels()));
  element.setStyle("display", "flex");
  element.setStyle("flex-direction", "column");
  element.setStyle("user-select", "none");
  // An auto height gets the same 400px that wantedViewportRows assumes.
  if (height().isAuto()) element.setStyle("height", px(kDefaultViewHeight));
  const bool tree = viewClass() == std::string("Wt-treeview");
  // Tree views are told apart only by their class name.
  element.setAttribute("role", tree ? "treegrid" : "grid");
  // Focusable for the keys that move the selection.
  if (selectionMode_ != SelectionMode::None) element.setAttribute("tabindex", "0");
}

void WAbstractItemView::renderHeader(dom::DomElement& element, const std::string& id) const {
  element.addClass("Wt-iv-header");
  element.setStyle("display", "grid");
  element.setStyle("grid-template-columns", "var(--wt-cols)");
  element.setStyle("overflow", "hidden");
  element.setStyle("flex", "0 0 auto");
  // ARIA's grid pattern: the header cells in a row of their own row group. The row generates
  // no box (display: contents), so the cells stay items of the header's CSS grid.
  element.setAttribute("role", "rowgroup");
  dom::DomElement& headerRow = element.addChild(dom::DomElement("div"));
  headerRow.setAttribute("role", "row");
  headerRow.setStyle("display", "contents");
  const std::string h =
      headerHeight_.unit() == LengthUnit::Pixel ? px(headerHeight_.value()) : std::string("20px");
  for (int c = 0; c < columnCount(); ++c) {
    dom::DomElement cell("div");
    // Ids derive from the header's id: column 2 gets id_h2, its label id_h2l and its sort mark
    // id_h2s.
    cell.setId(id + "_h" + detail::formatInt(c));
    cell.addClass("Wt-iv-hcell");
    cell.setAttribute("role", "columnheader");
    cell.setAttribute(dom::attributes::col, detail::formatInt(c));
    cell.setStyle("position", "relative");
    cell.setStyle("height", h);
    cell.setStyle("line-height", h);
    cell.setStyle("padding", "0 6px");
    cell.setStyle("overflow", "hidden");
    cell.setStyle("white-space", "nowrap");
    cell.setStyle("text-overflow", "ellipsis");
    if (sortingEnabled_) cell.setStyle("cursor", "pointer");
    dom::DomElement label("span");
    label.setId(cell.id() + "l");
    // columnCount is zero without a model, so model_ is never reached here when it is null.
    label.setText(asString(model_->headerData(c)).toUTF8());
    cell.addChild(std::move(label));
    dom::DomElement sort("span");
    sort.setId(cell.id() + "s");
    sort.addClass("Wt-iv-sort");
    // Every cell has a sort span, empty unless it is the sorted column.
    if (c == sortColumn_) {
      const bool up = sortOrder_ == SortOrder::Ascending;
      cell.setAttribute("aria-sort", up ? "ascending" : "descending");
      sort.addClass(up ? "Wt-iv-sort-up" : "Wt-iv-sort-down");
      sort.setText(up ? " \u25b2" : " \u25bc");
    }
    cell.addChild(std::move(sort));
    if (columnResizeEnabled_) {
      dom::DomElement handle("span");
      handle.addClass("Wt-iv-resize");
      handle.setStyle("position", "absolute");
      handle.setStyle("top", "0");
      handle.setStyle("right", "0");
      handle.setStyle("width", "5px");
      handle.setStyle("height", "100%");
      handle.setStyle("cursor", "col-resize");
      cell.addChild(std::move(handle));
    }
    headerRow.addChild(std::move(cell));
  }
}

void WAbstractItemView::renderRow(int row, dom::DomElement& element, const std::string& id) const {
  // Its layout, height and look are the base style's rules for Wt-iv-row and Wt-iv-cell.
  element.addClass("Wt-iv-row");
  element.setAttribute("role", "row");
  // A row outside the view's range or without a model renders as an empty row element.
  if (!model_ || row < 0 || row >= viewRowCount()) return;
  const WModelIndex first = viewRowIndex(row);
  if (!first.isValid()) return;
  if (viewClass() == std::string("Wt-treeview")) {
    // ARIA levels start at 1, so depth 0 is level 1.
    element.setAttribute("aria-level", detail::formatInt(viewRowDepth(row) + 1));
    bool open = false;
    if (viewRowToggle(row, open)) element.setAttribute("aria-expanded", open ? "true" : "false");
  }
  // A whole row is marked only under row selection; under cell selection each cell is checked
  // instead.
  const bool rowSelected = selectionBehavior_ == SelectionBehavior::SelectRows && isSelected(first);
  if (rowSelected) {
    element.addClass("Wt-selected");
    element.setAttribute("aria-selected", "true");
  }
  const int columns = columnCount();
  for (int c = 0; c < columns; ++c) {
    const WModelIndex index = c == 0 ? first : model_->index(first.row(), c, first.parent());
    dom::DomElement cell("div");
    cell.setId(id + "_c" + detail::formatInt(c));
    cell.addClass("Wt-iv-cell");
    cell.setAttribute("role", "gridcell");
    cell.setAttribute(dom::attributes::col, detail::formatInt(c));
    if (!rowSelected && selectionBehavior_ == SelectionBehavior::SelectItems && isSelected(index)) {
      cell.addClass("Wt-selected");
      cell.setAttribute("aria-selected", "true");
    }
    // StyleClass data is split on whitespace, each word becoming its own class.
    const std::string styleClass = asString(index.data(ItemDataRole::StyleClass)).toUTF8();
    if (!styleClass.empty()) {
      std::istringstream names(styleClass);
      for (std::string name; names >> name;) cell.addClass(name);
    }
    const std::string tip = asString(index.data(ItemDataRole::ToolTip)).toUTF8();
    if (!tip.empty()) cell.setAttribute("title", tip);
    if (c == 0) {
      bool expanded = false;
      const bool toggle = viewRowToggle(row, expanded);
      const int depth = viewRowDepth(row);
      // Indentation is 6px plus 18px per level: depth 2 gives 42px; flat rows without a toggle
      // keep the default padding.
      if (depth > 0 || toggle || viewClass() == std::string("Wt-treeview"))
        cell.setStyle("padding-left", px(6 + 18.0 * depth));
      dom::DomElement mark("span");
      mark.setId(cell.id() + "g");
      mark.addClass("Wt-iv-toggle");
      if (toggle) {
        mark.setStyle("cursor", "pointer");
        mark.setText(expanded ? "\u25be" : "\u25b8");
      }
      // In tree views every first cell gets the toggle span, empty when the row has no toggle.
      if (toggle || viewClass() == std::string("Wt-treeview")) cell.addChild(std::move(mark));
    }
    const std::string icon = asString(index.data(ItemDataRole::Decoration)).toUTF8();
    // The Decoration value becomes an image only when isIconUrl accepts it; otherwise it is not
    // shown.
    if (isIconUrl(icon)) {
      dom::DomElement image("img");
      image.setId(cell.id() + "i");
      image.addClass("Wt-iv-icon");
      image.setAttribute("src", icon);
      image.setAttribute("alt", "");
      cell.addChild(std::move(image));
    }
    if (index.flags().test(ItemFlag::UserCheckable)) {
      dom::DomElement box("input");
      box.setId(cell.id() + "x");
      box.setAttribute("type", "checkbox");
      box.addClass("Wt-iv-check");
      box.setKind("toggle");
      // An empty value stands for unchecked.
      box.setProperty(dom::properties::checked, isChecked(index) ? "checked" : "");
      cell.addChild(std::move(box));
    }
    dom::DomElement text("span");
    text.setId(cell.id() + "t");
    // The Display value is set as text, not as markup.
    text.setText(asString(index.data(ItemDataRole::Display)).toUTF8());
    cell.addChild(std::move(text));
    element.addChild(std::move(cell));
  }
}

}  // namespace Wt
