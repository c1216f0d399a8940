// Wt::WGradient, a linear or radial colour gradient, and GradientStyle.
#pragma once

#include <Wt/WColor.h>
#include <Wt/WLineF.h>
#include <Wt/WPointF.h>

#include <vector>

namespace Wt {

/// The shape of a gradient.
enum class GradientStyle {
  Linear,  ///< along a line
  Radial,  ///< from a focal point out to a circle
};

/// A gradient: colour stops laid along a line (linear) or from a focal point to a circle
/// (radial), in the coordinates of the drawing that uses it.
class WGradient {
 public:
  /// A colour at a position from 0 (the start) to 1 (the end).
  class ColorStop {
   public:
    /// Creates a stop.
    ColorStop(double position, const WColor& color) : position_(position), color_(color) {}
    /// Returns the position.
    double position() const { return position_; }
    /// Returns the colour.
    const WColor& color() const { return color_; }
    /// Same position and colour.
    bool operator==(const ColorStop& other) const {
      return position_ == other.position_ && color_ == other.color_;
    }

   private:
    double position_;
    WColor color_;
  };

  /// Creates an empty linear gradient from (0, 0) to (1, 1).
  WGradient();

  /// Makes the gradient linear, from (x0, y0) to (x1, y1).
  void setLinearGradient(double x0, double y0, double x1, double y1);
  /// Makes the gradient radial: the circle of radius r around (cx, cy), from the focal point
  /// (fx, fy).
  void setRadialGradient(double cx, double cy, double r, double fx, double fy);

  /// Adds a colour stop at position (0 to 1).
  void addColorStop(double position, const WColor& color);
  /// Adds a colour stop.
  void addColorStop(const ColorStop& stop);
  /// Removes every colour stop; the style and the geometry stay.
  void clearColorStops();
  /// Returns the colour stops, in the order they were added.
  const std::vector<ColorStop>& colorstops() const { return colorStops_; }

  /// Returns the style.
  GradientStyle style() const { return style_; }
  /// Whether the gradient has no colour stop.
  bool isEmpty() const { return colorStops_.empty(); }

  /// Returns a linear gradient's line.
  const WLineF& linearGradientVector() const { return gradientVector_; }
  /// Returns a radial gradient's centre.
  const WPointF& radialCenterPoint() const { return center_; }
  /// Returns a radial gradient's focal point.
  const WPointF& radialFocalPoint() const { return focal_; }
  /// Returns a radial gradient's radius.
  double radialRadius() const { return radius_; }

  /// Same style, geometry and stops.
  bool operator==(const WGradient& other) const;
  /// Different gradient.
  bool operator!=(const WGradient& other) const { return !(*this == other); }

 private:
  GradientStyle style_ = GradientStyle::Linear;
  WLineF gradientVector_{0, 0, 1, 1};
  WPointF center_, focal_;
  double radius_ = 1;
  std::vector<ColorStop> colorStops_;
};

}  // namespace Wt
