#include <Wt/Chart/WPieChart.h>
#include <Wt/WFont.h>
#include <Wt/WPainter.h>
#include <Wt/WPainterPath.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>
#include <vector>

namespace Wt {
namespace Chart {

namespace {

constexpr double kLabelFontSize = 12;

double textWidth(const WString& text) {
  std::size_t glyphs = 0;
  for (char c : text.toUTF8())
    if ((static_cast<unsigned char>(c) & 0xc0) != 0x80) ++glyphs;
  return glyphs * kLabelFontSize * 0.55;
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

void WPieChart::paint(WPainter& painter, const WRectF& rectangle) const {
  const WRectF rect = paintRectangle(painter, rectangle);
  if (rect.isNull() || !(rect.width() > 0) || !(rect.height() > 0)) return;
  painter.save();
  const double titleHeight = paintBackgroundAndTitle(painter, rect);

  struct Slice {
    int row;
    double value;
    double start = 0, span = 0;
    WString text;
  };
  std::vector<Slice> slices;
  double total = 0;
  const int rows = rowCount();
  for (int r = 0; r < rows; ++r) {
    const double v = modelNumber(r, dataColumn_);
    if (!(v > 0) || !std::isfinite(v)) continue;
    slices.push_back({r, v, 0, 0, WString()});
    total += v;
  }
  if (slices.empty() || !std::isfinite(total)) {
    painter.restore();
    return;
  }

  const bool labelText = labelOptions_.test(LabelOption::TextLabel) && labelsColumn_ >= 0;
  const bool labelShare = labelOptions_.test(LabelOption::TextPercentage);
  const bool outside = labelOptions_.test(LabelOption::Outside);
  const bool inside = labelOptions_.test(LabelOption::Inside) && !outside;
  double widest = 0;
  double angle = startAngle_;
  for (auto& s : slices) {
    s.start = angle;
    s.span = 360.0 * s.value / total;
    angle += s.span;
    std::string text;
    if (labelText) text = modelText(s.row, labelsColumn_).toUTF8();
    if (labelShare) {
      const std::string share = percentText(s.value / total);
      text = text.empty() ? share : text + " (" + share + ")";
    }
    s.text = WString::fromUTF8(text);
    widest = std::max(widest, textWidth(s.text));
  }

  // The pie's place: the rectangle below the title, less room for outside labels.
  const WRectF area(rect.x() + 10, rect.y() + titleHeight + 10, rect.width() - 20,
                    rect.height() - titleHeight - 20);
  double maxExplode = 0;
  for (const auto& s : slices) maxExplode = std::max(maxExplode, explode(s.row));
  const double roomX = outside && (labelText || labelShare) ? widest + 20 : 0;
  const double roomY = outside && (labelText || labelShare) ? kLabelFontSize * 2 : 0;
  const double tilt = perspective_ ? 0.5 : 1.0;
  const double depthFactor = perspective_ ? 0.1 * height_ : 0;
  double radius = std::min((area.width() - 2 * roomX) / 2,
                           (area.height() - 2 * roomY) / 2 / (tilt + depthFactor)) /
                  (1 + maxExplode);
  if (!(radius > 1)) {
    painter.restore();
    return;
  }
  const WPointF centre = area.center();
  const double depth = depthFactor * radius;

  auto offsetOf = [&](const Slice& s) {
    const double e = explode(s.row) * radius;
    const double mid = (s.start + s.span / 2) * std::numbers::pi / 180;
    return WPointF(e * std::cos(mid), -e * std::sin(mid));
  };
  auto slicePath = [&](const Slice& s, double dy) {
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
  };

  // The slices, around the centre (squashed when tilted).
  painter.save();
  painter.translate(centre.x(), centre.y());
  if (perspective_) painter.scale(1, tilt);
  if (shadow_) painter.setShadow(WShadow(4, 4, WColor(0, 0, 0, 80), 6));
  painter.setPen(WPen(StandardColor::White));
  if (perspective_ && depth > 0) {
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

  // The labels.
  if ((inside || outside) && (labelText || labelShare)) {
    WFont font;
    font.setSize(WLength(kLabelFontSize));
    painter.setFont(font);
    for (const auto& s : slices) {
      if (s.text.empty()) continue;
      const double mid = (s.start + s.span / 2) * std::numbers::pi / 180;
      const WPointF o = offsetOf(s);
      const double cx = centre.x() + o.x(), cy = centre.y() + o.y() * tilt;
      const double c = std::cos(mid), sn = std::sin(mid);
      const double w = textWidth(s.text) + 8, h = kLabelFontSize * 1.4;
      if (inside) {
        painter.setPen(WPen(StandardColor::Black));
        const WPointF at(cx + 0.6 * radius * c, cy - 0.6 * radius * sn * tilt);
        painter.drawText(WRectF(at.x() - w / 2, at.y() - h / 2, w, h),
                         AlignmentFlag::Center | AlignmentFlag::Middle, s.text);
      } else {
        painter.setPen(WPen(StandardColor::DarkGray));
        const WPointF from(cx + radius * c, cy - radius * sn * tilt);
        const WPointF to(cx + (radius + 12) * c, cy - (radius + 12) * sn * tilt);
        painter.drawLine(from, to);
        painter.setPen(WPen(StandardColor::Black));
        const bool right = c >= 0;
        painter.drawText(
            WRectF(right ? to.x() + 3 : to.x() - 3 - w, to.y() - h / 2, w, h),
            (right ? AlignmentFlag::Left : AlignmentFlag::Right) | AlignmentFlag::Middle, s.text);
      }
    }
  }
  painter.restore();
}

}  // namespace Chart
}  // namespace Wt
