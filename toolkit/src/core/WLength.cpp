#include <Wt/WException.h>
#include <Wt/WLength.h>

#include <iterator>
#include <string_view>

#include "core/detail/number.h"

namespace Wt {

namespace {

struct UnitName {
  LengthUnit unit;
  std::string_view css;
};

// In LengthUnit order.
constexpr UnitName kUnits[] = {
    {LengthUnit::FontEm, "em"},         {LengthUnit::FontEx, "ex"},
    {LengthUnit::Pixel, "px"},          {LengthUnit::Inch, "in"},
    {LengthUnit::Centimeter, "cm"},     {LengthUnit::Millimeter, "mm"},
    {LengthUnit::Point, "pt"},          {LengthUnit::Pica, "pc"},
    {LengthUnit::Percentage, "%"},      {LengthUnit::ViewportWidth, "vw"},
    {LengthUnit::ViewportHeight, "vh"}, {LengthUnit::ViewportMin, "vmin"},
    {LengthUnit::ViewportMax, "vmax"},
};

bool isCssSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool equalsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char c = a[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != b[i]) return false;
  }
  return true;
}

// Length of the CSS number at the start of text (sign, digits with an optional fraction, an
// optional exponent), or 0 if there is none. Unlike strtod, neither "inf", "nan", hex nor "5."
// count; an 'e' not followed by digits is left for the unit, so "1em" is 1 em.
std::size_t numberLength(std::string_view text) {
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  const std::size_t intStart = i;
  while (i < text.size() && isDigit(text[i])) ++i;
  bool digits = i > intStart;
  if (i < text.size() && text[i] == '.') {
    const std::size_t fracStart = ++i;
    while (i < text.size() && isDigit(text[i])) ++i;
    if (i == fracStart) return 0;
    digits = true;
  }
  if (!digits) return 0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
    if (j < text.size() && isDigit(text[j])) {
      while (j < text.size() && isDigit(text[j])) ++j;
      i = j;
    }
  }
  return i;
}

}  // namespace

const WLength WLength::Auto;

WLength::WLength() = default;

WLength::WLength(double value, LengthUnit unit) : auto_(false), unit_(unit), value_(value) {}

WLength::WLength(int value, LengthUnit unit) : WLength(static_cast<double>(value), unit) {}

WLength::WLength(const std::string& cssText) { parse(cssText); }

WLength::WLength(const char* cssText) { parse(cssText ? cssText : ""); }

void WLength::parse(const std::string& cssText) {
  std::string_view text(cssText);
  while (!text.empty() && isCssSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isCssSpace(text.back())) text.remove_suffix(1);

  if (equalsNoCase(text, "auto")) {
    *this = WLength();
    return;
  }

  const std::size_t length = numberLength(text);
  std::string_view number = text.substr(0, length);
  const std::string_view unitText = text.substr(length);
  if (!number.empty() && number.front() == '+')
    number.remove_prefix(1);  // from_chars takes no plus sign
  double value = 0;
  if (length > 0 && detail::parseDouble(number, value)) {
    if (unitText.empty()) {
      *this = WLength(value, LengthUnit::Pixel);
      return;
    }
    for (const UnitName& u : kUnits) {
      if (equalsNoCase(unitText, u.css)) {
        *this = WLength(value, u.unit);
        return;
      }
    }
  }
  throw WException("WLength: cannot parse CSS length '" + cssText + "'");
}

bool WLength::isAuto() const { return auto_; }
double WLength::value() const { return value_; }
LengthUnit WLength::unit() const { return unit_; }

const std::string WLength::cssText() const {
  if (auto_) return "auto";
  const auto index = static_cast<std::size_t>(unit_);
  const std::string_view unit = index < std::size(kUnits) ? kUnits[index].css : "px";
  return detail::formatPlain(value_) += unit;
}

double WLength::toPixels(double fontSize) const {
  if (auto_) return 0;
  switch (unit_) {
    case LengthUnit::FontEm:
      return value_ * fontSize;
    case LengthUnit::FontEx:
      return value_ * fontSize / 2;
    case LengthUnit::Pixel:
      return value_;
    case LengthUnit::Inch:
      return value_ * 96;
    case LengthUnit::Centimeter:
      return value_ * 96 / 2.54;
    case LengthUnit::Millimeter:
      return value_ * 96 / 25.4;
    case LengthUnit::Point:
      return value_ * 4 / 3;
    case LengthUnit::Pica:
      return value_ * 16;
    case LengthUnit::Percentage:
    case LengthUnit::ViewportWidth:
    case LengthUnit::ViewportHeight:
    case LengthUnit::ViewportMin:
    case LengthUnit::ViewportMax:
      return value_ * fontSize / 100;
  }
  return value_;
}

bool WLength::operator==(const WLength& other) const {
  if (auto_ || other.auto_) return auto_ == other.auto_;
  return unit_ == other.unit_ && value_ == other.value_;
}

bool WLength::operator!=(const WLength& other) const { return !(*this == other); }

}  // namespace Wt
