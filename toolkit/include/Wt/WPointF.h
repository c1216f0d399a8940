// Wt::WPointF, a point with floating-point coordinates.
#pragma once

namespace Wt {

class WPoint;

/// A point in a plane, with double coordinates.
class WPointF {
 public:
  /// Creates the point (0, 0).
  WPointF() = default;
  /// Creates the point (x, y).
  WPointF(double x, double y) : x_(x), y_(y) {}
  /// Creates a point from an integer point.
  WPointF(const WPoint& point);

  /// Sets the x coordinate.
  void setX(double x) { x_ = x; }
  /// Sets the y coordinate.
  void setY(double y) { y_ = y; }
  /// Returns the x coordinate.
  double x() const { return x_; }
  /// Returns the y coordinate.
  double y() const { return y_; }

  /// Same coordinates.
  bool operator==(const WPointF& other) const { return x_ == other.x_ && y_ == other.y_; }
  /// Different coordinates.
  bool operator!=(const WPointF& other) const { return !(*this == other); }
  /// Adds the other point's coordinates.
  WPointF& operator+=(const WPointF& other) {
    x_ += other.x_;
    y_ += other.y_;
    return *this;
  }
  /// Subtracts the other point's coordinates.
  WPointF& operator-=(const WPointF& other) {
    x_ -= other.x_;
    y_ -= other.y_;
    return *this;
  }
  /// Multiplies both coordinates by a factor.
  WPointF& operator*=(double factor) {
    x_ *= factor;
    y_ *= factor;
    return *this;
  }

 private:
  double x_ = 0, y_ = 0;
};

/// Returns the sum of two points.
inline WPointF operator+(WPointF a, const WPointF& b) { return a += b; }
/// Returns the difference of two points.
inline WPointF operator-(WPointF a, const WPointF& b) { return a -= b; }

}  // namespace Wt
