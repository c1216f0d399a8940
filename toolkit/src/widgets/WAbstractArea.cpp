// The clickable areas: WAbstractArea, WCircleArea, WRectArea and WPolygonArea.
#include <Wt/WAbstractArea.h>
#include <Wt/WCircleArea.h>
#include <Wt/WPolygonArea.h>
#include <Wt/WRectArea.h>

#include <cmath>
#include <limits>

#include "core/detail/number.h"
#include "dom/DomAttributes.h"
#include "dom/DomElement.h"
#include "dom/DomEvents.h"
#include "widgets/detail/Text.h"

namespace Wt {

namespace {

// Rounds a pixel coordinate. NaN or infinity becomes 0, and values are clamped to ±INT_MAX before
// lround so the cast fits; e.g. 2.5 → 3, -2.5 → -3, 1e12 → 2147483647.
int wholePixels(double value) {
  if (!std::isfinite(value)) return 0;
  const double limit = std::numeric_limits<int>::max();
  return static_cast<int>(std::lround(std::clamp(value, -limit, limit)));
}

}  // namespace

// --- WAbstractArea -----------------------------------------------------------------------

WAbstractArea::WAbstractArea() = default;

WAbstractArea::~WAbstractArea() = default;

void WAbstractArea::repaint() {
  // changed_ is the only way a change reaches the page; with no callback set, the setters just
  // store the value.
  if (changed_) changed_();
}

void WAbstractArea::setLink(const WLink& link) {
  // An equal link skips the repaint; the text, tooltip and class setters always repaint.
  if (link_ == link) return;
  link_ = link;
  repaint();
}

void WAbstractArea::setAlternateText(const WString& text) {
  alternateText_ = text;
  repaint();
}

void WAbstractArea::setToolTip(const WString& text) {
  toolTip_ = text;
  repaint();
}

void WAbstractArea::setStyleClass(const WString& styleClass) {
  styleClass_ = styleClass;
  repaint();
}

void WAbstractArea::setHole(bool hole) {
  if (hole_ == hole) return;
  hole_ = hole;
  repaint();
}

// Stores the flag only; there is no repaint.
void WAbstractArea::setTransformable(bool transformable) { transformable_ = transformable; }

EventSignal<WMouseEvent>& WAbstractArea::clicked() {
  // The signal is created on first use, so an area whose clicked() was never called renders as
  // having no click handler.
  if (!clicked_) clicked_ = std::make_unique<EventSignal<WMouseEvent>>(dom::events::click, this);
  return *clicked_;
}

// Exposing the click signal changes the href and click attributes that renderArea writes, so the
// area must be rendered again.
void WAbstractArea::signalExposed(EventSignalBase&) { repaint(); }

// The subclass writes shape and coords first. Then a hole wins over a link, a link wins over an
// exposed click, and with none of these the area is marked nohref.
void WAbstractArea::renderArea(dom::DomElement& element) const {
  updateDom(element);
  if (hole_) {
    element.setAttribute("nohref", "nohref");
  } else if (!link_.isNull()) {
    detail::renderLink(element, "href", link_);
    // A link to a new window adds target="_blank"; other targets add nothing.
    if (link_.target() == LinkTarget::NewWindow) element.setAttribute("target", "_blank");
  } else if (clicked_ && clicked_->isExposedSignal()) {
    // Without an href a browser takes the area for a hole; the runtime keeps this one from
    // navigating.
    element.setAttribute("href", "#");
    element.setAttribute(dom::attributes::nolink, "");
  } else {
    element.setAttribute("nohref", "nohref");
  }
  // The click attribute is added alongside a link too, but never on a hole.
  if (!hole_ && clicked_ && clicked_->isExposedSignal())
    element.setAttribute(dom::attributes::click, "");
  // alt is written even when empty; title and class are written only when set.
  element.setAttribute("alt", alternateText_.toUTF8());
  if (!toolTip_.empty()) element.setAttribute("title", toolTip_.toUTF8());
  if (!styleClass_.empty()) element.addClass(styleClass_.toUTF8());
}

// --- WCircleArea -------------------------------------------------------------------------

WCircleArea::WCircleArea() = default;

// The radius is kept as given; updateDom writes a negative one as 0.
WCircleArea::WCircleArea(int x, int y, int radius) : x_(x), y_(y), radius_(radius) {}

void WCircleArea::setCenter(int x, int y) {
  x_ = x;
  y_ = y;
  repaint();
}

void WCircleArea::setCenter(const WPointF& point) {
  // Each coordinate is rounded by wholePixels, e.g. (3.5, -0.4) → (4, 0).
  setCenter(wholePixels(point.x()), wholePixels(point.y()));
}

void WCircleArea::setRadius(int radius) {
  radius_ = radius;
  repaint();
}

void WCircleArea::updateDom(dom::DomElement& element) const {
  element.setAttribute("shape", "circle");
  element.setAttribute("coords", detail::formatInt(x_) + ',' + detail::formatInt(y_) + ',' +
                                     detail::formatInt(std::max(0, radius_)));
}

// --- WRectArea ---------------------------------------------------------------------------

WRectArea::WRectArea() = default;

WRectArea::WRectArea(int x, int y, int width, int height)
    : x_(x), y_(y), width_(width), height_(height) {}

// Each value is rounded on its own, e.g. (1.4, 2.6, 10.5, -3.2) → (1, 3, 11, -3); a negative size
// is kept and put in order when rendered.
WRectArea::WRectArea(double x, double y, double width, double height)
    : WRectArea(wholePixels(x), wholePixels(y), wholePixels(width), wholePixels(height)) {}

WRectArea::WRectArea(const WRectF& rect)
    : WRectArea(rect.x(), rect.y(), rect.width(), rect.height()) {}

void WRectArea::setRect(const WRectF& rect) {
  x_ = wholePixels(rect.x());
  y_ = wholePixels(rect.y());
  width_ = wholePixels(rect.width());
  height_ = wholePixels(rect.height());
  repaint();
}

void WRectArea::setX(int x) {
  x_ = x;
  repaint();
}

void WRectArea::setY(int y) {
  y_ = y;
  repaint();
}

void WRectArea::setWidth(int width) {
  width_ = width;
  repaint();
}

void WRectArea::setHeight(int height) {
  height_ = height;
  repaint();
}

void WRectArea::updateDom(dom::DomElement& element) const {
  // Only both sizes being zero means the whole widget; a single zero size still writes a flat
  // rect.
  if (width_ == 0 && height_ == 0) {
    element.setAttribute("shape", "default");  // the whole widget
    return;
  }
  // Corners in order, whichever way the rectangle was given.
  const long long x1 = std::min<long long>(x_, static_cast<long long>(x_) + width_);
  // The sums use long long so x_ + width_ cannot overflow int; e.g. x_ = 10 and width_ = -4 give
  // x1 = 6 and x2 = 10.
  const long long x2 = std::max<long long>(x_, static_cast<long long>(x_) + width_);
  const long long y1 = std::min<long long>(y_, static_cast<long long>(y_) + height_);
  const long long y2 = std::max<long long>(y_, static_cast<long long>(y_) + height_);
  element.setAttribute("shape", "rect");
  element.setAttribute("coords", detail::formatInt(x1) + ',' + detail::formatInt(y1) + ',' +
                                     detail::formatInt(x2) + ',' + detail::formatInt(y2));
}

// --- WPolygonArea ------------------------------------------------------------------------

WPolygonArea::WPolygonArea() = default;

// Points keep their fractions; rounding happens only in updateDom.
WPolygonArea::WPolygonArea(const std::vector<WPointF>& points) : points_(points) {}

void WPolygonArea::addPoint(double x, double y) {
  // Each added point triggers its own repaint.
  points_.emplace_back(x, y);
  repaint();
}

void WPolygonArea::addPoint(const WPointF& point) { addPoint(point.x(), point.y()); }

void WPolygonArea::setPoints(const std::vector<WPointF>& points) {
  points_ = points;
  repaint();
}

void WPolygonArea::updateDom(dom::DomElement& element) const {
  std::string coords;
  for (const WPointF& point : points_) {
    // Coordinates form one flat comma list: points (1.2, 3.7) and (5, 6) give "1,4,5,6", and no
    // points give empty coords.
    if (!coords.empty()) coords += ',';
    coords +=
        detail::formatInt(wholePixels(point.x())) + ',' + detail::formatInt(wholePixels(point.y()));
  }
  element.setAttribute("shape", "poly");
  element.setAttribute("coords", coords);
}

}  // namespace Wt
