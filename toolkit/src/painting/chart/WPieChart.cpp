#include <Wt/Chart/WPieChart.h>
#include <Wt/WFont.h>
#include <Wt/WPainter.h>
#include <Wt/WPainterPath.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>
#include <optional>
#include <vector>

#include "painting/chart/LabelMetrics.h"

namespace Wt {
namespace Chart {

namespace {

constexpr double kLabelFontSize = 12;

WFont labelFont() {
  WFont font;
  font.setSize(WLength(kLabelFontSize));
  return font;
}

// "33.3%", whatever the process locale.
std::string percentText(double fraction) {
  char buffer[32];
  auto result =
      std::to_chars(buffer, buffer + sizeof buffer, fraction * 100, std::chars_format::fixed, 1);
  return std::string(buffer, result.ptr) + "%";
}

WColor darker(const WColor& c) {
  return WColor(c.red() * 2 / 3, c.green() * 2 / 3, c.blue() * 2 / 3, c.alpha());
}

}  // namespace

WPieChart::WPieChart() = default;
WPieChart::~WPieChart() = default;

void WPieChart::setLabelsColumn(int modelColumn) {
  labelsColumn_ = modelColumn;
  update();
}

void WPieChart::setDataColumn(int modelColumn) {
  dataColumn_ = modelColumn;
  update();
}

void WPieChart::setDisplayLabels(WFlags<LabelOption> options) {
  labelOptions_ = options & (LabelOption::Inside | LabelOption::Outside | LabelOption::TextLabel |
                             LabelOption::TextPercentage);
  update();
}

void WPieChart::setExplode(int modelRow, double factor) {
  if (!std::isfinite(factor)) return;
  factor = std::clamp(factor, 0.0, 1.0);
  if (factor == 0)
    explode_.erase(modelRow);
  else
    explode_[modelRow] = factor;
  update();
}

double WPieChart::explode(int modelRow) const {
  auto it = explode_.find(modelRow);
  return it == explode_.end() ? 0 : it->second;
}

void WPieChart::setPerspectiveEnabled(bool enabled, double height) {
  perspective_ = enabled;
  height_ = std::isfinite(height) ? std::clamp(height, 0.0, 10.0) : 1.0;
  update();
}

void WPieChart::setShadowEnabled(bool enabled) {
  shadow_ = enabled;
  update();
}

void WPieChart::setStartAngle(double startAngle) {
  if (!std::isfinite(startAngle)) return;
  startAngle_ = std::fmod(startAngle, 360.0);
  update();
}

// Paints a pie chart in the phases paint() runs one after the other.
struct WPieChart::PiePainter {
  struct Slice {
    int row;
    double value;
    double start = 0, span = 0;
    WString text;
  };
  struct Placed {
    const Slice* slice;
    WPointF from;  // where the leader starts, on the slice's edge
    double y;      // the label's middle
    double cy;     // the middle of the slice's own (exploded) pie
    bool right;
  };

  const WPieChart& chart;
  WPainter& painter;
  const WRectF& rect;
  const double titleHeight;
  std::vector<Slice> slices;
  double total = 0;
  const bool labelText =
      chart.labelOptions_.test(LabelOption::TextLabel) && chart.labelsColumn_ >= 0;
  const bool labelShare = chart.labelOptions_.test(LabelOption::TextPercentage);
  const bool outside = chart.labelOptions_.test(LabelOption::Outside);
  const bool inside = chart.labelOptions_.test(LabelOption::Inside) && !outside;
  std::optional<detail::LabelMetrics> metrics;
  double widest = 0, widestAt[2] = {0, 0};  // of all, of those at the left and at the right
  double radius = 0, tilt = 1, depth = 0;
  WPointF centre;
  const double h = kLabelFontSize * 1.4;  // a label's height
  std::vector<Placed> placed;             // the labels outside, where they go

  PiePainter(const WPieChart& owner, WPainter& p, const WRectF& rectangle, double title)
      : chart(owner), painter(p), rect(rectangle), titleHeight(title) {}

  bool collectSlices();
  void measureLabels();
  bool placePie();
  WPointF offsetOf(const Slice& s) const;
  WPainterPath slicePath(const Slice& s, double dy) const;
  void paintSlices();
  void paintLabels();
  void spreadOutsideLabels();
  void paintOutsideLabels();
};

void WPieChart::paint(WPainter& painter, const WRectF& rectangle) const {
  const WRectF rect = paintRectangle(painter, rectangle);
  if (rect.isNull() || !(rect.width() > 0) || !(rect.height() > 0)) return;
  painter.save();
  PiePainter pie(*this, painter, rect, paintBackgroundAndTitle(painter, rect));
  if (pie.collectSlices()) {
    pie.measureLabels();
    if (pie.placePie()) {
      pie.paintSlices();
      if ((pie.inside || pie.outside) && (pie.labelText || pie.labelShare)) pie.paintLabels();
    }
  }
  painter.restore();
}

// The slices of the rows with a positive value.
bool WPieChart::PiePainter::collectSlices() {
  const int rows = chart.rowCount();
  for (int r = 0; r < rows; ++r) {
    const double v = chart.modelNumber(r, chart.dataColumn_);
    if (!(v > 0) || !std::isfinite(v)) continue;
    slices.push_back({r, v, 0, 0, WString()});
    total += v;
  }
  return !slices.empty() && std::isfinite(total);
}

// Each slice's angles and label, and the widths of the labels.
void WPieChart::PiePainter::measureLabels() {
  metrics.emplace(labelFont(), &painter);
  double angle = chart.startAngle_;
  for (auto& s : slices) {
    s.start = angle;
    s.span = 360.0 * s.value / total;
    angle += s.span;
    std::string text;
    if (labelText) text = chart.modelText(s.row, chart.labelsColumn_).toUTF8();
    if (labelShare) {
      const std::string share = percentText(s.value / total);
      text = text.empty() ? share : text + " (" + share + ")";
    }
    s.text = WString::fromUTF8(text);
    const double w = metrics->width(s.text);
    const bool right = std::cos((s.start + s.span / 2) * std::numbers::pi / 180) >= 0;
    widest = std::max(widest, w);
    widestAt[right] = std::max(widestAt[right], w);
  }
}

// The pie's place: the rectangle below the title, less room for outside labels.
bool WPieChart::PiePainter::placePie() {
  const WRectF area(rect.x() + 10, rect.y() + titleHeight + 10, rect.width() - 20,
                    rect.height() - titleHeight - 20);
  double maxExplode = 0;
  for (const auto& s : slices) maxExplode = std::max(maxExplode, chart.explode(s.row));
  // Outside labels take room at both sides, as much as the widest needs. Where that would
  // leave the pie less than 0.4 of the width, each side takes what its own labels need; when
  // that is still too much, a side that needs less than half keeps it and the other has the
  // rest (a label is then cut to what fits).
  double roomLeft = 0, roomRight = 0;
  if (outside && (labelText || labelShare)) {
    const double most = area.width() * 0.6;
    if (2 * (widest + 20) <= most) {
      roomLeft = roomRight = widest + 20;
    } else {
      roomLeft = widestAt[0] > 0 ? widestAt[0] + 20 : 0;
      roomRight = widestAt[1] > 0 ? widestAt[1] + 20 : 0;
      if (roomLeft + roomRight > most) {
        if (roomLeft <= most / 2)
          roomRight = most - roomLeft;
        else if (roomRight <= most / 2)
          roomLeft = most - roomRight;
        else
          roomLeft = roomRight = most / 2;
      }
    }
  }
  const double roomY = outside && (labelText || labelShare) ? kLabelFontSize * 2 : 0;
  tilt = chart.perspective_ ? 0.5 : 1.0;
  const double depthFactor = chart.perspective_ ? 0.1 * chart.height_ : 0;
  radius = std::min((area.width() - roomLeft - roomRight) / 2,
                    (area.height() - 2 * roomY) / 2 / (tilt + depthFactor)) /
           (1 + maxExplode);
  if (!(radius > 1)) return false;
  centre = WPointF(area.left() + roomLeft + (area.width() - roomLeft - roomRight) / 2,
                   area.center().y());
  depth = depthFactor * radius;
  return true;
}

// How far a slice is moved out of the pie.
WPointF WPieChart::PiePainter::offsetOf(const Slice& s) const {
  const double e = chart.explode(s.row) * radius;
  const double mid = (s.start + s.span / 2) * std::numbers::pi / 180;
  return WPointF(e * std::cos(mid), -e * std::sin(mid));
}

// A slice's outline, dy lower.
WPainterPath WPieChart::PiePainter::slicePath(const Slice& s, double dy) const {
  const WPointF o = offsetOf(s);
  WPainterPath path;
  if (s.span >= 360 - 1e-9) {
    path.addEllipse(WRectF(o.x() - radius, o.y() + dy - radius, 2 * radius, 2 * radius));
  } else {
    path.moveTo(o.x(), o.y() + dy);
    path.arcTo(o.x(), o.y() + dy, radius, s.start, s.span);
    path.closeSubPath();
  }
  return path;
}

// The slices, around the centre (squashed when tilted).
void WPieChart::PiePainter::paintSlices() {
  painter.save();
  painter.translate(centre.x(), centre.y());
  if (chart.perspective_) painter.scale(1, tilt);
  if (chart.shadow_) painter.setShadow(WShadow(4, 4, WColor(0, 0, 0, 80), 6));
  painter.setPen(WPen(StandardColor::White));
  if (chart.perspective_ && depth > 0) {
    for (const auto& s : slices) {
      const WColor c = darker(paletteColor(s.row));
      painter.setBrush(WBrush(c));
      painter.setPen(WPen(c));
      for (double d = depth / tilt; d > 0; d -= std::max(1.0, depth / tilt / 8))
        painter.drawPath(slicePath(s, d));
    }
    painter.setShadow(WShadow());
    painter.setPen(WPen(StandardColor::White));
  }
  for (const auto& s : slices) {
    painter.setBrush(WBrush(paletteColor(s.row)));
    painter.drawPath(slicePath(s, 0));
  }
  painter.restore();
}

// The labels: inside ones drawn at once, outside ones placed, spread, then drawn.
void WPieChart::PiePainter::paintLabels() {
  painter.setFont(labelFont());
  for (const auto& s : slices) {
    if (s.text.empty()) continue;
    const double mid = (s.start + s.span / 2) * std::numbers::pi / 180;
    const WPointF o = offsetOf(s);
    const double cx = centre.x() + o.x(), cy = centre.y() + o.y() * tilt;
    const double c = std::cos(mid), sn = std::sin(mid);
    if (inside) {
      const double w = metrics->width(s.text) + 8;
      painter.setPen(WPen(StandardColor::Black));
      const WPointF at(cx + 0.6 * radius * c, cy - 0.6 * radius * sn * tilt);
      painter.drawText(WRectF(at.x() - w / 2, at.y() - h / 2, w, h),
                       AlignmentFlag::Center | AlignmentFlag::Middle, s.text);
    } else {
      placed.push_back({&s, WPointF(cx + radius * c, cy - radius * sn * tilt),
                        cy - (radius + 12) * sn * tilt, cy, c >= 0});
    }
  }
  spreadOutsideLabels();
  paintOutsideLabels();
}

// Outside, the labels of each side keep a line apart (moved down, then up from the
// bottom where they ran out of the widget) and each stays on the ellipse 12 pixels
// outside its slice's pie, so that a moved label does not cover the pie.
void WPieChart::PiePainter::spreadOutsideLabels() {
  const double line = std::max(h, metrics->height() + 2);
  const double top = rect.top() + titleHeight + line / 2, bottom = rect.bottom() - line / 2;
  for (bool side : {false, true}) {
    std::vector<Placed*> column;
    for (auto& p : placed)
      if (p.right == side) column.push_back(&p);
    std::stable_sort(column.begin(), column.end(),
                     [](const Placed* a, const Placed* b) { return a->y < b->y; });
    for (std::size_t i = 0; i < column.size(); ++i) {
      double y = std::max(column[i]->y, top);
      if (i > 0) y = std::max(y, column[i - 1]->y + line);
      column[i]->y = y;
    }
    for (std::size_t i = column.size(); i-- > 0;) {
      double y = std::min(column[i]->y, bottom);
      if (i + 1 < column.size()) y = std::min(y, column[i + 1]->y - line);
      column[i]->y = std::max(y, top);  // too many for the height: they overlap
    }
  }
}

void WPieChart::PiePainter::paintOutsideLabels() {
  const double outer = radius + 12;
  for (const auto& p : placed) {
    const Slice& s = *p.slice;
    const double mid = (s.start + s.span / 2) * std::numbers::pi / 180;
    const WPointF o = offsetOf(s);
    const double cx = centre.x() + o.x();
    double x = cx + outer * std::cos(mid);
    const double dy = (p.y - p.cy) / (outer * tilt);
    if (std::abs(dy) < 1) {
      const double along = outer * std::sqrt(1 - dy * dy);
      x = p.right ? std::max(x, cx + along) : std::min(x, cx - along);
    }
    painter.setPen(WPen(StandardColor::DarkGray));
    painter.drawLine(p.from, WPointF(x, p.y));
    painter.setPen(WPen(StandardColor::Black));
    // Cut to what fits between the leader's end and the widget's edge.
    const double room = p.right ? rect.right() - (x + 3) : (x - 3) - rect.left();
    const WString text = metrics->elided(s.text, std::max(0.0, room - 2));
    const double w = metrics->width(text) + 8;
    painter.drawText(WRectF(p.right ? x + 3 : x - 3 - w, p.y - h / 2, w, h),
                     (p.right ? AlignmentFlag::Left : AlignmentFlag::Right) | AlignmentFlag::Middle,
                     text);
  }
}

}  // namespace Chart
}  // namespace Wt
