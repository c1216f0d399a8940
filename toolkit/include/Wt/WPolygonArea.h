// Wt::WPolygonArea, a polygonal clickable region.
#pragma once

#include <Wt/WAbstractArea.h>
#include <Wt/WPointF.h>

#include <vector>

namespace Wt {

/// A polygon of a widget's image map, in the widget's pixels (rounded to whole pixels when
/// rendered).
class WPolygonArea : public WAbstractArea {
 public:
  /// Creates a polygon with no points.
  WPolygonArea();
  /// Creates the polygon through the points.
  explicit WPolygonArea(const std::vector<WPointF>& points);

  /// Adds a point.
  void addPoint(double x, double y);
  /// Adds a point.
  void addPoint(const WPointF& point);
  /// Replaces the points.
  void setPoints(const std::vector<WPointF>& points);
  /// Returns the points.
  const std::vector<WPointF>& points() const { return points_; }

 protected:
  void updateDom(dom::DomElement& element) const override;

 private:
  std::vector<WPointF> points_;
};

}  // namespace Wt
