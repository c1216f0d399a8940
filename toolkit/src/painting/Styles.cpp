// The style values of painting: WFont, WGradient, WShadow, WBorder, WPen and WBrush.
#include <Wt/WBorder.h>
#include <Wt/WBrush.h>
#include <Wt/WFont.h>
#include <Wt/WGradient.h>
#include <Wt/WPen.h>
#include <Wt/WShadow.h>

#include <cctype>
#include <cmath>

#include "core/detail/number.h"

namespace Wt {

// --- WFont -------------------------------------------------------------------------------

WFont::WFont() = default;

WFont::WFont(FontFamily family) : genericFamily_(family) {}

void WFont::setFamily(FontFamily genericFamily, const WString& specificFamilies) {
  genericFamily_ = genericFamily;
  specificFamilies_ = specificFamilies;
}

void WFont::setWeight(FontWeight weight, int value) {
  weight_ = weight;
  weightValue_ = value;
}

// Named weights map to fixed numbers: Normal is 400, Bold and Bolder are 700, Lighter is 300. Only
// Value returns the stored weightValue_.
int WFont::weightValue() const {
  switch (weight_) {
    case FontWeight::Normal:
      return 400;
    case FontWeight::Bold:
      return 700;
    case FontWeight::Bolder:
      return 700;
    case FontWeight::Lighter:
      return 300;
    case FontWeight::Value:
      break;
  }
  return weightValue_;
}

void WFont::setSize(const WLength& size) {
  size_ = FontSize::FixedSize;
  fixedSize_ = size;
}

void WFont::setSize(FontSize size, const WLength& fixedSize) {
  size_ = size;
  // A fixed size is only kept for FixedSize. Any other size stores Auto.
  fixedSize_ = size == FontSize::FixedSize ? fixedSize : WLength::Auto;
}

WLength WFont::sizeLength(double mediumSize) const {
  // Entries are indexed by the FontSize enum's ordinal, and entry s scales the medium size by
  // 1.2^s. With a medium size of 16, s = -1 gives about 13.33 px.
  static constexpr int kSteps[] = {-3, -2, -1, 0, 1, 2, 3, -1, 1};
  if (size_ == FontSize::FixedSize) return fixedSize_;
  return WLength(mediumSize * std::pow(1.2, kSteps[static_cast<int>(size_)]), LengthUnit::Pixel);
}

std::string WFont::cssStyle() const {
  switch (style_) {
    case FontStyle::Italic:
      return "italic";
    case FontStyle::Oblique:
      return "oblique";
    default:
      return "normal";
  }
}

std::string WFont::cssVariant() const {
  return variant_ == FontVariant::SmallCaps ? "small-caps" : "normal";
}

std::string WFont::cssWeight() const {
  switch (weight_) {
    case FontWeight::Bold:
      return "bold";
    case FontWeight::Bolder:
      return "bolder";
    case FontWeight::Lighter:
      return "lighter";
    case FontWeight::Value:
      // The number is clamped to the range 100 to 900, so 50 is written as "100" and 950 as "900".
      return detail::formatInt(weightValue_ < 100 ? 100 : weightValue_ > 900 ? 900 : weightValue_);
    default:
      return "normal";
  }
}

std::string WFont::cssFamily() const {
  // Only the characters a family list needs pass: a name never ends the attribute or the
  // declaration it is written into.
  std::string out;
  for (char c : specificFamilies_.toUTF8()) {
    const unsigned char u = static_cast<unsigned char>(c);
    // Bytes at or above 0x80 pass, so non-ASCII UTF-8 names survive. The single quote is kept,
    // while the double quote, semicolon and braces are dropped.
    if (u >= 0x80 || std::isalnum(u) || c == ' ' || c == ',' || c == '\'' || c == '-' || c == '_')
      out += c;
  }
  // The table is indexed by the FontFamily enum's ordinal. The empty first entry means no generic
  // family is appended.
  static constexpr const char* kGeneric[] = {"",        "serif",   "sans-serif",
                                             "cursive", "fantasy", "monospace"};
  const char* generic = kGeneric[static_cast<int>(genericFamily_)];
  if (*generic) {
    if (!out.empty()) out += ',';
    out += generic;
  }
  return out;
}

std::string WFont::cssText() const {
  // The parts follow CSS font shorthand order: style, variant, weight, size, then family. An empty
  // family list falls back to sans-serif.
  std::string out = cssStyle() + ' ' + cssVariant() + ' ' + cssWeight() + ' ';
  out += sizeLength().cssText();
  const std::string family = cssFamily();
  out += ' ';
  out += family.empty() ? "sans-serif" : family;
  return out;
}

bool WFont::operator==(const WFont& other) const {
  // weightValue() is compared rather than weightValue_, so two Bold fonts with different stored
  // numbers are equal.
  return genericFamily_ == other.genericFamily_ && specificFamilies_ == other.specificFamilies_ &&
         style_ == other.style_ && variant_ == other.variant_ && weight_ == other.weight_ &&
         weightValue() == other.weightValue() && size_ == other.size_ &&
         fixedSize_ == other.fixedSize_;
}

// --- WGradient ---------------------------------------------------------------------------

WGradient::WGradient() = default;

// The radial fields keep their old values, and operator== ignores them for a linear gradient.
void WGradient::setLinearGradient(double x0, double y0, double x1, double y1) {
  style_ = GradientStyle::Linear;
  gradientVector_ = WLineF(x0, y0, x1, y1);
}

void WGradient::setRadialGradient(double cx, double cy, double r, double fx, double fy) {
  style_ = GradientStyle::Radial;
  center_ = WPointF(cx, cy);
  radius_ = r;
  focal_ = WPointF(fx, fy);
}

void WGradient::addColorStop(double position, const WColor& color) {
  colorStops_.emplace_back(position, color);
}

void WGradient::addColorStop(const ColorStop& stop) { colorStops_.push_back(stop); }

void WGradient::clearColorStops() { colorStops_.clear(); }

// Beyond the style and the stops, only the geometry of the current style is compared.
bool WGradient::operator==(const WGradient& other) const {
  if (style_ != other.style_ || colorStops_ != other.colorStops_) return false;
  if (style_ == GradientStyle::Linear) return gradientVector_ == other.gradientVector_;
  return center_ == other.center_ && focal_ == other.focal_ && radius_ == other.radius_;
}

// --- WShadow -----------------------------------------------------------------------------

WShadow::WShadow() = default;

WShadow::WShadow(double dx, double dy, const WColor& color, double blur)
    : dx_(dx), dy_(dy), color_(color), blur_(blur) {}

void WShadow::setOffsets(double dx, double dy) {
  dx_ = dx;
  dy_ = dy;
}

// The colour plays no part here: a shadow with no offset and no blur is none, whatever its colour.
bool WShadow::none() const { return dx_ == 0 && dy_ == 0 && blur_ == 0; }

bool WShadow::operator==(const WShadow& other) const {
  return dx_ == other.dx_ && dy_ == other.dy_ && color_ == other.color_ && blur_ == other.blur_;
}

// --- WBorder -----------------------------------------------------------------------------

WBorder::WBorder() = default;

WBorder::WBorder(BorderStyle style, BorderWidth width, WColor color)
    : width_(width), color_(color), style_(style) {}

WBorder::WBorder(BorderStyle style, const WLength& width, WColor color)
    : width_(BorderWidth::Explicit), explicitWidth_(width), color_(color), style_(style) {}

void WBorder::setWidth(BorderWidth width, const WLength& explicitValue) {
  width_ = width;
  explicitWidth_ = width == BorderWidth::Explicit ? explicitValue : WLength::Auto;
}

std::string WBorder::cssText() const {
  static constexpr const char* kStyles[] = {"none",   "hidden", "dotted", "dashed", "solid",
                                            "double", "groove", "ridge",  "inset",  "outset"};
  static constexpr const char* kWidths[] = {"thin", "medium", "thick"};
  // The tables are indexed by the BorderStyle and BorderWidth ordinals. An Explicit width writes
  // its own length instead.
  std::string out = kStyles[static_cast<int>(style_)];
  out += ' ';
  out += width_ == BorderWidth::Explicit ? explicitWidth_.cssText()
                                         : kWidths[static_cast<int>(width_)];
  const std::string color = color_.cssText(true);
  // The colour is only written when its CSS text is non-empty.
  if (!color.empty()) out += ' ' + color;
  return out;
}

bool WBorder::operator==(const WBorder& other) const {
  return width_ == other.width_ && explicitWidth_ == other.explicitWidth_ &&
         color_ == other.color_ && style_ == other.style_;
}

// --- WPen --------------------------------------------------------------------------------

WPen::WPen() = default;

WPen::WPen(PenStyle style) : style_(style) {}

WPen::WPen(const WColor& color) : color_(color) {}

WPen::WPen(StandardColor color) : color_(color) {}

WPen::WPen(const WGradient& gradient) : gradient_(gradient) {}

void WPen::setColor(const WColor& color) {
  color_ = color;
  // Setting a colour clears any gradient, so the plain colour is what the pen holds afterwards.
  gradient_ = WGradient();
}

bool WPen::operator==(const WPen& other) const {
  return style_ == other.style_ && width_ == other.width_ && capStyle_ == other.capStyle_ &&
         joinStyle_ == other.joinStyle_ && color_ == other.color_ && gradient_ == other.gradient_;
}

// --- WBrush ------------------------------------------------------------------------------

WBrush::WBrush() = default;

WBrush::WBrush(BrushStyle style) : style_(style) {}

// The colour constructors also switch the style to Solid, so the brush paints without further
// setup.
WBrush::WBrush(const WColor& color) : style_(BrushStyle::Solid), color_(color) {}

WBrush::WBrush(StandardColor color) : style_(BrushStyle::Solid), color_(color) {}

WBrush::WBrush(const WGradient& gradient) : style_(BrushStyle::Gradient), gradient_(gradient) {}

// Setting a gradient switches the style to Gradient. The stored colour is left as it was.
void WBrush::setGradient(const WGradient& gradient) {
  gradient_ = gradient;
  style_ = BrushStyle::Gradient;
}

bool WBrush::operator==(const WBrush& other) const {
  return style_ == other.style_ && color_ == other.color_ && gradient_ == other.gradient_;
}

}  // namespace Wt
