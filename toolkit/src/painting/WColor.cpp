/*
 * Converts between CSS colour text and RGBA components. setName() keeps the given text and parses
 * it with parseCss (hex, rgb()/rgba(), "transparent" or a keyword from kNamedColors), and leaves
 * opaque black when parsing fails. setRgb() stores the components unclamped and drops any name.
 * cssText() clamps only when it writes, and prefers a stored name that parses as CSS over the
 * numbers. A colour with default_ set writes no CSS, and equality compares the flag, the
 * components and the name, so a named colour differs from the same components set by number.
 */
#include <Wt/WColor.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <string_view>

#include "core/detail/number.h"

namespace Wt {

namespace {

// An entry of kNamedColors. Entries must stay sorted by name, because parseCss finds them with
// lower_bound followed by an exact-match check.
struct NamedColor {
  std::string_view name;
  unsigned char r, g, b;
};

// The CSS colour keywords, sorted by name for a binary search.
constexpr NamedColor kNamedColors[] = {
    {"aliceblue", 240, 248, 255},
    {"antiquewhite", 250, 235, 215},
    {"aqua", 0, 255, 255},
    {"aquamarine", 127, 255, 212},
    {"azure", 240, 255, 255},
    {"beige", 245, 245, 220},
    {"bisque", 255, 228, 196},
    {"black", 0, 0, 0},
    {"blanchedalmond", 255, 235, 205},
    {"blue", 0, 0, 255},
    {"blueviolet", 138, 43, 226},
    {"brown", 165, 42, 42},
    {"burlywood", 222, 184, 135},
    {"cadetblue", 95, 158, 160},
    {"chartreuse", 127, 255, 0},
    {"chocolate", 210, 105, 30},
    {"coral", 255, 127, 80},
    {"cornflowerblue", 100, 149, 237},
    {"cornsilk", 255, 248, 220},
    {"crimson", 220, 20, 60},
    {"cyan", 0, 255, 255},
    {"darkblue", 0, 0, 139},
    {"darkcyan", 0, 139, 139},
    {"darkgoldenrod", 184, 134, 11},
    {"darkgray", 169, 169, 169},
    {"darkgreen", 0, 100, 0},
    {"darkgrey", 169, 169, 169},
    {"darkkhaki", 189, 183, 107},
    {"darkmagenta", 139, 0, 139},
    {"darkolivegreen", 85, 107, 47},
    {"darkorange", 255, 140, 0},
    {"darkorchid", 153, 50, 204},
    {"darkred", 139, 0, 0},
    {"darksalmon", 233, 150, 122},
    {"darkseagreen", 143, 188, 143},
    {"darkslateblue", 72, 61, 139},
    {"darkslategray", 47, 79, 79},
    {"darkslategrey", 47, 79, 79},
    {"darkturquoise", 0, 206, 209},
    {"darkviolet", 148, 0, 211},
    {"deeppink", 255, 20, 147},
    {"deepskyblue", 0, 191, 255},
    {"dimgray", 105, 105, 105},
    {"dimgrey", 105, 105, 105},
    {"dodgerblue", 30, 144, 255},
    {"firebrick", 178, 34, 34},
    {"floralwhite", 255, 250, 240},
    {"forestgreen", 34, 139, 34},
    {"fuchsia", 255, 0, 255},
    {"gainsboro", 220, 220, 220},
    {"ghostwhite", 248, 248, 255},
    {"gold", 255, 215, 0},
    {"goldenrod", 218, 165, 32},
    {"gray", 128, 128, 128},
    {"green", 0, 128, 0},
    {"greenyellow", 173, 255, 47},
    {"grey", 128, 128, 128},
    {"honeydew", 240, 255, 240},
    {"hotpink", 255, 105, 180},
    {"indianred", 205, 92, 92},
    {"indigo", 75, 0, 130},
    {"ivory", 255, 255, 240},
    {"khaki", 240, 230, 140},
    {"lavender", 230, 230, 250},
    {"lavenderblush", 255, 240, 245},
    {"lawngreen", 124, 252, 0},
    {"lemonchiffon", 255, 250, 205},
    {"lightblue", 173, 216, 230},
    {"lightcoral", 240, 128, 128},
    {"lightcyan", 224, 255, 255},
    {"lightgoldenrodyellow", 250, 250, 210},
    {"lightgray", 211, 211, 211},
    {"lightgreen", 144, 238, 144},
    {"lightgrey", 211, 211, 211},
    {"lightpink", 255, 182, 193},
    {"lightsalmon", 255, 160, 122},
    {"lightseagreen", 32, 178, 170},
    {"lightskyblue", 135, 206, 250},
    {"lightslategray", 119, 136, 153},
    {"lightslategrey", 119, 136, 153},
    {"lightsteelblue", 176, 196, 222},
    {"lightyellow", 255, 255, 224},
    {"lime", 0, 255, 0},
    {"limegreen", 50, 205, 50},
    {"linen", 250, 240, 230},
    {"magenta", 255, 0, 255},
    {"maroon", 128, 0, 0},
    {"mediumaquamarine", 102, 205, 170},
    {"mediumblue", 0, 0, 205},
    {"mediumorchid", 186, 85, 211},
    {"mediumpurple", 147, 112, 219},
    {"mediumseagreen", 60, 179, 113},
    {"mediumslateblue", 123, 104, 238},
    {"mediumspringgreen", 0, 250, 154},
    {"mediumturquoise", 72, 209, 204},
    {"mediumvioletred", 199, 21, 133},
    {"midnightblue", 25, 25, 112},
    {"mintcream", 245, 255, 250},
    {"mistyrose", 255, 228, 225},
    {"moccasin", 255, 228, 181},
    {"navajowhite", 255, 222, 173},
    {"navy", 0, 0, 128},
    {"oldlace", 253, 245, 230},
    {"olive", 128, 128, 0},
    {"olivedrab", 107, 142, 35},
    {"orange", 255, 165, 0},
    {"orangered", 255, 69, 0},
    {"orchid", 218, 112, 214},
    {"palegoldenrod", 238, 232, 170},
    {"palegreen", 152, 251, 152},
    {"paleturquoise", 175, 238, 238},
    {"palevioletred", 219, 112, 147},
    {"papayawhip", 255, 239, 213},
    {"peachpuff", 255, 218, 185},
    {"peru", 205, 133, 63},
    {"pink", 255, 192, 203},
    {"plum", 221, 160, 221},
    {"powderblue", 176, 224, 230},
    {"purple", 128, 0, 128},
    {"rebeccapurple", 102, 51, 153},
    {"red", 255, 0, 0},
    {"rosybrown", 188, 143, 143},
    {"royalblue", 65, 105, 225},
    {"saddlebrown", 139, 69, 19},
    {"salmon", 250, 128, 114},
    {"sandybrown", 244, 164, 96},
    {"seagreen", 46, 139, 87},
    {"seashell", 255, 245, 238},
    {"sienna", 160, 82, 45},
    {"silver", 192, 192, 192},
    {"skyblue", 135, 206, 235},
    {"slateblue", 106, 90, 205},
    {"slategray", 112, 128, 144},
    {"slategrey", 112, 128, 144},
    {"snow", 255, 250, 250},
    {"springgreen", 0, 255, 127},
    {"steelblue", 70, 130, 180},
    {"tan", 210, 180, 140},
    {"teal", 0, 128, 128},
    {"thistle", 216, 191, 216},
    {"tomato", 255, 99, 71},
    {"turquoise", 64, 224, 208},
    {"violet", 238, 130, 238},
    {"wheat", 245, 222, 179},
    {"white", 255, 255, 255},
    {"whitesmoke", 245, 245, 245},
    {"yellow", 255, 255, 0},
    {"yellowgreen", 154, 205, 50},
};

// Plain ints, so parsed values can be assembled before they are stored.
struct Rgba {
  int r, g, b, a;
};

// Indexed by the integer value of StandardColor, so the order of rows must follow that
// enumeration.
constexpr Rgba kStandard[] = {
    {255, 255, 255, 255}, {0, 0, 0, 255},     {255, 0, 0, 255},     {128, 0, 0, 255},
    {0, 255, 0, 255},     {0, 128, 0, 255},   {0, 0, 255, 255},     {0, 0, 128, 255},
    {0, 255, 255, 255},   {0, 128, 128, 255}, {255, 0, 255, 255},   {128, 0, 128, 255},
    {255, 255, 0, 255},   {128, 128, 0, 255}, {160, 160, 164, 255}, {128, 128, 128, 255},
    {192, 192, 192, 255}, {0, 0, 0, 0},
};

// Accepts lowercase only, which is enough because parseCss lowercases the text first. Anything
// else returns -1, which rejects the hex colour.
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Used on the whole colour and on each rgb() part, so "rgb( 1 , 2 , 3 )" parses.
std::string_view trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// One component of rgb()/rgba(): an integer 0..255 or a percentage.
bool parseComponent(std::string_view text, int& out) {
  text = trim(text);
  bool percent = !text.empty() && text.back() == '%';
  if (percent) text.remove_suffix(1);
  double v;
  if (!detail::parseDouble(text, v)) return false;
  // "50%" becomes 50 * 255 / 100 = 127.5, which rounds to 128. Out-of-range values clamp: "300"
  // gives 255 and "-5" gives 0.
  if (percent) v = v * 255.0 / 100.0;
  out = static_cast<int>(std::lround(std::clamp(v, 0.0, 255.0)));
  return true;
}

bool parseAlpha(std::string_view text, int& out) {
  text = trim(text);
  double v;
  if (!detail::parseDouble(text, v)) return false;
  // Alpha is a 0..1 fraction scaled to 0..255, so "0.5" gives 127.5, rounded to 128. A percentage
  // fails here, because the percent sign is not removed.
  out = static_cast<int>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0));
  return true;
}

// Reads a CSS colour; false (and rgba untouched) when the text is none.
bool parseCss(std::string_view text, Rgba& rgba) {
  std::string lower;
  // Matching ignores case and surrounding whitespace.
  for (char c : trim(text)) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::string_view s = lower;
  if (s.empty()) return false;
  if (s.front() == '#') {
    s.remove_prefix(1);
    int d[8];
    // At most eight digits are checked; a longer string fails in the switch's default case.
    for (std::size_t i = 0; i < s.size() && i < 8; ++i)
      if ((d[i] = hexDigit(s[i])) < 0) return false;
    switch (s.size()) {
      case 3:
      case 4:
        // Each short-form digit is multiplied by 17, so "#f80" gives 255,136,0 with alpha 255.
        rgba = {d[0] * 17, d[1] * 17, d[2] * 17, s.size() == 4 ? d[3] * 17 : 255};
        return true;
      case 6:
      case 8:
        // "#80ff0040" gives 128,255,0,64.
        rgba = {d[0] * 16 + d[1], d[2] * 16 + d[3], d[4] * 16 + d[5],
                s.size() == 8 ? d[6] * 16 + d[7] : 255};
        return true;
      default:
        return false;
    }
  }
  bool hasAlpha = s.starts_with("rgba(");
  if (hasAlpha || s.starts_with("rgb(")) {
    if (s.back() != ')') return false;
    s = s.substr(hasAlpha ? 5 : 4);
    s.remove_suffix(1);
    std::string_view parts[4];
    std::size_t n = 0;
    // Splits on commas into at most four parts; once no comma is left, the rest of the text is the
    // last part.
    while (n < 4) {
      std::size_t comma = s.find(',');
      parts[n++] = s.substr(0, comma);
      if (comma == std::string_view::npos) break;
      s.remove_prefix(comma + 1);
      if (n == 4) return false;  // a fifth part
    }
    // rgb() needs exactly three parts and rgba() exactly four, so "rgb(1,2)" and "rgba(1,2,3)"
    // both fail.
    if (n != (hasAlpha ? 4u : 3u)) return false;
    Rgba v{0, 0, 0, 255};
    if (!parseComponent(parts[0], v.r) || !parseComponent(parts[1], v.g) ||
        !parseComponent(parts[2], v.b) || (hasAlpha && !parseAlpha(parts[3], v.a)))
      return false;
    // The result is assigned only after every part has parsed, so a failure leaves rgba untouched.
    rgba = v;
    return true;
  }
  if (s == "transparent") {
    rgba = {0, 0, 0, 0};
    return true;
  }
  auto it = std::lower_bound(std::begin(kNamedColors), std::end(kNamedColors), s,
                             [](const NamedColor& c, std::string_view n) { return c.name < n; });
  // lower_bound returns the first keyword not less than s; it counts only when it is equal to s.
  if (it == std::end(kNamedColors) || it->name != s) return false;
  rgba = {it->r, it->g, it->b, 255};
  return true;
}

int clampComponent(int v) { return std::clamp(v, 0, 255); }

}  // namespace

WColor::WColor() = default;

WColor::WColor(int red, int green, int blue, int alpha) { setRgb(red, green, blue, alpha); }

WColor::WColor(const WString& name) { setName(name); }

WColor::WColor(StandardColor color) {
  const Rgba& c = kStandard[static_cast<int>(color)];
  setRgb(c.r, c.g, c.b, c.a);
}

// Values are stored as given and clamped only by cssText. Clearing name_ makes cssText write the
// numbers.
void WColor::setRgb(int red, int green, int blue, int alpha) {
  default_ = false;
  red_ = red;
  green_ = green;
  blue_ = blue;
  alpha_ = alpha;
  name_ = WString();
}

void WColor::setName(const WString& name) {
  default_ = false;
  name_ = name;
  // Text that does not parse is still kept as the name and clears default_, but the components
  // become 0,0,0,255.
  Rgba rgba{0, 0, 0, 255};
  parseCss(name.toUTF8(), rgba);
  red_ = rgba.r;
  green_ = rgba.g;
  blue_ = rgba.b;
  alpha_ = rgba.a;
}

std::string WColor::cssText(bool withAlpha) const {
  if (default_) return {};
  // A name is written only when it is a CSS colour: other text never reaches a style.
  if (!name_.empty()) {
    const std::string name = name_.toUTF8();
    Rgba parsed;
    if (parseCss(name, parsed)) {
      std::string lower;
      for (char c : trim(name))
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      // A parsed name that contains any of these characters is written as numbers instead.
      if (lower.find_first_of("<>&\"'\\;{}") == std::string::npos) return lower;
    }
  }
  std::string out;
  // rgba() is used only when requested and the clamped alpha is not 255. Alpha 128 is written as
  // 0.502; otherwise rgb() drops the alpha.
  const bool alpha = withAlpha && clampComponent(alpha_) != 255;
  out += alpha ? "rgba(" : "rgb(";
  detail::appendInt(out, clampComponent(red_));
  out += ',';
  detail::appendInt(out, clampComponent(green_));
  out += ',';
  detail::appendInt(out, clampComponent(blue_));
  if (alpha) {
    out += ',';
    out += detail::formatPlain(std::round(clampComponent(alpha_) / 255.0 * 1000) / 1000);
  }
  out += ')';
  return out;
}

bool WColor::operator==(const WColor& other) const {
  // The stored name is compared too, so "red" and setRgb(255,0,0) are not equal.
  return default_ == other.default_ && red_ == other.red_ && green_ == other.green_ &&
         blue_ == other.blue_ && alpha_ == other.alpha_ && name_ == other.name_;
}

}  // namespace Wt
