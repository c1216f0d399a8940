// Wt::WPen, how lines are stroked, and its enumerations (style, cap, join).
#pragma once

#include <Wt/WColor.h>
#include <Wt/WGradient.h>
#include <Wt/WLength.h>

namespace Wt {

/// The dash pattern of a pen.
enum class PenStyle {
  None,            ///< no line
  SolidLine,       ///< a solid line
  DashLine,        ///< dashes
  DotLine,         ///< dots
  DashDotLine,     ///< dash, dot
  DashDotDotLine,  ///< dash, dot, dot
};

/// How a line ends.
enum class PenCapStyle {
  Flat,    ///< at the end point
  Square,  ///< half the width beyond the end point, square
  Round,   ///< half the width beyond the end point, round
};

/// How two lines meet.
enum class PenJoinStyle {
  Miter,  ///< pointed
  Bevel,  ///< cut off
  Round,  ///< rounded
};

/// A pen: how the painter strokes lines and outlines.
///
/// The default pen is a solid black line of width 0 (a cosmetic pen, one pixel wide whatever
/// the transform), with square caps and bevel joins.
class WPen {
 public:
  /// Creates the default pen.
  WPen();
  /// Creates a black pen of the given style.
  WPen(PenStyle style);
  /// Creates a solid pen of the given colour.
  WPen(const WColor& color);
  /// Creates a solid pen of a standard colour.
  WPen(StandardColor color);
  /// Creates a solid pen stroked with a gradient.
  explicit WPen(const WGradient& gradient);

  /// Sets the style.
  void setStyle(PenStyle style) { style_ = style; }
  /// Returns the style.
  PenStyle style() const { return style_; }
  /// Sets the cap style.
  void setCapStyle(PenCapStyle style) { capStyle_ = style; }
  /// Returns the cap style.
  PenCapStyle capStyle() const { return capStyle_; }
  /// Sets the join style.
  void setJoinStyle(PenJoinStyle style) { joinStyle_ = style; }
  /// Returns the join style.
  PenJoinStyle joinStyle() const { return joinStyle_; }
  /// Sets the width (0 for a cosmetic pen).
  void setWidth(const WLength& width) { width_ = width; }
  /// Returns the width.
  const WLength& width() const { return width_; }
  /// Sets the colour (the gradient, if any, is cleared).
  void setColor(const WColor& color);
  /// Returns the colour.
  const WColor& color() const { return color_; }
  /// Strokes with a gradient instead of the colour.
  void setGradient(const WGradient& gradient) { gradient_ = gradient; }
  /// Returns the gradient (empty when the pen strokes with its colour).
  const WGradient& gradient() const { return gradient_; }

  /// Same pen.
  bool operator==(const WPen& other) const;
  /// Different pen.
  bool operator!=(const WPen& other) const { return !(*this == other); }

 private:
  PenStyle style_ = PenStyle::SolidLine;
  WLength width_{0};
  PenCapStyle capStyle_ = PenCapStyle::Square;
  PenJoinStyle joinStyle_ = PenJoinStyle::Bevel;
  WColor color_{StandardColor::Black};
  WGradient gradient_;
};

}  // namespace Wt
