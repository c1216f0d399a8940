// Wt::WShadow, a drop shadow.
#pragma once

#include <Wt/WColor.h>

namespace Wt {

/// A drop shadow: an offset, a colour and a blur radius.
///
/// The default shadow (offsets and blur 0, black) draws nothing: none() is true.
class WShadow {
 public:
  /// Creates the shadow that draws nothing.
  WShadow();
  /// Creates a shadow offset by (dx, dy) with the colour and blur radius.
  WShadow(double dx, double dy, const WColor& color, double blur);

  /// Sets the offsets.
  void setOffsets(double dx, double dy);
  /// Returns the horizontal offset.
  double offsetX() const { return dx_; }
  /// Returns the vertical offset.
  double offsetY() const { return dy_; }
  /// Sets the colour.
  void setColor(const WColor& color) { color_ = color; }
  /// Returns the colour.
  const WColor& color() const { return color_; }
  /// Sets the blur radius.
  void setBlur(double blur) { blur_ = blur; }
  /// Returns the blur radius.
  double blur() const { return blur_; }

  /// Whether the shadow draws nothing (offsets and blur all 0).
  bool none() const;

  /// Same shadow.
  bool operator==(const WShadow& other) const;
  /// Different shadow.
  bool operator!=(const WShadow& other) const { return !(*this == other); }

 private:
  double dx_ = 0, dy_ = 0;
  WColor color_{0, 0, 0};
  double blur_ = 0;
};

}  // namespace Wt
