/*
 * Draws a model's columns as bar, line, curve or point series over X and two Y axes. Each paint
 * runs a LayoutBuilder, whose phases fill a Layout: the scales, each visible series' per-row
 * values with stacking applied, the axis limits, the padding, the plot rectangle and the X labels
 * that fit. A ChartPainter then draws from that Layout: grid lines, then the series clipped to the
 * plot area, then markers, axes and legend. computeLimits runs the same layout without a painter,
 * just to store each axis's shown limits. Axes and series keep a pointer back to the chart, which
 * the destructor and removeSeries clear.
 */
#include <Wt/Chart/WCartesianChart.h>
#include <Wt/WFont.h>
#include <Wt/WModelIndex.h>
#include <Wt/WPaintDevice.h>
#include <Wt/WPainter.h>
#include <Wt/WPainterPath.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "painting/chart/LabelMetrics.h"

namespace Wt {
namespace Chart {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Label font size in pixels, also used for label row heights: 1.3 times this is one line.
constexpr double kLabelFontSize = 12;
constexpr double kTickLength = 5;
// Height of one legend row; measureLegend and paintLegend both rely on it.
constexpr double kLegendRow = 20;

WFont labelFont() {
  WFont font;
  font.setSize(WLength(kLabelFontSize));
  return font;
}

// Y2 uses index 1 of the Layout's Y arrays; every other axis uses index 0.
int yIndex(Axis axis) { return axis == Axis::Y2 ? 1 : 0; }

bool finite(double v) { return std::isfinite(v); }

// Draws one marker centred at p.
void drawMarker(WPainter& painter, MarkerType type, const WPointF& p, double size) {
  // h is half the marker's size, so every shape fits a size-by-size box centred on p.
  const double h = size / 2, x = p.x(), y = p.y();
  WPainterPath path;
  switch (type) {
    case MarkerType::None:
      return;
    case MarkerType::Square:
      painter.drawRect(WRectF(x - h, y - h, size, size));
      return;
    case MarkerType::Circle:
    // A custom marker is drawn as a circle.
    case MarkerType::Custom:
      painter.drawEllipse(WRectF(x - h, y - h, size, size));
      return;
    case MarkerType::Cross:
      path.moveTo(x - h, y);
      path.lineTo(x + h, y);
      path.moveTo(x, y - h);
      path.lineTo(x, y + h);
      // Crosses are only stroked, so the brush does not affect them.
      painter.strokePath(path, painter.pen());
      return;
    case MarkerType::XCross:
      path.moveTo(x - h, y - h);
      path.lineTo(x + h, y + h);
      path.moveTo(x - h, y + h);
      path.lineTo(x + h, y - h);
      painter.strokePath(path, painter.pen());
      return;
    case MarkerType::Star:
    case MarkerType::Asterisk: {
      // Draws lines through the centre at evenly spread angles, starting vertical. With 4 arms the
      // angles are 90°, 135°, 180° and 225°, giving eight points; with 3 arms there are six.
      const int arms = type == MarkerType::Star ? 3 : 4;
      for (int i = 0; i < arms; ++i) {
        const double a = std::numbers::pi * (0.5 + double(i) / arms);
        path.moveTo(x + h * std::cos(a), y - h * std::sin(a));
        path.lineTo(x - h * std::cos(a), y + h * std::sin(a));
      }
      painter.strokePath(path, painter.pen());
      return;
    }
    case MarkerType::Triangle:
      path.moveTo(x, y - h);
      path.lineTo(x + h, y + h);
      path.lineTo(x - h, y + h);
      break;
    case MarkerType::InvertedTriangle:
      path.moveTo(x, y + h);
      path.lineTo(x + h, y - h);
      path.lineTo(x - h, y - h);
      break;
    case MarkerType::Diamond:
      path.moveTo(x, y - h);
      path.lineTo(x + h, y);
      path.lineTo(x, y + h);
      path.lineTo(x - h, y);
      break;
  }
  // Only the triangles and the diamond reach this point; they are closed and filled with the
  // current brush.
  path.closeSubPath();
  painter.drawPath(path);
}

// Appends a smooth curve through points (Catmull-Rom segments as cubic Béziers).
void curveThrough(WPainterPath& path, const std::vector<WPointF>& points) {
  // Each segment from p1 to p2 gets control points one sixth of the neighbours' difference away.
  // At the ends the missing neighbour is the end point itself. Fewer than two points append
  // nothing, and the caller must already have moved to points[0].
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    const WPointF& p0 = points[i == 0 ? 0 : i - 1];
    const WPointF& p1 = points[i];
    const WPointF& p2 = points[i + 1];
    const WPointF& p3 = points[std::min(i + 2, points.size() - 1)];
    path.cubicTo(p1.x() + (p2.x() - p0.x()) / 6, p1.y() + (p2.y() - p0.y()) / 6,
                 p2.x() - (p3.x() - p1.x()) / 6, p2.y() - (p3.y() - p1.y()) / 6, p2.x(), p2.y());
  }
}

}  // namespace

// Everything painting needs, in pixels and data values. Index 0 of the Y arrays belongs to Y1 and
// index 1 to Y2.
struct WCartesianChart::Layout {
  WRectF plot;
  double titleHeight = 0;
  int rows = 0;
  double xMin = 0, xMax = 1;
  double yMin[2] = {0, 0}, yMax[2] = {1, 1};
  AxisScale xScale = AxisScale::Discrete;
  AxisScale yScale[2] = {AxisScale::Linear, AxisScale::Linear};
  struct Values {
    const WDataSeries* series;
    // For a stacked series, y already includes base; a missing value stays NaN.
    std::vector<double> x, y, base;  // base: what a stacked series rests on (NaN: none)
    int slot = 0;                    // a bar series' place in its group
  };
  std::vector<Values> values;
  int barSlots = 0;
  double barGroupWidth = 0.8;
  double yLabelWidth[2] = {0, 0};
  double legendWidth = 0, legendHeight = 0;
  std::vector<WAxis::Tick> xTicks;  // the X axis' ticks that are labelled
  std::vector<double> xLabelWidth;  // their labels' widths
  double xLabelShift = 0;           // how much further from the axis their row is

  // Log scales map linearly in log10 space; other scales map the value as it is.
  static double t(AxisScale scale, double v) { return scale == AxisScale::Log ? std::log10(v) : v; }

  double mapX(double v) const {
    const double lo = t(xScale, xMin), hi = t(xScale, xMax);
    // For example, xMin 0, xMax 10, plot left 50 and width 500 put value 4 at 50 + 0.4 × 500 =
    // 250.
    return plot.left() + (t(xScale, v) - lo) / (hi - lo) * plot.width();
  }
  double mapY(int axis, double v) const {
    const double lo = t(yScale[axis], yMin[axis]), hi = t(yScale[axis], yMax[axis]);
    // Y grows upwards, so values are measured up from the plot's bottom. On a log axis from 1 to
    // 1000, the value 10 sits one third of the way up.
    return plot.bottom() - (t(yScale[axis], v) - lo) / (hi - lo) * plot.height();
  }
  // The Y of a value clamped into the axis's range.
  double clampY(int axis, double v) const {
    // Values outside the range are drawn at the plot's edge, so bars and fills stop there.
    return mapY(axis, std::clamp(v, yMin[axis], yMax[axis]));
  }
};

WCartesianChart::WCartesianChart() : WCartesianChart(ChartType::Category) {}

WCartesianChart::WCartesianChart(ChartType type) : type_(type) {
  axes_[0].reset(new WAxis(this, Axis::X));
  axes_[1].reset(new WAxis(this, Axis::Y1));
  axes_[2].reset(new WAxis(this, Axis::Y2));
  // The X axis is discrete for category charts and linear otherwise. setType resets it the same
  // way, replacing any scale set on the axis before.
  axes_[0]->scale_ = type == ChartType::Category ? AxisScale::Discrete : AxisScale::Linear;
}

WCartesianChart::~WCartesianChart() {
  // Cleared before the members are destroyed, so an axis that calls back through chart_ finds null
  // rather than a chart being torn down.
  for (auto& s : series_) s->chart_ = nullptr;
  for (auto& a : axes_) a->chart_ = nullptr;
}

void WCartesianChart::setType(ChartType type) {
  type_ = type;
  axes_[0]->scale_ = type == ChartType::Category ? AxisScale::Discrete : AxisScale::Linear;
  update();
}

void WCartesianChart::setLegendEnabled(bool enabled) {
  legend_ = enabled;
  update();
}

void WCartesianChart::setLegendLocation(LegendLocation location, Side side,
                                        AlignmentFlag alignment) {
  // Any location other than Inside means Outside, and any side other than the four means Right.
  if (location != LegendLocation::Inside) location = LegendLocation::Outside;
  if (side != Side::Top && side != Side::Bottom && side != Side::Left && side != Side::Right)
    side = Side::Right;
  const bool vertical = side == Side::Left || side == Side::Right;
  // Left and right legends align Top, Bottom or Middle; top and bottom legends align Left, Right
  // or Center.
  if (vertical) {
    if (alignment != AlignmentFlag::Top && alignment != AlignmentFlag::Bottom)
      alignment = AlignmentFlag::Middle;
  } else if (alignment != AlignmentFlag::Left && alignment != AlignmentFlag::Right) {
    alignment = AlignmentFlag::Center;
  }
  legendLocation_ = location;
  legendSide_ = side;
  legendAlignment_ = alignment;
  update();
}

void WCartesianChart::addSeries(std::unique_ptr<WDataSeries> series) {
  if (!series) return;
  series->chart_ = this;
  // index_ is the series' position in the list; it picks the default fill colour from the palette.
  series->index_ = static_cast<int>(series_.size());
  series->setSessionLock(sessionLock());
  series_.push_back(std::move(series));
  update();
}

std::unique_ptr<WDataSeries> WCartesianChart::removeSeries(WDataSeries* series) {
  for (auto it = series_.begin(); it != series_.end(); ++it) {
    if (it->get() != series) continue;
    std::unique_ptr<WDataSeries> result = std::move(*it);
    series_.erase(it);
    result->chart_ = nullptr;
    result->setSessionLock(nullptr);
    // Renumbers the remaining series so each index_ matches its new position. A series not in the
    // chart leaves everything as it was and returns null.
    for (std::size_t i = 0; i < series_.size(); ++i) series_[i]->index_ = static_cast<int>(i);
    update();
    return result;
  }
  return nullptr;
}

void WCartesianChart::sessionChanged() {
  WAbstractChart::sessionChanged();
  // Axes and series share the chart's session lock, which addSeries and removeSeries also keep in
  // step.
  for (auto& a : axes_) a->setSessionLock(sessionLock());
  for (auto& s : series_) s->setSessionLock(sessionLock());
}

std::vector<WDataSeries*> WCartesianChart::series() const {
  std::vector<WDataSeries*> result;
  for (auto& s : series_) result.push_back(s.get());
  return result;
}

void WCartesianChart::setXSeriesColumn(int modelColumn) {
  xColumn_ = modelColumn;
  update();
}

void WCartesianChart::setBarMargin(double margin) {
  if (!finite(margin)) return;
  // Non-finite values are ignored, and others are held between -1 and 100. The margin is a
  // fraction of a bar's width left between bars of one group.
  barMargin_ = std::clamp(margin, -1.0, 100.0);
  update();
}

WAxis& WCartesianChart::axis(Axis axis) {
  // Any axis other than X and Y2 means Y1.
  return *axes_[axis == Axis::X ? 0 : axis == Axis::Y2 ? 2 : 1];
}

const WAxis& WCartesianChart::axis(Axis axis) const {
  return *axes_[axis == Axis::X ? 0 : axis == Axis::Y2 ? 2 : 1];
}

// Runs the layout only for its side effect on the axes' shown limits. It uses the widget's pixel
// size, or 600 by 400 when a side is not given in pixels, and passes no painter.
void WCartesianChart::computeLimits() const {
  // The size the chart is given, or a usual one when it has none in pixels.
  double w = width().isAuto() ? 0 : width().toPixels();
  double h = height().isAuto() ? 0 : height().toPixels();
  if (!(w > 0) || !finite(w)) w = 600;
  if (!(h > 0) || !finite(h)) h = 400;
  (void)layout(WRectF(0, 0, w, h), nullptr);
}

namespace {

// Where a Y axis is drawn: its x and whether its labels are to the right of it.
std::vector<std::pair<double, bool>> yAxisPlaces(const WAxis& axis, const WRectF& plot,
                                                 double zeroX) {
  // Returns the x of each line the axis draws, and whether its labels go to the right of it. Both
  // gives two lines; Zero uses zeroX with labels on the left.
  switch (axis.location()) {
    case AxisValue::Maximum:
      return {{plot.right(), true}};
    case AxisValue::Zero:
      return {{zeroX, false}};
    case AxisValue::Both:
      return {{plot.left(), false}, {plot.right(), true}};
    default:
      return {{plot.left(), false}};
  }
}

}  // namespace

// Builds a Layout in the phases build() runs one after the other; each phase reads what the
// ones before it left in l.
struct WCartesianChart::LayoutBuilder {
  const WCartesianChart& chart;
  // Held by reference, so the rectangle must outlive the builder.
  const WRectF& rect;
  const detail::LabelMetrics metrics;
  const WAxis& xAxis;
  Layout l;
  // A first guess of the plot area's size, used for tick density before the real padding is known.
  double guessHeight = 0, guessWidth = 0;           // a first guess of the plot area's size
  double top = 0, bottom = 0, left = 0, right = 0;  // the padding around the plot area
  std::vector<WString> categories;                  // a discrete X axis' categories
  std::vector<double> categoryWidths;               // their labels' widths
  double widestCategory = 0;

  // A null painter is passed on to LabelMetrics when only the limits are wanted.
  LayoutBuilder(const WCartesianChart& owner, const WRectF& rectangle, WPainter* painter)
      : chart(owner), rect(rectangle), metrics(labelFont(), painter), xAxis(*owner.axes_[0]) {}

  Layout build();
  void chooseScales();
  void collectValues();
  void limitYAxes();
  void limitXAxis();
  void measureYLabels();
  void measureLegend();
  void padPlotArea();
  void place(double extraLeft, double extraRight);
  void measureCategories();
  void labelXAxis();
  void fitXLabels();
};

WCartesianChart::Layout WCartesianChart::layout(const WRectF& rect, WPainter* painter) const {
  return LayoutBuilder(*this, rect, painter).build();
}

// The phases depend on each other's output: limits need the values and the guessed size; the Y
// label widths need the limits; the padding needs those widths and the legend; the X labels need
// the placed plot. fitXLabels then places the plot again.
WCartesianChart::Layout WCartesianChart::LayoutBuilder::build() {
  l.rows = chart.rowCount();
  // The 26 must match what paintBackgroundAndTitle returns for a title.
  l.titleHeight = chart.title().empty() ? 0 : 26;
  chooseScales();
  collectValues();
  // A first guess of the plot area, for the tick density of the limits.
  guessHeight = std::max(1.0, rect.height() - 60 - l.titleHeight);
  guessWidth = std::max(1.0, rect.width() - 100);
  limitYAxes();
  limitXAxis();
  measureYLabels();
  measureLegend();
  padPlotArea();
  place(0, 0);
  measureCategories();
  labelXAxis();
  if (chart.isAutoLayoutEnabled() && xAxis.isVisible()) fitXLabels();
  return std::move(l);
}

// The scales of the axes as the chart's type allows them.
void WCartesianChart::LayoutBuilder::chooseScales() {
  // Category charts always have a discrete X axis. Scatter charts turn a discrete axis linear, and
  // other types keep the axis's scale.
  l.xScale = chart.type_ == ChartType::Category ? AxisScale::Discrete : xAxis.scale();
  if (l.xScale == AxisScale::Discrete && chart.type_ == ChartType::Scatter)
    l.xScale = AxisScale::Linear;
  for (int a = 0; a < 2; ++a) {
    l.yScale[a] = chart.axes_[1 + a]->scale();
    // A discrete Y axis is treated as linear.
    if (l.yScale[a] == AxisScale::Discrete) l.yScale[a] = AxisScale::Linear;
  }
}

// The values of every visible series, stacked where asked.
void WCartesianChart::LayoutBuilder::collectValues() {
  int barSlots = 0;
  double groupWidth = -1;
  for (const auto& sp : chart.series_) {
    const WDataSeries& s = *sp;
    // Hidden series get no values, no bar slot and no legend row.
    if (s.isHidden()) continue;
    Layout::Values v{&s, {}, {}, {}, 0};
    v.x.resize(l.rows);
    v.y.resize(l.rows);
    v.base.assign(l.rows, kNaN);
    // The series' own X column wins when it is set. Category charts, and charts with no X column,
    // use the row number as X.
    const int xColumn = s.XSeriesColumn() >= 0 ? s.XSeriesColumn() : chart.xColumn_;
    for (int r = 0; r < l.rows; ++r) {
      v.x[r] =
          (chart.type_ == ChartType::Category || xColumn < 0) ? r : chart.modelNumber(r, xColumn);
      v.y[r] = chart.modelNumber(r, s.modelColumn());
    }
    const Layout::Values* below = nullptr;
    // A stacked series rests on the nearest earlier visible series of the same type on the same Y
    // axis. With no such series it is drawn unstacked.
    if (s.isStacked())
      for (auto it = l.values.rbegin(); it != l.values.rend(); ++it)
        if (it->series->type() == s.type() && it->series->axis() == s.axis()) {
          below = &*it;
          break;
        }
    if (below) {
      // Each row rests on the top of the series below: its y, or its base where its y is missing,
      // or 0. For example, A = 3 and stacked B = 2 make B's base 3 and its y 5. If stacked C is
      // missing in that row, C keeps NaN with base 5, and D stacked on C still rests on 5.
      for (int r = 0; r < l.rows; ++r) {
        const double top = finite(below->y[r]) ? below->y[r] : below->base[r];
        v.base[r] = finite(top) ? top : 0;
        if (finite(v.y[r])) v.y[r] += v.base[r];
      }
    }
    if (s.type() == SeriesType::Bar) {
      // A stacked bar shares the slot of the bar it rests on; every other bar takes the next slot
      // in each row's group.
      if (below)
        v.slot = below->slot;
      else
        v.slot = barSlots++;
      // The group width comes from the first visible bar series, or is 0.8 with no bars.
      if (groupWidth < 0) groupWidth = s.barWidth();
    }
    l.values.push_back(std::move(v));
  }
  l.barSlots = barSlots;
  l.barGroupWidth = groupWidth < 0 ? 0.8 : groupWidth;
}

// Y limits from the data of each axis.
void WCartesianChart::LayoutBuilder::limitYAxes() {
  for (int a = 0; a < 2; ++a) {
    double lo = std::numeric_limits<double>::infinity(), hi = -lo;
    bool zero = false;
    for (const auto& v : l.values) {
      // Each axis takes the values and bases of its own series. Log axes ignore values that are
      // not positive.
      if (yIndex(v.series->axis()) != a) continue;
      // Bars and zero-filled areas make the axis include zero, except on a log scale.
      if (v.series->type() == SeriesType::Bar || v.series->fillRange() == FillRangeType::ZeroValue)
        zero = true;
      for (int r = 0; r < l.rows; ++r) {
        for (double y : {v.y[r], v.base[r]}) {
          if (!finite(y) || (l.yScale[a] == AxisScale::Log && !(y > 0))) continue;
          lo = std::min(lo, y);
          hi = std::max(hi, y);
        }
      }
    }
    const WAxis& axis = *chart.axes_[1 + a];
    auto limits = axis.limitsFor(finite(lo) ? lo : kNaN, finite(hi) ? hi : kNaN, guessHeight,
                                 zero && l.yScale[a] != AxisScale::Log);
    l.yMin[a] = limits.first;
    l.yMax[a] = limits.second;
    // The axes keep these as their shown limits, which minimum() and maximum() return for
    // automatic ends.
    axis.shownMinimum_ = limits.first;
    axis.shownMaximum_ = limits.second;
  }
}

// X limits.
void WCartesianChart::LayoutBuilder::limitXAxis() {
  if (l.xScale == AxisScale::Discrete) {
    // Each row owns a unit slot centred on its index, so 5 rows span -0.5 to 4.5, and no rows
    // still give one slot.
    l.xMin = -0.5;
    l.xMax = std::max(l.rows, 1) - 0.5;
    xAxis.shownMinimum_ = l.xMin;
    xAxis.shownMaximum_ = l.xMax;
  } else {
    double lo = std::numeric_limits<double>::infinity(), hi = -lo;
    for (const auto& v : l.values)
      for (int r = 0; r < l.rows; ++r) {
        const double x = v.x[r];
        // Only points with both coordinates count. Bars widen the range by half a group so the
        // outer bars are not cut off, which linear scales only do.
        if (!finite(x) || !finite(v.y[r]) || (l.xScale == AxisScale::Log && !(x > 0))) continue;
        const double half = v.series->type() == SeriesType::Bar ? l.barGroupWidth / 2 : 0;
        lo = std::min(lo, l.xScale == AxisScale::Log ? x : x - half);
        hi = std::max(hi, l.xScale == AxisScale::Log ? x : x + half);
      }
    auto limits =
        xAxis.limitsFor(finite(lo) ? lo : kNaN, finite(hi) ? hi : kNaN, guessWidth, false);
    l.xMin = limits.first;
    l.xMax = limits.second;
    xAxis.shownMinimum_ = l.xMin;
    xAxis.shownMaximum_ = l.xMax;
  }
}

// Label widths of the Y axes.
void WCartesianChart::LayoutBuilder::measureYLabels() {
  for (int a = 0; a < 2; ++a) {
    const WAxis& axis = *chart.axes_[1 + a];
    double widest = 0;
    // Ticks are taken at the guessed height, and a hidden axis needs no room for labels.
    if (axis.isVisible())
      for (const auto& tick : axis.ticks(l.yMin[a], l.yMax[a], guessHeight))
        widest = std::max(widest, metrics.width(tick.label));
    l.yLabelWidth[a] = widest;
  }
}

// The legend's size.
void WCartesianChart::LayoutBuilder::measureLegend() {
  if (chart.legend_) {
    double widest = 0;
    int entries = 0;
    for (const auto& v : l.values) {
      widest = std::max(widest, metrics.width(chart.headerText(v.series->modelColumn())));
      ++entries;
    }
    // The width is 30 pixels for the symbol, where paintLegend starts the text, plus 4 and 8
    // pixels around the widest header. The height is one row per visible series.
    l.legendWidth = entries ? 34 + widest + 8 : 0;
    l.legendHeight = entries * kLegendRow;
  }
}

// The padding around the plot area.
void WCartesianChart::LayoutBuilder::padPlotArea() {
  top = chart.plotAreaPadding(Side::Top);
  bottom = chart.plotAreaPadding(Side::Bottom);
  left = chart.plotAreaPadding(Side::Left);
  right = chart.plotAreaPadding(Side::Right);
  // Auto layout replaces the configured padding entirely.
  if (chart.isAutoLayoutEnabled()) {
    const bool yTitles = !chart.axes_[1]->title().empty() || !chart.axes_[2]->title().empty();
    // Room for the title and, when a Y axis has a title, for the 20-pixel title line paintYAxes
    // draws above the plot.
    top = 10 + l.titleHeight + (yTitles ? 20 : 0);
    // Room for the tick and label row (10 + 12 + 6) when the X axis shows, plus 20 for its title.
    bottom = (xAxis.isVisible() ? 10 + kLabelFontSize + 6 : 10) + (xAxis.title().empty() ? 0 : 20);
    // Room for the widest Y label plus tick and gap. For example, labels 30 pixels wide give 46 on
    // the left.
    left = chart.axes_[1]->isVisible() ? l.yLabelWidth[0] + 16 : 10;
    right = chart.axes_[2]->isVisible() ? l.yLabelWidth[1] + 16 : 16;
    // An outside legend adds its size plus 10 on its side; any side not listed counts as the
    // right.
    if (chart.legend_ && chart.legendLocation_ == LegendLocation::Outside && l.legendWidth > 0) {
      switch (chart.legendSide_) {
        case Side::Left:
          left += l.legendWidth + 10;
          break;
        case Side::Top:
          top += l.legendHeight + 10;
          break;
        case Side::Bottom:
          bottom += l.legendHeight + 10;
          break;
        default:
          right += l.legendWidth + 10;
      }
    }
  }
}

// Places the plot area inside the padding, narrowed by extraLeft and extraRight.
void WCartesianChart::LayoutBuilder::place(double extraLeft, double extraRight) {
  // Sizes never go below zero, so a small widget yields an empty plot, which paint() then skips.
  l.plot = WRectF(rect.x() + left + extraLeft, rect.y() + top,
                  std::max(0.0, rect.width() - left - right - extraLeft - extraRight),
                  std::max(0.0, rect.height() - top - bottom));
}

// The categories of a discrete X axis, and their labels' widths.
void WCartesianChart::LayoutBuilder::measureCategories() {
  if (l.xScale == AxisScale::Discrete)
    for (int r = 0; r < l.rows; ++r) {
      // Category labels are the chart's X column as text, or else the row number.
      categories.push_back(chart.xColumn_ >= 0 ? chart.modelText(r, chart.xColumn_)
                                               : WString::fromUTF8(std::to_string(r)));
      categoryWidths.push_back(metrics.width(categories.back()));
      widestCategory = std::max(widestCategory, categoryWidths.back());
    }
}

// The X axis' labels: categories, or the axis' ticks; of those, every so many that each
// keeps 8 pixels from the next.
void WCartesianChart::LayoutBuilder::labelXAxis() {
  l.xTicks.clear();
  l.xLabelWidth.clear();
  if (l.xScale == AxisScale::Discrete) {
    // Each category gets an equal share of the width, and only every so many are labelled. For
    // example, 400 pixels over 20 rows is 20 per row; a widest label of 45 needs (45 + 8) / 20 =
    // 2.65, so every third is labelled.
    const double slot = l.rows ? l.plot.width() / l.rows : 0;
    const int every =
        slot > 0 ? std::max(1, static_cast<int>(std::ceil((widestCategory + 8) / slot))) : 1;
    for (int r = 0; r < l.rows; r += every) {
      l.xTicks.push_back({double(r), categories[r]});
      l.xLabelWidth.push_back(categoryWidths[r]);
    }
    return;
  }
  // Ticks are recomputed for the real plot width.
  const auto ticks = xAxis.ticks(l.xMin, l.xMax, l.plot.width());
  std::vector<double> widths;
  double widest = 0, spacing = std::numeric_limits<double>::infinity();
  for (std::size_t i = 0; i < ticks.size(); ++i) {
    widths.push_back(metrics.width(ticks[i].label));
    widest = std::max(widest, widths.back());
    // The closest pair of ticks decides the thinning. A single tick leaves the spacing infinite,
    // so it is always kept.
    if (i > 0) spacing = std::min(spacing, l.mapX(ticks[i].value) - l.mapX(ticks[i - 1].value));
  }
  const int every = spacing > 0 && finite(spacing)
                        ? std::max(1, static_cast<int>(std::ceil((widest + 8) / spacing)))
                        : 1;
  for (std::size_t i = 0; i < ticks.size(); i += every) {
    l.xTicks.push_back(ticks[i]);
    l.xLabelWidth.push_back(widths[i]);
  }
}

// Room for the X labels at the ends, inside the widget: the plot area narrows by what the
// outermost labels lack (a few times over, since that changes which categories are
// labelled), by a quarter of the width at most a side; a label that still lacks room goes.
void WCartesianChart::LayoutBuilder::fitXLabels() {
  // Returns the pixel span that the labels' boxes cover, each box centred on its tick.
  auto extent = [&] {
    double lo = std::numeric_limits<double>::infinity(), hi = -lo;
    for (std::size_t i = 0; i < l.xTicks.size(); ++i) {
      const double x = l.mapX(l.xTicks[i].value), half = l.xLabelWidth[i] / 2;
      if (!finite(x)) continue;
      lo = std::min(lo, x - half);
      hi = std::max(hi, x + half);
    }
    return std::pair(lo, hi);
  };
  // Each side may take at most a quarter of the widget's width.
  const double most = rect.width() / 4;
  double extraLeft = 0, extraRight = 0;
  for (int pass = 0; pass < 6 && !l.xTicks.empty(); ++pass) {
    const auto [lo, hi] = extent();
    // A positive need is how far the outermost label reaches past the widget's edge.
    const double needLeft = finite(lo) ? rect.left() - lo : 0;
    const double needRight = finite(hi) ? hi - rect.right() : 0;
    if (needLeft < 0.5 && needRight < 0.5) break;
    const double left0 = extraLeft, right0 = extraRight;
    extraLeft = std::clamp(extraLeft + std::max(0.0, needLeft), 0.0, most);
    extraRight = std::clamp(extraRight + std::max(0.0, needRight), 0.0, most);
    // Stops when half a pixel suffices, when the clamps allow no more, or after six passes.
    if (extraLeft == left0 && extraRight == right0) break;
    place(extraLeft, extraRight);
    // Narrowing the plot changes the spacing, so the labels are chosen anew.
    labelXAxis();
  }
  // Walks backwards so that erasing an entry does not shift ones still to be checked.
  for (std::size_t i = l.xTicks.size(); i-- > 0;) {
    const double x = l.mapX(l.xTicks[i].value), half = l.xLabelWidth[i] / 2;
    if (x - half >= rect.left() - 0.5 && x + half <= rect.right() + 0.5) continue;
    l.xTicks.erase(l.xTicks.begin() + i);
    l.xLabelWidth.erase(l.xLabelWidth.begin() + i);
  }

  // X labels that reach under a Y axis' labels keep clear of its last one (half a line
  // beyond the plot area's edge): their row moves a few pixels further out.
  const auto [lo, hi] = extent();
  // True when a Y axis' labels sit beside the plot on a side where the X labels reach past the
  // tick and gap. The plot's left edge is passed as zeroX, so an axis at zero counts as on the
  // left.
  bool under = false;
  for (int a = 0; a < 2; ++a) {
    if (!chart.axes_[1 + a]->isVisible()) continue;
    for (auto [x, toTheRight] : yAxisPlaces(*chart.axes_[1 + a], l.plot, l.plot.left())) {
      if (!toTheRight && x <= l.plot.left() && lo < l.plot.left() - kTickLength - 2) under = true;
      if (toTheRight && x >= l.plot.right() && hi > l.plot.right() + kTickLength + 2) under = true;
    }
  }
  if (under) {
    // Moves the row down by half a label's height plus 3, less the tick and gap: a 16-pixel line
    // moves it 4 pixels. The plot loses that much height but keeps its left edge and width, so the
    // ticks stay where they were.
    l.xLabelShift = std::max(0.0, metrics.height() / 2 + 3 - (kTickLength + 2));
    bottom += l.xLabelShift;
    place(extraLeft, extraRight);
  }
}

// Paints a chart on its layout, in the phases paint() runs one after the other.
struct WCartesianChart::ChartPainter {
  const WCartesianChart& chart;
  WPainter& painter;
  const WRectF& rect;
  const Layout& l;
  const detail::LabelMetrics metrics;
  const WAxis& xAxis;
  const WPen gridPen{WColor(0xd0, 0xd0, 0xd0)};
  const WPen axisPen{StandardColor::Black};
  // Refers to the Layout's labels, so the Layout must outlive the painter.
  const std::vector<WAxis::Tick>& xTicks;
  std::vector<WAxis::Tick> yTicks[2];
  // The plot area as a path, built in paint() and used for clipping series.
  WPainterPath clip;  // the plot area

  ChartPainter(const WCartesianChart& owner, WPainter& p, const WRectF& rectangle,
               const Layout& layout)
      : chart(owner),
        painter(p),
        rect(rectangle),
        l(layout),
        metrics(labelFont(), &p),
        xAxis(*owner.axes_[0]),
        xTicks(layout.xTicks) {}

  void paint();
  void paintGridLines();
  void paintSeries(const Layout::Values& v);
  void paintBars(const Layout::Values& v);
  void paintLine(const Layout::Values& v);
  void paintMarkers(const Layout::Values& v);
  void paintXAxis();
  void paintYAxes();
  void paintLegend();
};

void WCartesianChart::paint(WPainter& painter, const WRectF& rectangle) const {
  const WRectF rect = paintRectangle(painter, rectangle);
  // An empty or degenerate area paints nothing.
  if (rect.isNull() || !(rect.width() > 0) || !(rect.height() > 0)) return;
  painter.save();
  paintBackgroundAndTitle(painter, rect);
  // Layout runs again with the real painter, so label widths come from the painter's own metrics;
  // it also updates the axes' shown limits.
  const Layout l = layout(rect, &painter);
  ChartPainter chartPainter(*this, painter, rect, l);
  // Background and title are drawn even when the plot area has no room.
  if (l.plot.width() > 1 && l.plot.height() > 1) chartPainter.paint();
  painter.restore();
}

void WCartesianChart::ChartPainter::paint() {
  painter.setFont(labelFont());
  for (int a = 0; a < 2; ++a)
    yTicks[a] = chart.axes_[1 + a]->ticks(l.yMin[a], l.yMax[a], l.plot.height());
  // Grid lines come first so the series cover them, and the axes and legend are drawn over both.
  paintGridLines();
  clip.addRect(l.plot);
  for (const auto& v : l.values) paintSeries(v);
  // The axes: line, ticks, labels, title.
  painter.setPen(axisPen);
  if (xAxis.isVisible()) paintXAxis();
  paintYAxes();
  if (chart.legend_ && l.legendWidth > 0) paintLegend();
}

// Grid lines.
void WCartesianChart::ChartPainter::paintGridLines() {
  painter.setPen(gridPen);
  // Vertical grid lines follow only the labelled X ticks, so thinning labels thins them too.
  if (xAxis.isGridLinesEnabled())
    for (const auto& tick : xTicks) {
      const double x = l.mapX(tick.value);
      painter.drawLine(x, l.plot.top(), x, l.plot.bottom());
    }
  for (int a = 0; a < 2; ++a)
    if (chart.axes_[1 + a]->isGridLinesEnabled())
      for (const auto& tick : yTicks[a]) {
        const double y = l.mapY(a, tick.value);
        painter.drawLine(l.plot.left(), y, l.plot.right(), y);
      }
}

// A series, clipped to the plot area; then its markers.
void WCartesianChart::ChartPainter::paintSeries(const Layout::Values& v) {
  const WDataSeries& s = *v.series;
  painter.save();
  // The clip lasts only until the restore, so markers are drawn unclipped.
  painter.setClipPath(clip);
  painter.setClipping(true);
  // Point series draw no bars or lines, only markers.
  if (s.type() == SeriesType::Bar)
    paintBars(v);
  else if (s.type() == SeriesType::Line || s.type() == SeriesType::Curve)
    paintLine(v);
  painter.restore();
  paintMarkers(v);
}

// A bar series: its bars, in their slot of each row's group.
void WCartesianChart::ChartPainter::paintBars(const Layout::Values& v) {
  const WDataSeries& s = *v.series;
  const int a = yIndex(s.axis());
  const double slots = std::max(1, l.barSlots);
  const double margin = chart.barMargin_;
  // Bars and their margins exactly fill the group. For example, width 0.8, 2 slots and margin 0.25
  // give bars of 0.8 / 2.25 ≈ 0.356; slot 1 starts at x + 0.044 and ends at x + 0.4.
  double barWidth = l.barGroupWidth / (slots + (slots - 1) * margin);
  if (!(barWidth > 0) || !finite(barWidth)) barWidth = l.barGroupWidth / slots;
  // The series' own pen if it has one, otherwise bars have no outline.
  painter.setPen(s.pen_ ? *s.pen_ : WPen(PenStyle::None));
  painter.setBrush(s.brush());
  for (int r = 0; r < l.rows; ++r) {
    if (!finite(v.y[r]) || !finite(v.x[r])) continue;
    const double left = v.x[r] - l.barGroupWidth / 2 + v.slot * barWidth * (1 + margin);
    const double x0 = l.mapX(left), x1 = l.mapX(left + barWidth);
    // Bars start from their stack base or zero; on a log axis, a base that is not positive becomes
    // the axis minimum.
    double from = finite(v.base[r]) ? v.base[r] : 0;
    if (l.yScale[a] == AxisScale::Log && !(from > 0)) from = l.yMin[a];
    const double y0 = l.clampY(a, from), y1 = l.clampY(a, v.y[r]);
    if (!finite(x0) || !finite(x1) || !finite(y0) || !finite(y1)) continue;
    // A cell may give its own bar colours.
    const WColor brush = chart.modelColor(r, s.modelColumn(), ItemDataRole::BarBrushColor);
    const WColor pen = chart.modelColor(r, s.modelColumn(), ItemDataRole::BarPenColor);
    const bool own = !brush.isDefault() || !pen.isDefault();
    if (own) {
      painter.save();
      if (!brush.isDefault()) painter.setBrush(WBrush(brush));
      if (!pen.isDefault()) painter.setPen(WPen(pen));
    }
    // Normalising the corners lets negative bars, which run downwards, draw the same way.
    painter.drawRect(
        WRectF(std::min(x0, x1), std::min(y0, y1), std::abs(x1 - x0), std::abs(y1 - y0)));
    if (own) painter.restore();
  }
}

// A line or curve series, and the area it fills.
void WCartesianChart::ChartPainter::paintLine(const Layout::Values& v) {
  const WDataSeries& s = *v.series;
  const int a = yIndex(s.axis());
  // Runs of consecutive points; a missing value breaks the line.
  std::vector<std::vector<int>> runs(1);
  // A row is missing when a coordinate is not finite or not positive on a log axis. It ends the
  // current run, and a new run starts only after a non-empty one, so consecutive gaps add no empty
  // runs.
  for (int r = 0; r < l.rows; ++r) {
    const bool ok = finite(v.x[r]) && finite(v.y[r]) &&
                    (l.yScale[a] != AxisScale::Log || v.y[r] > 0) &&
                    (l.xScale != AxisScale::Log || v.x[r] > 0);
    if (ok)
      runs.back().push_back(r);
    else if (!runs.back().empty())
      runs.emplace_back();
  }
  WPainterPath line;
  for (const auto& run : runs) {
    if (run.empty()) continue;
    std::vector<WPointF> points;
    for (int r : run) points.emplace_back(l.mapX(v.x[r]), l.mapY(a, v.y[r]));
    WPainterPath piece;
    piece.moveTo(points.front());
    if (s.type() == SeriesType::Curve)
      curveThrough(piece, points);
    else
      for (std::size_t i = 1; i < points.size(); ++i) piece.lineTo(points[i]);
    // A fill needs two points. A stacked series fills the band back along its base, right to left;
    // otherwise it fills down or up to the axis minimum, maximum or zero, with the minimum
    // standing in for zero on a log axis. The lowest stacked series has no base, so it fills like
    // an unstacked one.
    if (s.fillRange() != FillRangeType::None && points.size() > 1) {
      WPainterPath area = piece;
      if (s.isStacked() && finite(v.base[run.front()])) {
        for (auto it = run.rbegin(); it != run.rend(); ++it)
          area.lineTo(l.mapX(v.x[*it]), l.clampY(a, v.base[*it]));
      } else {
        const double to = s.fillRange() == FillRangeType::MinimumValue ? l.yMin[a]
                          : s.fillRange() == FillRangeType::MaximumValue
                              ? l.yMax[a]
                              : (l.yScale[a] == AxisScale::Log ? l.yMin[a] : 0.0);
        const double y = l.clampY(a, to);
        area.lineTo(points.back().x(), y);
        area.lineTo(points.front().x(), y);
      }
      area.closeSubPath();
      WBrush fill = s.brush_ ? *s.brush_ : WBrush();
      // Without a brush of its own, the area uses the series' palette colour at alpha 96 out of
      // 255.
      if (!s.brush_) {
        const WColor color = paletteColor(s.index_);
        fill = WBrush(WColor(color.red(), color.green(), color.blue(), 96));
      }
      painter.fillPath(area, fill);
    }
    // All runs are stroked once at the end, so no fill covers an earlier run's line.
    line.addPath(piece);
  }
  painter.strokePath(line, s.pen());
}

// The series' markers, whole at the plot area's edge.
void WCartesianChart::ChartPainter::paintMarkers(const Layout::Values& v) {
  const WDataSeries& s = *v.series;
  const int a = yIndex(s.axis());
  const MarkerType marker = s.marker();
  if (marker != MarkerType::None && s.markerSize() > 0) {
    painter.save();
    painter.setPen(s.markerPen());
    painter.setBrush(s.markerBrush());
    for (int r = 0; r < l.rows; ++r) {
      if (!finite(v.x[r]) || !finite(v.y[r])) continue;
      if (l.yScale[a] == AxisScale::Log && !(v.y[r] > 0)) continue;
      if (l.xScale == AxisScale::Log && !(v.x[r] > 0)) continue;
      double x = l.mapX(v.x[r]);
      if (s.type() == SeriesType::Bar) {
        // The same width formula as paintBars, so the marker sits at the centre of its bar. The
        // two must change together.
        const double slots = std::max(1, l.barSlots);
        double barWidth = l.barGroupWidth / (slots + (slots - 1) * chart.barMargin_);
        if (!(barWidth > 0) || !finite(barWidth)) barWidth = l.barGroupWidth / slots;
        x = l.mapX(v.x[r] - l.barGroupWidth / 2 + v.slot * barWidth * (1 + chart.barMargin_) +
                   barWidth / 2);
      }
      const double y = l.mapY(a, v.y[r]);
      // Markers more than half a pixel outside the plot are skipped; those inside are drawn whole,
      // even across the edge.
      const double e = 0.5;
      if (x < l.plot.left() - e || x > l.plot.right() + e || y < l.plot.top() - e ||
          y > l.plot.bottom() + e)
        continue;
      // A cell may give its own marker: shape, scale and colours.
      const int column = s.modelColumn();
      const double type = chart.modelNumber(r, column, ItemDataRole::MarkerType);
      const double scale = chart.modelNumber(r, column, ItemDataRole::MarkerScaleFactor);
      const WColor brush = chart.modelColor(r, column, ItemDataRole::MarkerBrushColor);
      const WColor pen = chart.modelColor(r, column, ItemDataRole::MarkerPenColor);
      // A cell's marker type is taken when it is a number from 0 to 10. A scale factor is taken
      // when it is not negative, capped at 100, so size 6 with scale 2 draws at 12. Missing values
      // keep the series' own settings.
      const MarkerType shape = finite(type) && type >= 0 && type <= 10
                                   ? static_cast<MarkerType>(static_cast<int>(type))
                                   : marker;
      const double size =
          s.markerSize() * (finite(scale) && scale >= 0 ? std::min(scale, 100.0) : 1.0);
      const bool own = !brush.isDefault() || !pen.isDefault();
      if (own) {
        painter.save();
        if (!brush.isDefault()) painter.setBrush(WBrush(brush));
        if (!pen.isDefault()) painter.setPen(WPen(pen));
      }
      drawMarker(painter, shape, WPointF(x, y), size);
      if (own) painter.restore();
    }
    painter.restore();
  }
}

// The X axis: its line (or lines), ticks, labels and title.
void WCartesianChart::ChartPainter::paintXAxis() {
  std::vector<double> ys;
  // Y1 places an X axis located at zero, unless Y1 is hidden and Y2 is visible.
  const int ya = chart.axes_[1]->isVisible() || !chart.axes_[2]->isVisible() ? 0 : 1;
  switch (xAxis.location()) {
    case AxisValue::Maximum:
      ys.push_back(l.plot.top());
      break;
    case AxisValue::Zero:
      // Zero is clamped into the range so the axis stays inside the plot. A log axis has no zero
      // and uses its minimum.
      ys.push_back(l.clampY(ya, l.yScale[ya] == AxisScale::Log ? l.yMin[ya] : 0.0));
      break;
    case AxisValue::Both:
      ys = {l.plot.bottom(), l.plot.top()};
      break;
    default:
      ys.push_back(l.plot.bottom());
  }
  for (double y : ys) {
    // Ticks and labels point up only for a single axis line at the top; for Both, the top line's
    // labels also go below it.
    const bool above = y == l.plot.top() && ys.size() == 1 && y != l.plot.bottom();
    painter.drawLine(l.plot.left(), y, l.plot.right(), y);
    for (std::size_t i = 0; i < xTicks.size(); ++i) {
      const auto& tick = xTicks[i];
      const double x = l.mapX(tick.value);
      painter.drawLine(x, y, x, above ? y - kTickLength : y + kTickLength);
      // Label boxes are at least 40 pixels wide, centred on the tick.
      const double w = std::max(l.xLabelWidth[i] + 8, 40.0);
      painter.drawText(WRectF(x - w / 2,
                              above ? y - kTickLength - 2 - l.xLabelShift - kLabelFontSize * 1.3
                                    : y + kTickLength + 2 + l.xLabelShift,
                              w, kLabelFontSize * 1.3),
                       AlignmentFlag::Center | AlignmentFlag::Top, tick.label);
    }
  }
  // The title always goes below the bottom label row, wherever the axis sits.
  if (!xAxis.title().empty())
    painter.drawText(
        WRectF(l.plot.left(),
               l.plot.bottom() + kTickLength + 6 + l.xLabelShift + kLabelFontSize * 1.3,
               l.plot.width(), kLabelFontSize * 1.5),
        AlignmentFlag::Center | AlignmentFlag::Top, xAxis.title());
}

// The Y axes: each one's lines, ticks, labels and title.
void WCartesianChart::ChartPainter::paintYAxes() {
  for (int a = 0; a < 2; ++a) {
    const WAxis& axis = *chart.axes_[1 + a];
    if (!axis.isVisible()) continue;
    // On linear scales, an axis located at zero goes where x = 0 falls, clamped into the range.
    // Discrete and log X axes put it at the left edge.
    const double zeroX = l.xScale != AxisScale::Discrete && l.xScale != AxisScale::Log
                             ? l.mapX(std::clamp(0.0, l.xMin, l.xMax))
                             : l.plot.left();
    for (auto [x, right] : yAxisPlaces(axis, l.plot, zeroX)) {
      painter.drawLine(x, l.plot.top(), x, l.plot.bottom());
      for (const auto& tick : yTicks[a]) {
        const double y = l.mapY(a, tick.value);
        painter.drawLine(x, y, right ? x + kTickLength : x - kTickLength, y);
        const double w = metrics.width(tick.label) + 8;
        // The label box is two lines high, centred on the tick, and lies on the axis side given by
        // yAxisPlaces.
        painter.drawText(
            WRectF(right ? x + kTickLength + 2 : x - kTickLength - 2 - w, y - kLabelFontSize, w,
                   kLabelFontSize * 2),
            (right ? AlignmentFlag::Left : AlignmentFlag::Right) | AlignmentFlag::Middle,
            tick.label);
      }
      if (!axis.title().empty()) {
        // Centred on the axis, but inside the widget.
        const double w = metrics.width(axis.title()) + 8;
        // Keeps the title inside the widget. For example, with the widget from 0 to 600, an axis
        // at 590 and a 60-pixel title, the box starts at 540 instead of 560.
        const double left = std::max(rect.left(), std::min(x - w / 2, rect.right() - w));
        painter.drawText(
            WRectF(left, l.plot.top() - 8 - kLabelFontSize * 1.3, w, kLabelFontSize * 1.3),
            AlignmentFlag::Center | AlignmentFlag::Top, axis.title());
      }
    }
  }
}

// The legend.
void WCartesianChart::ChartPainter::paintLegend() {
  const double w = l.legendWidth, h = l.legendHeight;
  const bool outside = chart.legendLocation_ == LegendLocation::Outside;
  double x = 0, y = 0;
  // An outside legend keeps clear of the Y labels' width plus the tick and gaps.
  const double leftSpace = chart.axes_[1]->isVisible() ? l.yLabelWidth[0] + 12 : 4;
  const double rightSpace = chart.axes_[2]->isVisible() ? l.yLabelWidth[1] + 12 : 4;
  if (chart.legendSide_ == Side::Left || chart.legendSide_ == Side::Right) {
    if (chart.legendSide_ == Side::Right)
      x = outside ? l.plot.right() + rightSpace + 6 : l.plot.right() - w - 10;
    else
      x = outside ? l.plot.left() - leftSpace - w - 6 : l.plot.left() + 10;
    y = chart.legendAlignment_ == AlignmentFlag::Top      ? l.plot.top() + (outside ? 0 : 10)
        : chart.legendAlignment_ == AlignmentFlag::Bottom ? l.plot.bottom() - h - (outside ? 0 : 10)
                                                          : l.plot.center().y() - h / 2;
  } else {
    if (chart.legendSide_ == Side::Top)
      y = outside ? l.plot.top() - h - 10 : l.plot.top() + 10;
    else
      y = outside ? l.plot.bottom() + kTickLength + l.xLabelShift + kLabelFontSize * 1.3 + 10 +
                        (xAxis.title().empty() ? 0 : kLabelFontSize * 1.5)
                  : l.plot.bottom() - h - 10;
    x = chart.legendAlignment_ == AlignmentFlag::Left    ? l.plot.left() + (outside ? 0 : 10)
        : chart.legendAlignment_ == AlignmentFlag::Right ? l.plot.right() - w - (outside ? 0 : 10)
                                                         : l.plot.center().x() - w / 2;
  }
  int row = 0;
  for (const auto& v : l.values) {
    const WDataSeries& s = *v.series;
    const double top = y + row * kLegendRow, middle = top + kLegendRow / 2;
    painter.save();
    // The swatch is a bar for bar series, a 20-pixel line for lines and curves, and nothing for
    // points; a marker, capped at 12 pixels, goes over it.
    if (s.type() == SeriesType::Bar) {
      painter.setPen(s.pen_ ? *s.pen_ : WPen(PenStyle::None));
      painter.setBrush(s.brush());
      painter.drawRect(WRectF(x + 4, middle - 5, 20, 10));
    } else if (s.type() != SeriesType::Point) {
      painter.setPen(s.pen());
      painter.drawLine(x + 4, middle, x + 24, middle);
    }
    if (s.marker() != MarkerType::None) {
      painter.setPen(s.markerPen());
      painter.setBrush(s.markerBrush());
      drawMarker(painter, s.marker(), WPointF(x + 14, middle), std::min(s.markerSize(), 12.0));
    }
    painter.restore();
    // The restore brings back the series pen, so the axis pen is set again for the text.
    painter.setPen(axisPen);
    painter.drawText(WRectF(x + 30, top, w - 30, kLegendRow),
                     AlignmentFlag::Left | AlignmentFlag::Middle,
                     chart.headerText(s.modelColumn()));
    // Rows follow l.values, the same order and count that measureLegend used for the legend's
    // height.
    ++row;
  }
}

}  // namespace Chart
}  // namespace Wt
