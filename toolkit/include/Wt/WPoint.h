// Wt::WPoint, a point with integer coordinates.
#pragma once

namespace Wt {

/// A point in a plane, with int coordinates (page pixels).
class WPoint {
 public:
  /// Creates the point (0, 0).
  WPoint() = default;
  /// Creates the point (x, y).
  WPoint(int x, int y) : x_(x), y_(y) {}

  /// Sets the x coordinate.
  void setX(int x) { x_ = x; }
  /// Sets the y coordinate.
  void setY(int y) { y_ = y; }
  /// Returns the x coordinate.
  int x() const { return x_; }
  /// Returns the y coordinate.
  int y() const { return y_; }

  /// Same coordinates.
  bool operator==(const WPoint& other) const { return x_ == other.x_ && y_ == other.y_; }
  /// Different coordinates.
  bool operator!=(const WPoint& other) const { return !(*this == other); }

 private:
  int x_ = 0, y_ = 0;
};

}  // namespace Wt
