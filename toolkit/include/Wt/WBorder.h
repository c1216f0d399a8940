// Wt::WBorder, a CSS border, and its enumerations.
#pragma once

#include <Wt/WColor.h>
#include <Wt/WLength.h>

#include <string>

namespace Wt {

/// The line style of a border.
enum class BorderStyle {
  None,    ///< no border
  Hidden,  ///< hidden
  Dotted,  ///< dotted
  Dashed,  ///< dashed
  Solid,   ///< solid
  Double,  ///< double
  Groove,  ///< grooved
  Ridge,   ///< ridged
  Inset,   ///< inset
  Outset,  ///< outset
};

/// The width of a border.
enum class BorderWidth {
  Thin,      ///< thin
  Medium,    ///< medium
  Thick,     ///< thick
  Explicit,  ///< the explicit length
};

/// A border: a style, a width and a colour.
class WBorder {
 public:
  /// Creates the default border: no style, medium width, the default colour.
  WBorder();
  /// Creates a border with a preset width.
  WBorder(BorderStyle style, BorderWidth width = BorderWidth::Medium, WColor color = WColor());
  /// Creates a border with an explicit width.
  WBorder(BorderStyle style, const WLength& width, WColor color = WColor());

  /// Sets the width; explicitValue is the width when width is BorderWidth::Explicit.
  void setWidth(BorderWidth width, const WLength& explicitValue = WLength::Auto);
  /// Returns the preset width.
  BorderWidth width() const { return width_; }
  /// Returns the explicit width (auto unless width() is Explicit).
  WLength explicitWidth() const { return explicitWidth_; }
  /// Sets the colour.
  void setColor(WColor color) { color_ = color; }
  /// Returns the colour.
  WColor color() const { return color_; }
  /// Sets the style.
  void setStyle(BorderStyle style) { style_ = style; }
  /// Returns the style.
  BorderStyle style() const { return style_; }

  /// Returns the CSS text ("solid 2px rgb(255,0,0)").
  std::string cssText() const;

  /// Same border.
  bool operator==(const WBorder& other) const;
  /// Different border.
  bool operator!=(const WBorder& other) const { return !(*this == other); }

 private:
  BorderWidth width_ = BorderWidth::Medium;
  WLength explicitWidth_;
  WColor color_;
  BorderStyle style_ = BorderStyle::None;
};

}  // namespace Wt
