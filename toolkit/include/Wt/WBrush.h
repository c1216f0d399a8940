// Wt::WBrush, how shapes are filled, and BrushStyle.
#pragma once

#include <Wt/WColor.h>
#include <Wt/WGradient.h>

namespace Wt {

/// The fill of a brush.
enum class BrushStyle {
  None,      ///< no fill
  Solid,     ///< the brush's colour
  Gradient,  ///< the brush's gradient
};

/// A brush: how the painter fills shapes. The default brush fills nothing.
class WBrush {
 public:
  /// Creates a brush that fills nothing (black colour).
  WBrush();
  /// Creates a black brush of the given style.
  WBrush(BrushStyle style);
  /// Creates a solid brush of the given colour.
  WBrush(const WColor& color);
  /// Creates a solid brush of a standard colour.
  WBrush(StandardColor color);
  /// Creates a gradient brush (style Gradient).
  WBrush(const WGradient& gradient);

  /// Sets the style.
  void setStyle(BrushStyle style) { style_ = style; }
  /// Returns the style.
  BrushStyle style() const { return style_; }
  /// Sets the colour.
  void setColor(const WColor& color) { color_ = color; }
  /// Returns the colour.
  const WColor& color() const { return color_; }
  /// Sets the gradient and the style Gradient.
  void setGradient(const WGradient& gradient);
  /// Returns the gradient.
  const WGradient& gradient() const { return gradient_; }

  /// Same brush.
  bool operator==(const WBrush& other) const;
  /// Different brush.
  bool operator!=(const WBrush& other) const { return !(*this == other); }

 private:
  BrushStyle style_ = BrushStyle::None;
  WColor color_{StandardColor::Black};
  WGradient gradient_;
};

}  // namespace Wt
