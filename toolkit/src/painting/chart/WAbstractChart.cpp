/*
 * Base of the toolkit's charts. It holds the item model, the title, the background brush, the
 * plot-area padding and the auto-layout flag, and every setter ends in update() so the widget
 * repaints. setModel subscribes to the model's change signals and keeps those connections, so they
 * can be dropped when the model changes or the chart goes away. The model accessors return NaN, an
 * empty string or a default colour when there is no model or the cell is out of range, so painting
 * code can read any row and column without checking first. paintEvent wraps the device in a
 * painter and hands it to paint().
 */
#include <Wt/Chart/WAbstractChart.h>
#include <Wt/WAbstractItemModel.h>
#include <Wt/WAny.h>
#include <Wt/WColor.h>
#include <Wt/WFont.h>
#include <Wt/WModelIndex.h>
#include <Wt/WPaintDevice.h>
#include <Wt/WPainter.h>

#include <cmath>
#include <limits>

namespace Wt {
namespace Chart {

namespace {

// Index of a side in the padding array, or -1.
int sideIndex(Side side) {
  switch (side) {
    case Side::Top:
      return 0;
    case Side::Bottom:
      return 1;
    case Side::Left:
      return 2;
    case Side::Right:
      return 3;
    default:
      return -1;
  }
}

}  // namespace

// Returns a palette colour for any int. The double modulo also maps negative indexes into range,
// so with ten entries index -1 gives 9 and index 23 gives 3.
WColor paletteColor(int index) {
  static const WColor colors[] = {WColor(0x1f, 0x77, 0xb4), WColor(0xff, 0x7f, 0x0e),
                                  WColor(0x2c, 0xa0, 0x2c), WColor(0xd6, 0x27, 0x28),
                                  WColor(0x94, 0x67, 0xbd), WColor(0x8c, 0x56, 0x4b),
                                  WColor(0xe3, 0x77, 0xc2), WColor(0x7f, 0x7f, 0x7f),
                                  WColor(0xbc, 0xbd, 0x22), WColor(0x17, 0xbe, 0xcf)};
  constexpr int count = sizeof colors / sizeof colors[0];
  return colors[((index % count) + count) % count];
}

// Charts are drawn as inline SVG unless asked otherwise: text and lines stay sharp at any zoom,
// and what the page shows can be read back as a document.
WAbstractChart::WAbstractChart() : padding_{30, 30, 50, 40} {
  // Padding is stored as top, bottom, left, right, in sideIndex order, which makes the defaults
  // 30, 30, 50 and 40 pixels.
  setPreferredMethod(RenderMethod::InlineSvgVml);
}

// Dropping the connections here keeps a model that outlives the chart from calling update() on it.
WAbstractChart::~WAbstractChart() { disconnectModel(); }

void WAbstractChart::disconnectModel() {
  for (auto& c : modelConnections_) c.disconnect();
  modelConnections_.clear();
}

void WAbstractChart::setModel(const std::shared_ptr<WAbstractItemModel>& model) {
  // Setting the same model again keeps its connections and skips the repaint.
  if (model == model_) return;
  disconnectModel();
  model_ = model;
  if (model_) {
    auto& m = *model_;
    // Every data or structural change in the model triggers a full repaint, because the chart
    // caches no data it could patch.
    auto repaint = [this] { update(); };
    modelConnections_.push_back(m.dataChanged().connect(this, repaint));
    modelConnections_.push_back(m.headerDataChanged().connect(this, repaint));
    modelConnections_.push_back(m.rowsInserted().connect(this, repaint));
    modelConnections_.push_back(m.rowsRemoved().connect(this, repaint));
    modelConnections_.push_back(m.columnsInserted().connect(this, repaint));
    modelConnections_.push_back(m.columnsRemoved().connect(this, repaint));
    modelConnections_.push_back(m.modelReset().connect(this, repaint));
    modelConnections_.push_back(m.layoutChanged().connect(this, repaint));
  }
  // Repaints even when the model was cleared, so the old data disappears.
  update();
}

void WAbstractChart::setTitle(const WString& title) {
  title_ = title;
  update();
}

void WAbstractChart::setBackground(const WBrush& background) {
  background_ = background;
  update();
}

void WAbstractChart::setPlotAreaPadding(int padding, WFlags<Side> sides) {
  // Negative padding counts as zero, and only the sides set in the flags change.
  if (padding < 0) padding = 0;
  for (Side side : {Side::Top, Side::Bottom, Side::Left, Side::Right})
    if (sides.test(side)) padding_[sideIndex(side)] = padding;
  update();
}

int WAbstractChart::plotAreaPadding(Side side) const {
  const int i = sideIndex(side);
  // A side other than the four gets no padding.
  return i < 0 ? 0 : padding_[i];
}

void WAbstractChart::setAutoLayoutEnabled(bool enabled) {
  autoLayout_ = enabled;
  update();
}

void WAbstractChart::paintEvent(WPaintDevice* paintDevice) {
  WPainter painter(paintDevice);
  paint(painter);
}

// A model that reports a negative count is read as empty.
int WAbstractChart::rowCount() const { return model_ ? std::max(0, model_->rowCount()) : 0; }

int WAbstractChart::columnCount() const { return model_ ? std::max(0, model_->columnCount()) : 0; }

double WAbstractChart::modelNumber(int row, int column) const {
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  if (!model_ || row < 0 || column < 0 || row >= rowCount() || column >= columnCount()) return nan;
  const double v = asNumber(model_->data(model_->index(row, column), ItemDataRole::Display));
  // Anything asNumber cannot make finite, infinities included, comes back as NaN. Layout and
  // painting skip NaN as a missing value.
  return std::isfinite(v) ? v : nan;
}

WColor WAbstractChart::modelColor(int row, int column, int role) const {
  if (!model_ || row < 0 || column < 0 || row >= rowCount() || column >= columnCount())
    return WColor();
  const cpp17::any v = model_->data(model_->index(row, column), role);
  if (!v.has_value()) return WColor();
  // A WColor stored in the cell is used as is. Any other value is turned into text and parsed as a
  // colour, and empty text means no colour.
  if (const WColor* c = std::any_cast<WColor>(&v)) return *c;
  const WString text = asString(v);
  if (text.empty()) return WColor();
  return WColor(text);
}

double WAbstractChart::modelNumber(int row, int column, int role) const {
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  if (!model_ || row < 0 || column < 0 || row >= rowCount() || column >= columnCount()) return nan;
  const double v = asNumber(model_->data(model_->index(row, column), role));
  return std::isfinite(v) ? v : nan;
}

WString WAbstractChart::modelText(int row, int column) const {
  if (!model_ || row < 0 || column < 0 || row >= rowCount() || column >= columnCount())
    return WString();
  return asString(model_->data(model_->index(row, column), ItemDataRole::Display));
}

WString WAbstractChart::headerText(int column) const {
  if (!model_ || column < 0 || column >= columnCount()) return WString();
  return asString(model_->headerData(column, Orientation::Horizontal, ItemDataRole::Display));
}

WRectF WAbstractChart::paintRectangle(const WPainter& painter, const WRectF& rectangle) {
  // A null rectangle means the whole device, measured in pixels. With no device the result is
  // null, and callers then paint nothing.
  if (!rectangle.isNull()) return rectangle;
  const WPaintDevice* device = painter.device();
  if (!device) return WRectF();
  return WRectF(0, 0, device->width().toPixels(), device->height().toPixels());
}

double WAbstractChart::paintBackgroundAndTitle(WPainter& painter, const WRectF& rectangle) const {
  if (background_.style() != BrushStyle::None) painter.fillRect(rectangle, background_);
  // Returns the height the title takes from the top: 26 pixels, or 0 with no title. The Cartesian
  // layout assumes the same 26 and must stay in step with it.
  if (title_.empty()) return 0;
  painter.save();
  WFont font;
  font.setSize(WLength(15));
  font.setWeight(FontWeight::Bold);
  painter.setFont(font);
  painter.setPen(WPen(StandardColor::Black));
  painter.drawText(WRectF(rectangle.x(), rectangle.y() + 4, rectangle.width(), 20),
                   AlignmentFlag::Center | AlignmentFlag::Top, title_);
  painter.restore();
  // The 26 is four pixels above the 20-pixel text box plus two below it.
  return 26;
}

}  // namespace Chart
}  // namespace Wt
