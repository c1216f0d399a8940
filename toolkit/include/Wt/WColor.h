// Wt::WColor, a colour value, and StandardColor, the named colours every device knows.
#pragma once

#include <Wt/WString.h>

#include <string>

namespace Wt {

/// The standard colours.
enum class StandardColor {
  White,        ///< white (255, 255, 255)
  Black,        ///< black (0, 0, 0)
  Red,          ///< red (255, 0, 0)
  DarkRed,      ///< dark red (128, 0, 0)
  Green,        ///< green (0, 255, 0)
  DarkGreen,    ///< dark green (0, 128, 0)
  Blue,         ///< blue (0, 0, 255)
  DarkBlue,     ///< dark blue (0, 0, 128)
  Cyan,         ///< cyan (0, 255, 255)
  DarkCyan,     ///< dark cyan (0, 128, 128)
  Magenta,      ///< magenta (255, 0, 255)
  DarkMagenta,  ///< dark magenta (128, 0, 128)
  Yellow,       ///< yellow (255, 255, 0)
  DarkYellow,   ///< dark yellow (128, 128, 0)
  Gray,         ///< gray (160, 160, 164)
  DarkGray,     ///< dark gray (128, 128, 128)
  LightGray,    ///< light gray (192, 192, 192)
  Transparent,  ///< transparent (0, 0, 0, 0)
};

/// A colour: red, green, blue and alpha components, or a CSS colour name; or the default
/// colour, which leaves the colour to whoever draws (inherited or transparent).
///
/// Components are stored as given, without a range check; cssText() and the paint devices
/// clamp them to 0..255. A name that is a CSS colour (a keyword, #rgb, #rrggbb, rgb(), rgba())
/// also sets the components; an unknown name is kept as it is, with black components.
class WColor {
 public:
  /// Creates the default colour (isDefault() is true).
  WColor();
  /// Creates a colour from its components.
  WColor(int red, int green, int blue, int alpha = 255);
  /// Creates a colour from a CSS name.
  explicit WColor(const WString& name);
  /// Creates a standard colour.
  WColor(StandardColor color);

  /// Sets the components (the colour is no longer the default one nor named).
  void setRgb(int red, int green, int blue, int alpha = 255);
  /// Sets a CSS colour name.
  void setName(const WString& name);

  /// Whether this is the default colour.
  bool isDefault() const { return default_; }
  /// Returns the red component.
  int red() const { return red_; }
  /// Returns the green component.
  int green() const { return green_; }
  /// Returns the blue component.
  int blue() const { return blue_; }
  /// Returns the alpha component (255 is opaque).
  int alpha() const { return alpha_; }
  /// Returns the name the colour was given ("" when made from components).
  const WString& name() const { return name_; }

  /// Returns the colour as CSS: its name when named, else "rgb(r,g,b)", or "rgba(r,g,b,a)"
  /// when withAlpha and alpha is not 255; "" for the default colour.
  std::string cssText(bool withAlpha = false) const;

  /// Same colour: both default, or the same components and name.
  bool operator==(const WColor& other) const;
  /// Different colour.
  bool operator!=(const WColor& other) const { return !(*this == other); }

 private:
  bool default_ = true;
  int red_ = 0, green_ = 0, blue_ = 0, alpha_ = 255;
  WString name_;
};

}  // namespace Wt
