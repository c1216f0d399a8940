// Wt::WCircleArea, a circular clickable region.
#pragma once

#include <Wt/WAbstractArea.h>
#include <Wt/WPointF.h>

namespace Wt {

/// A circle of a widget's image map, in the widget's pixels.
class WCircleArea : public WAbstractArea {
 public:
  /// Creates a circle of radius 0 at (0, 0).
  WCircleArea();
  /// Creates a circle around (x, y).
  WCircleArea(int x, int y, int radius);

  /// Sets the centre.
  void setCenter(int x, int y);
  /// Sets the centre.
  void setCenter(const WPointF& point);
  /// Returns the centre's x.
  int centerX() const { return x_; }
  /// Returns the centre's y.
  int centerY() const { return y_; }
  /// Sets the radius.
  void setRadius(int radius);
  /// Returns the radius.
  int radius() const { return radius_; }

 protected:
  void updateDom(dom::DomElement& element) const override;

 private:
  int x_ = 0, y_ = 0, radius_ = 0;
};

}  // namespace Wt
