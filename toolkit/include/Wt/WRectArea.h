// Wt::WRectArea, a rectangular clickable region.
#pragma once

#include <Wt/WAbstractArea.h>
#include <Wt/WRectF.h>

namespace Wt {

/// A rectangle of a widget's image map, in the widget's pixels. A rectangle of width and
/// height 0 (the default) covers the whole widget.
class WRectArea : public WAbstractArea {
 public:
  /// Creates a rectangle covering the whole widget.
  WRectArea();
  /// Creates the rectangle (x, y, width, height).
  WRectArea(int x, int y, int width, int height);
  /// Creates the rectangle (x, y, width, height), in whole pixels.
  WRectArea(double x, double y, double width, double height);
  /// Creates the rectangle rect, in whole pixels.
  explicit WRectArea(const WRectF& rect);

  /// Sets the rectangle.
  void setRect(const WRectF& rect);
  /// Sets the left edge.
  void setX(int x);
  /// Returns the left edge.
  int x() const { return x_; }
  /// Sets the top edge.
  void setY(int y);
  /// Returns the top edge.
  int y() const { return y_; }
  /// Sets the width.
  void setWidth(int width);
  /// Returns the width.
  int width() const { return width_; }
  /// Sets the height.
  void setHeight(int height);
  /// Returns the height.
  int height() const { return height_; }

 protected:
  void updateDom(dom::DomElement& element) const override;

 private:
  int x_ = 0, y_ = 0, width_ = 0, height_ = 0;
};

}  // namespace Wt
