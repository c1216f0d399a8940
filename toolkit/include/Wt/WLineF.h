// Wt::WLineF, a line segment with floating-point coordinates.
#pragma once

#include <Wt/WPointF.h>

namespace Wt {

/// A line segment from (x1, y1) to (x2, y2).
class WLineF {
 public:
  /// Creates the segment from (0, 0) to (0, 0).
  WLineF() = default;
  /// Creates the segment from p1 to p2.
  WLineF(const WPointF& p1, const WPointF& p2) : p1_(p1), p2_(p2) {}
  /// Creates the segment from (x1, y1) to (x2, y2).
  WLineF(double x1, double y1, double x2, double y2) : p1_(x1, y1), p2_(x2, y2) {}

  /// Returns the first x coordinate.
  double x1() const { return p1_.x(); }
  /// Returns the first y coordinate.
  double y1() const { return p1_.y(); }
  /// Returns the second x coordinate.
  double x2() const { return p2_.x(); }
  /// Returns the second y coordinate.
  double y2() const { return p2_.y(); }
  /// Returns the first end point.
  WPointF p1() const { return p1_; }
  /// Returns the second end point.
  WPointF p2() const { return p2_; }

  /// Same end points.
  bool operator==(const WLineF& other) const { return p1_ == other.p1_ && p2_ == other.p2_; }
  /// Different end points.
  bool operator!=(const WLineF& other) const { return !(*this == other); }

 private:
  WPointF p1_, p2_;
};

}  // namespace Wt
