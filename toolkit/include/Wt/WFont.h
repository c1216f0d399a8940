// Wt::WFont, a font description, and its enumerations (family, style, variant, weight, size).
#pragma once

#include <Wt/WLength.h>
#include <Wt/WString.h>

#include <string>

namespace Wt {

/// A generic font family.
enum class FontFamily {
  Default,    ///< the browser's or device's default
  Serif,      ///< serif (Times)
  SansSerif,  ///< sans-serif (Helvetica, Arial)
  Cursive,    ///< cursive
  Fantasy,    ///< fantasy
  Monospace,  ///< monospace (Courier)
};

/// The slant of a font.
enum class FontStyle {
  Normal,   ///< upright
  Italic,   ///< italic
  Oblique,  ///< oblique
};

/// The variant of a font.
enum class FontVariant {
  Normal,     ///< normal
  SmallCaps,  ///< small capitals
};

/// The weight of a font.
enum class FontWeight {
  Normal,   ///< normal (400)
  Bold,     ///< bold (700)
  Bolder,   ///< bolder than the parent's
  Lighter,  ///< lighter than the parent's
  Value,    ///< a numeric weight, 100 to 900
};

/// A font size keyword.
enum class FontSize {
  XXSmall,    ///< xx-small
  XSmall,     ///< x-small
  Small,      ///< small
  Medium,     ///< medium
  Large,      ///< large
  XLarge,     ///< x-large
  XXLarge,    ///< xx-large
  Smaller,    ///< smaller than the parent's
  Larger,     ///< larger than the parent's
  FixedSize,  ///< the length given to setSize()
};

/// A font: family, style, variant, weight and size.
///
/// The default font is the device's default family at medium size, normal in every other way.
class WFont {
 public:
  /// Creates the default font.
  WFont();
  /// Creates a font of the given generic family.
  explicit WFont(FontFamily family);

  /// Sets the generic family and, optionally, comma-separated specific family names that are
  /// preferred to it ("'Courier New', Courier").
  void setFamily(FontFamily genericFamily, const WString& specificFamilies = WString());
  /// Returns the generic family.
  FontFamily genericFamily() const { return genericFamily_; }
  /// Returns the specific family names.
  const WString& specificFamilies() const { return specificFamilies_; }

  /// Sets the style.
  void setStyle(FontStyle style) { style_ = style; }
  /// Returns the style.
  FontStyle style() const { return style_; }

  /// Sets the variant.
  void setVariant(FontVariant variant) { variant_ = variant; }
  /// Returns the variant.
  FontVariant variant() const { return variant_; }

  /// Sets the weight; with FontWeight::Value, value is the numeric weight (100 to 900).
  void setWeight(FontWeight weight, int value = 400);
  /// Returns the weight.
  FontWeight weight() const { return weight_; }
  /// Returns the numeric weight (400 for Normal, 700 for Bold; what was set for Value).
  int weightValue() const;

  /// Sets a fixed size (size() becomes FontSize::FixedSize).
  void setSize(const WLength& size);
  /// Sets a keyword size; with FontSize::FixedSize, fixedSize is the size.
  void setSize(FontSize size, const WLength& fixedSize = WLength::Auto);
  /// Returns the size keyword.
  FontSize size() const { return size_; }
  /// Returns the fixed size (auto unless size() is FixedSize).
  const WLength& fixedSize() const { return fixedSize_; }
  /// Returns the size as a length, given the pixel size of FontSize::Medium; the keywords
  /// scale it by 1.2 a step (Smaller and Larger count as one step down or up from medium).
  WLength sizeLength(double mediumSize = 16) const;

  /// Returns the CSS font shorthand ("italic bold 12px 'Courier New',monospace").
  std::string cssText() const;
  /// Returns the CSS family list: the specific families, then the generic one.
  std::string cssFamily() const;
  /// Returns the CSS weight ("normal", "bold", "bolder", "lighter" or the number).
  std::string cssWeight() const;
  /// Returns the CSS style ("normal", "italic" or "oblique").
  std::string cssStyle() const;
  /// Returns the CSS variant ("normal" or "small-caps").
  std::string cssVariant() const;

  /// Same font.
  bool operator==(const WFont& other) const;
  /// Different font.
  bool operator!=(const WFont& other) const { return !(*this == other); }

 private:
  FontFamily genericFamily_ = FontFamily::Default;
  WString specificFamilies_;
  FontStyle style_ = FontStyle::Normal;
  FontVariant variant_ = FontVariant::Normal;
  FontWeight weight_ = FontWeight::Normal;
  int weightValue_ = 400;
  FontSize size_ = FontSize::Medium;
  WLength fixedSize_;
};

}  // namespace Wt
