// Wt::WFontMetrics, the vertical metrics of a font on a device.
#pragma once

#include <Wt/WFont.h>

namespace Wt {

/// The vertical metrics of a font as a device renders it, in pixels.
class WFontMetrics {
 public:
  /// Creates metrics for the font.
  WFontMetrics(const WFont& font, double leading, double ascent, double descent)
      : font_(font), leading_(leading), ascent_(ascent), descent_(descent) {}

  /// Returns the font.
  const WFont& font() const { return font_; }
  /// Returns the font's size in pixels.
  double size() const { return font_.sizeLength().toPixels(); }
  /// Returns the space between the lines' boxes.
  double leading() const { return leading_; }
  /// Returns the height above the baseline.
  double ascent() const { return ascent_; }
  /// Returns the depth below the baseline.
  double descent() const { return descent_; }
  /// Returns leading, ascent and descent added.
  double height() const { return leading_ + ascent_ + descent_; }

 private:
  WFont font_;
  double leading_, ascent_, descent_;
};

}  // namespace Wt
