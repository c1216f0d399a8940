// Wt::WRectF, a rectangle with floating-point coordinates.
#pragma once

#include <Wt/WPointF.h>

namespace Wt {

/// A rectangle: its top-left corner, width and height.
///
/// The default rectangle is the null rectangle (isNull()); united() ignores null rectangles.
class WRectF {
 public:
  /// Creates the null rectangle.
  WRectF() = default;
  /// Creates a rectangle from its top-left corner and its size.
  WRectF(double x, double y, double width, double height);
  /// Creates the rectangle from topLeft to bottomRight.
  WRectF(const WPointF& topLeft, const WPointF& bottomRight);

  /// Sets the x position of the left side (the width stays).
  void setX(double x) { x_ = x; }
  /// Sets the y position of the top side (the height stays).
  void setY(double y) { y_ = y; }
  /// Sets the width.
  void setWidth(double width) { width_ = width; }
  /// Sets the height.
  void setHeight(double height) { height_ = height; }

  /// Returns the x position of the left side.
  double x() const { return x_; }
  /// Returns the y position of the top side.
  double y() const { return y_; }
  /// Returns the width.
  double width() const { return width_; }
  /// Returns the height.
  double height() const { return height_; }
  /// Returns the left side (x()).
  double left() const { return x_; }
  /// Returns the top side (y()).
  double top() const { return y_; }
  /// Returns the right side.
  double right() const { return x_ + width_; }
  /// Returns the bottom side.
  double bottom() const { return y_ + height_; }

  /// Returns the top-left corner.
  WPointF topLeft() const { return {x_, y_}; }
  /// Returns the top-right corner.
  WPointF topRight() const { return {right(), y_}; }
  /// Returns the bottom-left corner.
  WPointF bottomLeft() const { return {x_, bottom()}; }
  /// Returns the bottom-right corner.
  WPointF bottomRight() const { return {right(), bottom()}; }
  /// Returns the centre.
  WPointF center() const { return {x_ + width_ / 2, y_ + height_ / 2}; }

  /// Whether this is the null rectangle (every coordinate zero).
  bool isNull() const;
  /// Whether the rectangle has no area (width or height zero).
  bool isEmpty() const;

  /// Whether the point lies inside or on the border.
  bool contains(const WPointF& point) const;
  /// Whether the point (x, y) lies inside or on the border.
  bool contains(double x, double y) const;
  /// Whether the two rectangles overlap.
  bool intersects(const WRectF& other) const;
  /// Returns the smallest rectangle holding both (a null rectangle counts as none).
  WRectF united(const WRectF& other) const;
  /// Returns the same rectangle with a non-negative width and height.
  WRectF normalized() const;

  /// Same position and size.
  bool operator==(const WRectF& other) const;
  /// Different position or size.
  bool operator!=(const WRectF& other) const { return !(*this == other); }

 private:
  double x_ = 0, y_ = 0, width_ = 0, height_ = 0;
};

}  // namespace Wt
