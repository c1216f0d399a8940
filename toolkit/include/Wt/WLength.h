#pragma once

#include <string>

namespace Wt {

/// The unit of a CSS length.
enum class LengthUnit {
  FontEm,          ///< em: the font size
  FontEx,          ///< ex: the x-height, taken as half the font size
  Pixel,           ///< px
  Inch,            ///< in: 96 px
  Centimeter,      ///< cm: 96 / 2.54 px
  Millimeter,      ///< mm: 96 / 25.4 px
  Point,           ///< pt: 4/3 px
  Pica,            ///< pc: 16 px
  Percentage,      ///< %: of a size the context decides
  ViewportWidth,   ///< vw: 1% of the viewport width
  ViewportHeight,  ///< vh: 1% of the viewport height
  ViewportMin,     ///< vmin: 1% of the viewport's smaller side
  ViewportMax,     ///< vmax: 1% of the viewport's larger side
};

/// A CSS length: a value with a unit, or auto.
class WLength {
 public:
  /// Creates an auto length.
  WLength();

  /// Creates a length of value in unit.
  WLength(double value, LengthUnit unit = LengthUnit::Pixel);

  /// Creates a length of value in unit.
  WLength(int value, LengthUnit unit = LengthUnit::Pixel);

  /// Parses CSS text: "auto", or a number with an optional unit (px by default), case-insensitive,
  /// surrounding whitespace allowed. Throws WException for anything else.
  explicit WLength(const std::string& cssText);

  /// Parses CSS text, as WLength(const std::string&).
  explicit WLength(const char* cssText);

  /// The auto length.
  static const WLength Auto;

  /// Whether the length is auto.
  bool isAuto() const;
  /// Returns the value (0 for auto).
  double value() const;
  /// Returns the unit (Pixel for auto).
  LengthUnit unit() const;

  /// Returns the CSS text: "auto", or the shortest round-trip number without exponent and the unit.
  const std::string cssText() const;

  /// Returns the length in pixels (an approximation for relative units); 0 for auto.
  ///
  /// em and ex count fontSize and fontSize / 2; %, vw, vh, vmin and vmax count a percentage of
  /// fontSize, lacking the size of the element or viewport they refer to.
  double toPixels(double fontSize = 16.0) const;

  /// Same length: both auto, or the same value and unit.
  bool operator==(const WLength& other) const;
  /// Different length.
  bool operator!=(const WLength& other) const;

 private:
  bool auto_ = true;
  LengthUnit unit_ = LengthUnit::Pixel;
  double value_ = 0;

  void parse(const std::string& cssText);
};

}  // namespace Wt
