// Wt::WMeasurePaintDevice: the bounding box of what is painted.
#include <Wt/WFontMetrics.h>
#include <Wt/WMeasurePaintDevice.h>
#include <Wt/WPainter.h>
#include <Wt/WPainterPath.h>
#include <Wt/WTextItem.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "painting/detail/DeviceStyle.h"

namespace Wt {

namespace {

// Lends the measuring painter to a delegate that measures with its painter's font, for one
// call; a delegate busy with a painter of its own is not disturbed (nullptr: not lent).
class LentPainter {
 public:
  // The painter is set only on a delegate that has none. The destructor removes it only in that
  // case, so a delegate's own painter is left alone.
  LentPainter(WPaintDevice* device, WPainter* painter) {
    if (device && painter && !device->painter()) {
      device->setPainter(painter);
      device_ = device;
    }
  }
  ~LentPainter() {
    if (device_) device_->setPainter(nullptr);
  }
  bool lent() const { return device_ != nullptr; }

 private:
  WPaintDevice* device_ = nullptr;
};

}  // namespace

WMeasurePaintDevice::WMeasurePaintDevice(WPaintDevice* paintDevice) : device_(paintDevice) {}

WMeasurePaintDevice::~WMeasurePaintDevice() = default;

WFlags<PaintDeviceFeatureFlag> WMeasurePaintDevice::features() const {
  // The toolkit's own metrics stand in where the delegate has none.
  return (device_ ? device_->features() : WFlags<PaintDeviceFeatureFlag>{}) |
         PaintDeviceFeatureFlag::FontMetrics | PaintDeviceFeatureFlag::WordWrap;
}

// A state change does not alter the bounds, because every primitive reads the painter's transform
// and font when it runs.
void WMeasurePaintDevice::setChanged(WFlags<PainterChangeFlag>) {}

WLength WMeasurePaintDevice::width() const { return device_ ? device_->width() : WLength(0); }

WLength WMeasurePaintDevice::height() const { return device_ ? device_->height() : WLength(0); }

// Neither init() nor done() resets the bounds, so boxes from earlier paints are kept.
void WMeasurePaintDevice::init() {}

void WMeasurePaintDevice::done() {}

void WMeasurePaintDevice::expand(const WPointF& point) {
  // Non-finite points are skipped. The first point makes a zero-size box and each later one widens
  // it: (5,5) then (2,8) gives left 2, top 5, width 3, height 3.
  if (!std::isfinite(point.x()) || !std::isfinite(point.y())) return;
  const WRectF box(point.x(), point.y(), 0, 0);
  if (!hasBounds_) {
    bounds_ = box;
    hasBounds_ = true;
    return;
  }
  const double left = std::min(bounds_.left(), point.x());
  const double top = std::min(bounds_.top(), point.y());
  const double right = std::max(bounds_.right(), point.x());
  const double bottom = std::max(bounds_.bottom(), point.y());
  bounds_ = WRectF(left, top, right - left, bottom - top);
}

void WMeasurePaintDevice::expand(const WRectF& rect) {
  // The four corners are mapped through the painter's transform, so a rotated rectangle yields its
  // axis-aligned hull. Without a painter the identity transform is used.
  const WTransform t = painter_ ? painter_->combinedTransform() : WTransform();
  for (const WPointF& corner :
       {rect.topLeft(), rect.topRight(), rect.bottomLeft(), rect.bottomRight()})
    expand(t.map(corner));
}

bool WMeasurePaintDevice::delegateMeasures() const {
  // Only a delegate that reports FontMetrics is asked to measure.
  return device_ && device_->features().test(PaintDeviceFeatureFlag::FontMetrics);
}

void WMeasurePaintDevice::drawArc(const WRectF& rect, double startAngle, double spanAngle) {
  if (!std::isfinite(startAngle) || !std::isfinite(spanAngle)) return;
  const WTransform t = painter_ ? painter_->combinedTransform() : WTransform();
  // The arc's points, one every few degrees and its end: tight enough for any transform.
  const double span = std::clamp(spanAngle, -360.0, 360.0);
  // A 90-degree span takes ceil(18) = 18 steps, giving 19 points; a 3-degree span still takes 2
  // steps. The span is clamped to one full turn.
  const int steps = std::max(2, static_cast<int>(std::ceil(std::abs(span) / 5)));
  const WPointF centre = rect.center();
  for (int i = 0; i <= steps; ++i) {
    const double angle = (startAngle + span * i / steps) * std::numbers::pi / 180;
    // The sine is subtracted, so positive angles run counter-clockwise on screen.
    expand(t.map(WPointF(centre.x() + rect.width() / 2 * std::cos(angle),
                         centre.y() - rect.height() / 2 * std::sin(angle))));
  }
}

void WMeasurePaintDevice::drawImage(const WRectF& rect, const std::string&, int, int,
                                    const WRectF&) {
  expand(rect);
}

void WMeasurePaintDevice::drawLine(double x1, double y1, double x2, double y2) {
  const WTransform t = painter_ ? painter_->combinedTransform() : WTransform();
  // Only the endpoints count; the pen width does not widen the box.
  expand(t.map(WPointF(x1, y1)));
  expand(t.map(WPointF(x2, y2)));
}

void WMeasurePaintDevice::drawRect(const WRectF& rectangle) { expand(rectangle); }

void WMeasurePaintDevice::drawPath(const WPainterPath& path) {
  if (path.isEmpty()) return;
  const WTransform t = painter_ ? painter_->combinedTransform() : WTransform();
  // The box is already in transformed coordinates, so its corners go to expand(point) unmapped.
  const WRectF box = path.controlPointRect(t);
  if (!std::isfinite(box.x()) || !std::isfinite(box.y()) || !std::isfinite(box.width()) ||
      !std::isfinite(box.height()))
    return;
  expand(box.topLeft());
  expand(box.bottomRight());
}

void WMeasurePaintDevice::drawText(const WRectF& rect, WFlags<AlignmentFlag> alignmentFlags,
                                   TextFlag textFlag, const WString& text, const WPointF*) {
  if (textFlag == TextFlag::WordWrap) {
    // Wrapped text stays within its rectangle's width and starts at its top.
    WRectF box = rect;
    expand(box);
    return;
  }
  // For unwrapped text, the box spans the measured width and runs from ascent above the baseline
  // to descent below it. A centred anchor at x 100 with width 40 gives left 80.
  const WFontMetrics metrics = fontMetrics();
  const double width = measureText(text).width();
  const auto place =
      painting::detail::placeText(rect, alignmentFlags, metrics.ascent(), metrics.descent());
  const double left = place.anchor < 0    ? place.x
                      : place.anchor == 0 ? place.x - width / 2
                                          : place.x - width;
  expand(
      WRectF(left, place.baseline - metrics.ascent(), width, metrics.ascent() + metrics.descent()));
}

WTextItem WMeasurePaintDevice::measureText(const WString& text, double maxWidth, bool wordWrap) {
  // When the delegate already has a painter of its own, the toolkit's metrics below are used
  // instead.
  if (delegateMeasures()) {
    LentPainter lent(device_, painter_);
    if (lent.lent()) return device_->measureText(text, maxWidth, wordWrap);
  }
  const WFont font = painter_ ? painter_->font() : WFont();
  const std::string utf8 = text.toUTF8();
  const auto extent = painting::detail::measureText(painting::detail::systemFont(font),
                                                    painting::detail::fontPixelSize(font), utf8,
                                                    maxWidth, wordWrap);
  return WTextItem(WString::fromUTF8(utf8.substr(0, extent.bytes)), extent.width);
}

WFontMetrics WMeasurePaintDevice::fontMetrics() {
  // As in measureText: the delegate answers only while it can borrow this painter.
  if (delegateMeasures()) {
    LentPainter lent(device_, painter_);
    if (lent.lent()) return device_->fontMetrics();
  }
  const WFont font = painter_ ? painter_->font() : WFont();
  const auto m = painting::detail::faceMetrics(painting::detail::systemFont(font),
                                               painting::detail::fontPixelSize(font));
  return WFontMetrics(font, m.leading, m.ascent, m.descent);
}

}  // namespace Wt
