// The geometry values: WPointF, WRectF and WTransform.
#include <Wt/WPainterPath.h>
#include <Wt/WPoint.h>
#include <Wt/WPointF.h>
#include <Wt/WRectF.h>
#include <Wt/WTransform.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Wt {

WPointF::WPointF(const WPoint& point) : x_(point.x()), y_(point.y()) {}

// --- WRectF ------------------------------------------------------------------------------

WRectF::WRectF(double x, double y, double width, double height)
    : x_(x), y_(y), width_(width), height_(height) {}

// Width and height are the corner differences, kept as they come. A bottom-right corner to the
// left of the top-left gives a negative width, which normalized() later flips.
WRectF::WRectF(const WPointF& topLeft, const WPointF& bottomRight)
    : x_(topLeft.x()),
      y_(topLeft.y()),
      width_(bottomRight.x() - topLeft.x()),
      height_(bottomRight.y() - topLeft.y()) {}

// Only the all-zero rectangle is null. isEmpty tests for a zero extent, so a negative width does
// not count as empty.
bool WRectF::isNull() const { return x_ == 0 && y_ == 0 && width_ == 0 && height_ == 0; }

bool WRectF::isEmpty() const { return width_ == 0 || height_ == 0; }

bool WRectF::contains(const WPointF& point) const { return contains(point.x(), point.y()); }

// The rectangle is normalized first, so rectangles of negative size work too. All four edges count
// as inside.
bool WRectF::contains(double x, double y) const {
  const WRectF r = normalized();
  return x >= r.x_ && x <= r.right() && y >= r.y_ && y <= r.bottom();
}

// Touching edges count as intersecting, since the comparisons are inclusive.
bool WRectF::intersects(const WRectF& other) const {
  const WRectF a = normalized(), b = other.normalized();
  return a.x_ <= b.right() && b.x_ <= a.right() && a.y_ <= b.bottom() && b.y_ <= a.bottom();
}

// A null rectangle acts as the identity of the union. An empty but non-null one still adds its
// corner. For example, (0,0,2,2) united with (5,5,1,1) gives (0,0,6,6).
WRectF WRectF::united(const WRectF& other) const {
  if (isNull()) return other;
  if (other.isNull()) return *this;
  const WRectF a = normalized(), b = other.normalized();
  const double left = std::min(a.x_, b.x_), top = std::min(a.y_, b.y_);
  const double right = std::max(a.right(), b.right()), bottom = std::max(a.bottom(), b.bottom());
  return {left, top, right - left, bottom - top};
}

// A negative extent is moved to its other edge. For example, (10,0,-4,3) becomes (6,0,4,3).
WRectF WRectF::normalized() const {
  WRectF r = *this;
  if (r.width_ < 0) {
    r.x_ += r.width_;
    r.width_ = -r.width_;
  }
  if (r.height_ < 0) {
    r.y_ += r.height_;
    r.height_ = -r.height_;
  }
  return r;
}

bool WRectF::operator==(const WRectF& other) const {
  return x_ == other.x_ && y_ == other.y_ && width_ == other.width_ && height_ == other.height_;
}

// --- WTransform --------------------------------------------------------------------------

WTransform::WTransform(double m11, double m12, double m21, double m22, double dx, double dy)
    : m_{m11, m12, m21, m22, dx, dy} {}

bool WTransform::isIdentity() const {
  return m_[0] == 1 && m_[1] == 0 && m_[2] == 0 && m_[3] == 1 && m_[4] == 0 && m_[5] == 0;
}

void WTransform::setMatrix(double m11, double m12, double m21, double m22, double dx, double dy) {
  m_[0] = m11;
  m_[1] = m12;
  m_[2] = m21;
  m_[3] = m22;
  m_[4] = dx;
  m_[5] = dy;
}

void WTransform::reset() { setMatrix(1, 0, 0, 1, 0, 0); }

WPointF WTransform::map(const WPointF& point) const {
  double x, y;
  map(point.x(), point.y(), &x, &y);
  return {x, y};
}

// This is the row-vector convention: x' = m11·x + m21·y + dx and y' = m12·x + m22·y + dy.
void WTransform::map(double x, double y, double* tx, double* ty) const {
  *tx = m_[0] * x + m_[2] * y + m_[4];
  *ty = m_[1] * x + m_[3] * y + m_[5];
}

// The result is the axis-aligned box around the four mapped corners. Under a rotation it is larger
// than the mapped rectangle itself.
WRectF WTransform::map(const WRectF& rect) const {
  const WPointF corners[] = {map(rect.topLeft()), map(rect.topRight()), map(rect.bottomLeft()),
                             map(rect.bottomRight())};
  double left = corners[0].x(), right = left, top = corners[0].y(), bottom = top;
  for (const WPointF& p : corners) {
    left = std::min(left, p.x());
    right = std::max(right, p.x());
    top = std::min(top, p.y());
    bottom = std::max(bottom, p.y());
  }
  return {left, top, right - left, bottom - top};
}

WLineF WTransform::map(const WLineF& line) const { return {map(line.p1()), map(line.p2())}; }

namespace {

// Appends an arc as cubic curves, each spanning at most 90 degrees.
void appendArcAsCubics(WPainterPath& out, const WTransform& t, double cx, double cy, double rx,
                       double ry, double start, double sweep) {
  const double rad = std::numbers::pi / 180.0;
  // The piece count is ceil(|sweep| / 90), and the epsilon keeps an exact 90 at one piece. A sweep
  // of zero still gives one piece. A sweep of 100 gives two pieces of 50 degrees.
  const int pieces = std::max(1, static_cast<int>(std::ceil(std::abs(sweep) / 90.0 - 1e-9)));
  const double step = sweep / pieces;
  // Angles count counter-clockwise on the screen, where y points down.
  auto point = [&](double a) { return WPointF(cx + rx * std::cos(a), cy - ry * std::sin(a)); };
  for (int i = 0; i < pieces; ++i) {
    const double a0 = (start + i * step) * rad, a1 = (start + (i + 1) * step) * rad;
    // k is 4/3·tan(θ/4), the length factor for cubic control points on an arc. For a 90 degree
    // piece it is about 0.5523.
    const double k = 4.0 / 3.0 * std::tan((a1 - a0) / 4);
    const WPointF p0 = point(a0), p3 = point(a1);
    // The control points lie along the tangent at each end. The tangent is the derivative of
    // point(a), which is (-rx·sin a, -ry·cos a).
    const WPointF c1(p0.x() - k * rx * std::sin(a0), p0.y() - k * ry * std::cos(a0));
    const WPointF c2(p3.x() + k * rx * std::sin(a1), p3.y() + k * ry * std::cos(a1));
    // Only the first piece draws a line from the current position to the start of the arc.
    if (i == 0) out.lineTo(t.map(p0));
    out.cubicTo(t.map(c1), t.map(c2), t.map(p3));
  }
}

}  // namespace

// Segments come in groups: a CubicC1 is followed by two more entries, a QuadC by one, and an ArcC
// by two more (centre, radii, then start and sweep). A group cut short at the end of the path is
// skipped.
WPainterPath WTransform::map(const WPainterPath& path) const {
  using T = WPainterPath::SegmentType;
  const auto& s = path.segments();
  // True when the linear part is the identity, so only dx and dy can move points.
  const bool translation = m_[0] == 1 && m_[1] == 0 && m_[2] == 0 && m_[3] == 1;
  WPainterPath out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    switch (s[i].type()) {
      case T::MoveTo:
        out.moveTo(map(WPointF(s[i].x(), s[i].y())));
        break;
      case T::LineTo:
        out.lineTo(map(WPointF(s[i].x(), s[i].y())));
        break;
      case T::CubicC1:
        if (i + 2 < s.size())
          out.cubicTo(map(WPointF(s[i].x(), s[i].y())), map(WPointF(s[i + 1].x(), s[i + 1].y())),
                      map(WPointF(s[i + 2].x(), s[i + 2].y())));
        i += 2;
        break;
      case T::QuadC:
        if (i + 1 < s.size())
          out.quadTo(map(WPointF(s[i].x(), s[i].y())), map(WPointF(s[i + 1].x(), s[i + 1].y())));
        i += 1;
        break;
      case T::ArcC:
        if (i + 2 < s.size()) {
          const double cx = s[i].x(), cy = s[i].y(), rx = s[i + 1].x(), ry = s[i + 1].y();
          const double start = s[i + 2].x(), sweep = s[i + 2].y();
          // A circular arc under a pure translation stays an arc with a shifted centre. Any other
          // transform, or an elliptic arc, becomes cubics whose points are mapped one by one.
          if (translation && rx == ry) {
            out.arcTo(cx + m_[4], cy + m_[5], rx, start, sweep);
          } else {
            appendArcAsCubics(out, *this, cx, cy, rx, ry, start, sweep);
          }
        }
        i += 2;
        break;
      default:
        break;
    }
  }
  return out;
}

WTransform& WTransform::rotate(double angle) { return rotateRadians(degreesToRadians(angle)); }

WTransform& WTransform::rotateRadians(double angle) {
  const double c = std::cos(angle), s = std::sin(angle);
  // The new matrix multiplies on the left. With row vectors this applies the rotation to a point
  // before the existing transform, which is the same order scale, shear and translate use below.
  return *this = WTransform(c, s, -s, c, 0, 0) * *this;
}

WTransform& WTransform::scale(double sx, double sy) {
  return *this = WTransform(sx, 0, 0, sy, 0, 0) * *this;
}

WTransform& WTransform::shear(double sh, double sv) {
  return *this = WTransform(1, sv, sh, 1, 0, 0) * *this;
}

WTransform& WTransform::translate(double dx, double dy) {
  return *this = WTransform(1, 0, 0, 1, dx, dy) * *this;
}

WTransform& WTransform::translate(const WPointF& offset) {
  return translate(offset.x(), offset.y());
}

// Only the 2x2 linear part counts, since the translation does not change the determinant.
double WTransform::determinant() const { return m_[0] * m_[3] - m_[1] * m_[2]; }

WTransform WTransform::adjoint() const {
  // The adjugate of the 3x3 matrix with the third column (0, 0, 1).
  const double a = m_[0], b = m_[1], c = m_[2], d = m_[3], e = m_[4], f = m_[5];
  return WTransform(d, -b, -c, a, c * f - d * e, b * e - a * f);
}

WTransform WTransform::inverted() const {
  const double det = determinant();
  // A singular or non-finite matrix has no inverse, so a default-constructed transform is returned
  // instead.
  if (det == 0 || !std::isfinite(det)) return WTransform();
  const WTransform adj = adjoint();
  // The inverse is the adjugate divided by the determinant, entry by entry.
  return WTransform(adj.m_[0] / det, adj.m_[1] / det, adj.m_[2] / det, adj.m_[3] / det,
                    adj.m_[4] / det, adj.m_[5] / det);
}

WTransform WTransform::operator*(const WTransform& o) const {
  // Row vectors: p * this * o.
  const double* a = m_;
  const double* b = o.m_;
  // The translation row of the product is this matrix's translation mapped through o's linear
  // part, plus o's own translation.
  return WTransform(a[0] * b[0] + a[1] * b[2], a[0] * b[1] + a[1] * b[3], a[2] * b[0] + a[3] * b[2],
                    a[2] * b[1] + a[3] * b[3], a[4] * b[0] + a[5] * b[2] + b[4],
                    a[4] * b[1] + a[5] * b[3] + b[5]);
}

WTransform& WTransform::operator*=(const WTransform& other) { return *this = *this * other; }

bool WTransform::operator==(const WTransform& other) const {
  // Entries are compared exactly, so rounding differences make two transforms unequal.
  return std::equal(std::begin(m_), std::end(m_), std::begin(other.m_));
}

double WTransform::degreesToRadians(double angle) { return angle * std::numbers::pi / 180.0; }

}  // namespace Wt
