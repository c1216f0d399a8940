/*
 * Builds a path as a flat list of segments, each an x, y pair with a type: moves, line ends, cubic
 * and quadratic control and end points, and arcs stored as three consecutive segments holding the
 * centre, the radii, and the start angle with the sweep in degrees. Builders append to that list.
 * Line and curve calls on an empty path first insert a move to the origin, and arc calls join the
 * arc's start to the current position with a line. currentPosition and subPathStart read the list
 * back to decide joins and closes, and controlPointRect bounds every stored point under a
 * transform.
 */
#include <Wt/WPainterPath.h>
#include <Wt/WTransform.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Wt {

namespace {

using T = WPainterPath::SegmentType;

// Angles are in degrees and run counter-clockwise; centre (0, 0), radius 10 and angle 90 give (0,
// -10), above the centre on screen.
WPointF arcPoint(double cx, double cy, double rx, double ry, double angle) {
  const double a = angle * std::numbers::pi / 180.0;
  // Counter-clockwise on the screen, where y points down.
  return {cx + rx * std::cos(a), cy - ry * std::sin(a)};
}

}  // namespace

WPainterPath::WPainterPath() = default;

WPainterPath::WPainterPath(const WPointF& startPoint) { moveTo(startPoint); }

// The current sub-path starts at the last move in the list, or at the origin when there is none.
WPointF WPainterPath::subPathStart() const {
  for (auto it = segments_.rbegin(); it != segments_.rend(); ++it)
    if (it->type() == T::MoveTo) return {it->x(), it->y()};
  return {};
}

// After an arc, the last segment holds angles rather than a point, so the end is computed from the
// centre and radii at start + sweep; start 0 with sweep 90 ends at the top of the ellipse. An
// empty path gives the origin.
WPointF WPainterPath::currentPosition() const {
  if (segments_.empty()) return {};
  const Segment& last = segments_.back();
  if (last.type() == T::ArcAngleSweep && segments_.size() >= 3) {
    const Segment& c = segments_[segments_.size() - 3];
    const Segment& r = segments_[segments_.size() - 2];
    return arcPoint(c.x(), c.y(), r.x(), r.y(), last.x() + last.y());
  }
  return {last.x(), last.y()};
}

// A path holding only moves, or nothing at all, draws nothing and counts as empty.
bool WPainterPath::isEmpty() const {
  return std::all_of(segments_.begin(), segments_.end(),
                     [](const Segment& s) { return s.type() == T::MoveTo; });
}

// Line and curve calls on an empty path begin at the origin.
void WPainterPath::startIfNeeded() {
  if (segments_.empty()) segments_.emplace_back(0, 0, T::MoveTo);
}

// An empty path is left as it is, and a line back to the start is added only when the path is not
// already there.
void WPainterPath::closeSubPath() {
  if (segments_.empty()) return;
  const WPointF start = subPathStart();
  const WPointF here = currentPosition();
  if (start != here) lineTo(start);
  // A close starts a new sub-path at the same point, so what follows does not join it.
  moveTo(start);
}

void WPainterPath::moveTo(const WPointF& point) { moveTo(point.x(), point.y()); }

// A move right after another move replaces it, so repeated moves leave only the last one.
void WPainterPath::moveTo(double x, double y) {
  if (!segments_.empty() && segments_.back().type() == T::MoveTo) segments_.pop_back();
  segments_.emplace_back(x, y, T::MoveTo);
}

void WPainterPath::lineTo(const WPointF& point) { lineTo(point.x(), point.y()); }

void WPainterPath::lineTo(double x, double y) {
  startIfNeeded();
  segments_.emplace_back(x, y, T::LineTo);
}

void WPainterPath::cubicTo(const WPointF& c1, const WPointF& c2, const WPointF& endPoint) {
  cubicTo(c1.x(), c1.y(), c2.x(), c2.y(), endPoint.x(), endPoint.y());
}

void WPainterPath::cubicTo(double c1x, double c1y, double c2x, double c2y, double endPointx,
                           double endPointy) {
  // Stored as three segments: both control points, then the end point.
  startIfNeeded();
  segments_.emplace_back(c1x, c1y, T::CubicC1);
  segments_.emplace_back(c2x, c2y, T::CubicC2);
  segments_.emplace_back(endPointx, endPointy, T::CubicEnd);
}

void WPainterPath::quadTo(const WPointF& c, const WPointF& endPoint) {
  quadTo(c.x(), c.y(), endPoint.x(), endPoint.y());
}

void WPainterPath::quadTo(double cx, double cy, double endPointx, double endPointy) {
  // Stored as two segments: the control point, then the end point.
  startIfNeeded();
  segments_.emplace_back(cx, cy, T::QuadC);
  segments_.emplace_back(endPointx, endPointy, T::QuadEnd);
}

// The circle form of ellipseArcTo. An empty path starts at the arc's start point; otherwise a
// straight line joins the current position to it when the two differ.
void WPainterPath::arcTo(double cx, double cy, double radius, double startAngle,
                         double sweepLength) {
  const WPointF start = arcPoint(cx, cy, radius, radius, startAngle);
  if (segments_.empty())
    moveTo(start);
  else if (currentPosition() != start)
    lineTo(start);
  segments_.emplace_back(cx, cy, T::ArcC);
  segments_.emplace_back(radius, radius, T::ArcR);
  segments_.emplace_back(startAngle, sweepLength, T::ArcAngleSweep);
}

// Centre and radii come from the rectangle, so 0,0,100,50 gives centre (50, 25) and radii 50 and
// 25.
void WPainterPath::ellipseArcTo(const WRectF& rect, double startAngle, double sweepLength) {
  const double cx = rect.center().x(), cy = rect.center().y();
  const double rx = rect.width() / 2, ry = rect.height() / 2;
  const WPointF start = arcPoint(cx, cy, rx, ry, startAngle);
  if (segments_.empty())
    moveTo(start);
  else if (currentPosition() != start)
    lineTo(start);
  segments_.emplace_back(cx, cy, T::ArcC);
  segments_.emplace_back(rx, ry, T::ArcR);
  segments_.emplace_back(startAngle, sweepLength, T::ArcAngleSweep);
}

// Moves to the point at that angle on the circle or ellipse without drawing anything.
void WPainterPath::arcMoveTo(double cx, double cy, double radius, double angle) {
  moveTo(arcPoint(cx, cy, radius, radius, angle));
}

void WPainterPath::arcMoveTo(double x, double y, double width, double height, double angle) {
  moveTo(arcPoint(x + width / 2, y + height / 2, width / 2, height / 2, angle));
}

// Adds a full ellipse as its own sub-path: it starts at angle 0, the rightmost point, sweeps 360
// degrees, then moves there again so that what follows does not join it.
void WPainterPath::addEllipse(const WRectF& rect) {
  const double cx = rect.center().x(), cy = rect.center().y();
  const double rx = rect.width() / 2, ry = rect.height() / 2;
  moveTo(cx + rx, cy);
  segments_.emplace_back(cx, cy, T::ArcC);
  segments_.emplace_back(rx, ry, T::ArcR);
  segments_.emplace_back(0, 360, T::ArcAngleSweep);
  moveTo(cx + rx, cy);
}

void WPainterPath::addEllipse(double x, double y, double width, double height) {
  addEllipse(WRectF(x, y, width, height));
}

// A closed outline through the four corners, taking y downward: top-left, top-right, bottom-right,
// bottom-left and back. The final move starts a new sub-path at the first corner.
void WPainterPath::addRect(const WRectF& rect) {
  moveTo(rect.x(), rect.y());
  lineTo(rect.right(), rect.y());
  lineTo(rect.right(), rect.bottom());
  lineTo(rect.x(), rect.bottom());
  lineTo(rect.x(), rect.y());
  moveTo(rect.x(), rect.y());
}

void WPainterPath::addRect(double x, double y, double width, double height) {
  addRect(WRectF(x, y, width, height));
}

// Continues from the current position when it already equals the first point; otherwise starts a
// new sub-path there. The polygon is not closed.
void WPainterPath::addPolygon(const std::vector<WPointF>& points) {
  if (points.empty()) return;
  if (segments_.empty() || currentPosition() != points.front()) moveTo(points.front());
  for (std::size_t i = 1; i < points.size(); ++i) lineTo(points[i]);
}

// Segments are appended unchanged, with no line joining the two paths and no merging of moves.
void WPainterPath::addPath(const WPainterPath& path) {
  segments_.insert(segments_.end(), path.segments_.begin(), path.segments_.end());
}

// Bounds every stored point after mapping it through transform. For curves these are the control
// points, so the box can exceed the drawn curve. An empty path gives a default rectangle, and a
// lone move to (3, 4) gives (3, 4, 0, 0).
WRectF WPainterPath::controlPointRect(const WTransform& transform) const {
  bool any = false;
  double left = 0, top = 0, right = 0, bottom = 0;
  auto add = [&](const WPointF& p) {
    const WPointF q = transform.map(p);
    if (!any) {
      left = right = q.x();
      top = bottom = q.y();
      any = true;
    } else {
      left = std::min(left, q.x());
      right = std::max(right, q.x());
      top = std::min(top, q.y());
      bottom = std::max(bottom, q.y());
    }
  };
  for (std::size_t i = 0; i < segments_.size(); ++i) {
    const Segment& s = segments_[i];
    switch (s.type()) {
      case T::ArcC:
        if (i + 1 < segments_.size()) {
          // The whole ellipse's box: a bound, not a tight one, as for the curves' control points.
          const double rx = segments_[i + 1].x(), ry = segments_[i + 1].y();
          add({s.x() - rx, s.y() - ry});
          add({s.x() + rx, s.y() - ry});
          add({s.x() - rx, s.y() + ry});
          add({s.x() + rx, s.y() + ry});
        }
        // Skips the radii and angle segments, whose values are not points.
        i += 2;
        break;
      default:
        add({s.x(), s.y()});
    }
  }
  if (!any) return {};
  return {left, top, right - left, bottom - top};
}

WRectF WPainterPath::controlPointRect() const { return controlPointRect(WTransform()); }

}  // namespace Wt
