/*
 * Draws a progress bar as a span holding two spans: a bar whose width is the percentage, and a
 * label whose text comes from a printf-like format. Minimum, maximum and value all pass through
 * setState(). It keeps minimum ≤ maximum and the value between them, repaints on any change and
 * emits valueChanged. It also emits progressCompleted when the value reaches the maximum. The
 * label text is the format applied to percentage() by a small formatter here. The formatter
 * handles '%%' and one floating-point conversion, independent of the C locale.
 */
#include <Wt/WProgressBar.h>
#include <Wt/WTheme.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

#include "core/detail/number.h"
#include "dom/DomElement.h"

namespace Wt {

namespace {

// Keeping width and precision at 64 or less keeps padding and digits short; a conversion with a
// larger field fails and is copied as plain text.
constexpr int kMaxField = 64;  // widths and precisions above it are taken as text

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Reads digits at format[i...] as a number of at most kMaxField; false when larger.
bool readField(std::string_view format, std::size_t& i, int& value) {
  value = 0;
  while (i < format.size() && isDigit(format[i])) {
    // Checked after every digit, so value never exceeds 649 and cannot overflow; in "%100f" the
    // digits give 1, 10, then 100 > 64, which fails.
    value = value * 10 + (format[i++] - '0');
    if (value > kMaxField) return false;
  }
  return true;
}

// One conversion "%[-+ #0][width][.precision](f|F|e|E|g|G)" starting at format[start] (the
// '%'), written into out as printf would in the C locale; false when it is not one.
bool formatConversion(std::string_view format, std::size_t start, double value, std::string& out,
                      std::size_t& end) {
  bool left = false, plus = false, space = false, alternate = false, zero = false;
  std::size_t i = start + 1;
  // Flags may repeat and come in any order; the loop stops at the first character that is not a
  // flag.
  for (; i < format.size(); ++i) {
    const char c = format[i];
    if (c == '-')
      left = true;
    else if (c == '+')
      plus = true;
    else if (c == ' ')
      space = true;
    else if (c == '#')
      alternate = true;
    else if (c == '0')
      zero = true;
    else
      break;
  }
  // Precision defaults to 6 as in printf; "%.f" reads no digits after the dot and so gets
  // precision 0.
  int width = 0, precision = 6;
  if (!readField(format, i, width)) return false;
  if (i < format.size() && format[i] == '.') {
    ++i;
    if (!readField(format, i, precision)) return false;
  }
  // A format that ends inside a conversion, such as "50%", has no conversion letter and fails.
  if (i >= format.size()) return false;
  const char conversion = format[i];
  std::chars_format style;
  switch (conversion) {
    case 'f':
    case 'F':
      style = std::chars_format::fixed;
      break;
    case 'e':
    case 'E':
      style = std::chars_format::scientific;
      break;
    case 'g':
    case 'G':
      style = std::chars_format::general;
      break;
    default:
      return false;
  }

  std::array<char, 512> buffer;
  // Only the magnitude is formatted; the sign is added later, so zero padding can go between sign
  // and digits.
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), std::fabs(value),
                                    style, precision);
  if (result.ec != std::errc()) return false;
  std::string digits(buffer.data(), result.ptr);
  // With '#' and precision 0 the point is kept, as printf does: "%#.0f" of 42 gives "42.", and
  // "%#.0e" gives "4.e+01", with the point placed before the exponent.
  if (alternate && precision == 0 && style != std::chars_format::general &&
      digits.find('.') == std::string::npos) {
    const std::size_t exponent = digits.find('e');
    digits.insert(exponent == std::string::npos ? digits.size() : exponent, ".");
  }
  // Upper-case conversions turn every letter upper case, the exponent's 'e' and "inf" or "nan"
  // included.
  if (conversion == 'F' || conversion == 'E' || conversion == 'G')
    std::transform(digits.begin(), digits.end(), digits.begin(),
                   [](char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; });
  std::string sign;
  // signbit makes negative zero print as "-0".
  if (std::signbit(value))
    sign = "-";
  else if (plus)
    sign = "+";
  else if (space)
    sign = " ";

  const std::size_t length = sign.size() + digits.size();
  // Example: "%6.1f" of 42.5 gives digits "42.5", length 4 and pad 2, so "  42.5"; '-' would put
  // the two spaces after it instead.
  const std::size_t pad = static_cast<std::size_t>(width) > length ? width - length : 0;
  if (left)
    out += sign + digits + std::string(pad, ' ');
  else if (zero && std::isfinite(value))
    out += sign + std::string(pad, '0') + digits;
  else
    out += std::string(pad, ' ') + sign + digits;
  // end points just past the conversion letter, where scanning resumes.
  end = i + 1;
  return true;
}

// format with "%%" as '%' and its first floating-point conversion given value; every other
// character, a second conversion included, is written as it is.
std::string formatProgress(std::string_view format, double value) {
  std::string out;
  bool converted = false;
  for (std::size_t i = 0; i < format.size();) {
    if (format[i] != '%') {
      out += format[i++];
      continue;
    }
    // "%%" is checked before any conversion, so it always yields one '%'.
    if (i + 1 < format.size() && format[i + 1] == '%') {
      out += '%';
      i += 2;
      continue;
    }
    std::size_t end = 0;
    // Once one conversion is done, later ones are not tried: "%.0f of %.0f" gives "42 of %.0f".
    if (!converted && formatConversion(format, i, value, out, end)) {
      converted = true;
      i = end;
      continue;
    }
    // A '%' that starts no valid conversion is copied, and scanning goes on from the next
    // character.
    out += format[i++];
  }
  return out;
}

}  // namespace

// The default format "%.0f %%" renders, for example, 42.4 percent as "42 %".
WProgressBar::WProgressBar() : format_(WString::fromUTF8("%.0f %%")) {
  setInline(true);
  setThemeRole(ProgressBarRole);
}

WProgressBar::~WProgressBar() = default;

void WProgressBar::setMinimum(double minimum) { setState(minimum, maximum_, value_); }

double WProgressBar::minimum() const { return minimum_; }

void WProgressBar::setMaximum(double maximum) { setState(minimum_, maximum, value_); }

double WProgressBar::maximum() const { return maximum_; }

void WProgressBar::setRange(double minimum, double maximum) { setState(minimum, maximum, value_); }

void WProgressBar::setValue(double value) { setState(minimum_, maximum_, value); }

double WProgressBar::value() const { return value_; }

void WProgressBar::setState(double minimum, double maximum, double value) {
  // Any NaN argument rejects the whole call and leaves the state unchanged.
  if (std::isnan(minimum) || std::isnan(maximum) || std::isnan(value)) return;
  // A maximum below the minimum is raised to it: setState(10, 5, 7) keeps 10 for both ends and
  // clamps the value to 10.
  maximum = std::max(minimum, maximum);
  value = std::clamp(value, minimum, maximum);
  const bool valueChanged = value != value_;
  // When nothing changes there is no repaint and no signal.
  if (minimum == minimum_ && maximum == maximum_ && !valueChanged) return;
  minimum_ = minimum;
  maximum_ = maximum;
  value_ = value;
  repaint();
  if (!valueChanged) return;
  valueChanged_.emit(value);
  // Emitted only when the value changes onto the maximum, so a repeated setValue(maximum) does not
  // emit it again; lowering the maximum below the value also clamps the value and emits it.
  if (value == maximum) progressCompleted_.emit();
}

void WProgressBar::setFormat(const WString& format) {
  format_ = format;
  repaint();
}

const WString& WProgressBar::format() const { return format_; }

double WProgressBar::percentage() const {
  const double span = maximum_ - minimum_;
  // Example: minimum 0, maximum 200, value 50 gives 25; an empty span gives NaN or infinity here,
  // and the check below then returns 0.
  const double p = (value_ - minimum_) / span * 100;
  return span > 0 && std::isfinite(p) ? std::clamp(p, 0.0, 100.0) : 0;
}

WString WProgressBar::text() const {
  return WString::fromUTF8(formatProgress(format_.toUTF8(), percentage()));
}

void WProgressBar::createDomElement(dom::DomElement& element) {
  const std::string id = this->id();
  // The bar comes before the label, so the label, positioned relative, is drawn over it.
  dom::DomElement& bar = element.addChild(dom::DomElement("span"));
  bar.setId(id + "_bar");
  bar.addClass("Wt-pgb-bar");
  bar.setStyle("position", "absolute");
  bar.setStyle("left", "0");
  bar.setStyle("top", "0");
  bar.setStyle("bottom", "0");
  bar.setStyle("width", detail::formatPlain(percentage()) + "%");
  dom::DomElement& label = element.addChild(dom::DomElement("span"));
  label.setId(id + "_label");
  label.addClass("Wt-pgb-label");
  label.setStyle("position", "relative");
  label.setText(text().toUTF8());

  // The base element is filled after the children are added, and its tag, classes and ARIA values
  // are then set over it.
  WInteractWidget::createDomElement(element);
  element.setTag("span");
  element.addClass("Wt-progressbar");
  element.setAttribute("role", "progressbar");
  element.setAttribute("aria-valuemin", detail::formatPlain(minimum_));
  element.setAttribute("aria-valuemax", detail::formatPlain(maximum_));
  element.setAttribute("aria-valuenow", detail::formatPlain(value_));
  // Its accessible name is the text it shows, unless the program named it (an aria-label or
  // a tool tip, which the browser takes as the name when nothing else gives one).
  if (attributeValue("aria-label").empty() && attributeValue("aria-labelledby").empty() &&
      toolTip().empty())
    element.setAttribute("aria-labelledby", id + "_label");
  // A box of its own unless the program sized it; the text sits centred over the bar.
  if (!element.style("display")) element.setStyle("display", "inline-block");
  if (!element.style("position")) element.setStyle("position", "relative");
  if (!element.style("width")) element.setStyle("width", "12em");
  element.setStyle("text-align", "center");
  // Its border and the bar's colour are the theme's.
  element.setStyle("overflow", "hidden");
}

}  // namespace Wt
