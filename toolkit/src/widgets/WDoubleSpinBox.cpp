/*
 * Keeps a double clamped to [min_, max_] and shows it as fixed-point text with decimals_ digits.
 * Every setter clamps or rejects its input and then rewrites the text through updateText(), while
 * a range change also moves rangeValidator_ and repaints. Text from the page becomes the value
 * only through parseNumberValue(), which accepts in-range numbers alone. rangeAttributes() hands
 * the bounds and step out as plain strings.
 */
#include <Wt/WDoubleSpinBox.h>
#include <Wt/WDoubleValidator.h>

#include <algorithm>
#include <charconv>
#include <cmath>

#include "core/detail/number.h"

namespace Wt {

namespace {

// Caps decimals_ so that the 400-character buffer in textFromValue() holds any double written with
// that many digits.
constexpr int kMaxDecimals = 17;

}  // namespace

WDoubleSpinBox::WDoubleSpinBox() {
  // The pointer is kept apart from the widget's validator so that rangeChanged() can still update
  // it after setValidator() installs another.
  rangeValidator_ = std::make_shared<WDoubleValidator>(min_, max_);
  setValidator(rangeValidator_);
  updateText();
}

WDoubleSpinBox::~WDoubleSpinBox() = default;

// Lifts the maximum when it would fall below the new minimum: range [0, 10] with setMinimum(20)
// becomes [20, 20].
void WDoubleSpinBox::setMinimum(double minimum) { setRange(minimum, std::max(minimum, max_)); }

void WDoubleSpinBox::setMaximum(double maximum) { setRange(std::min(min_, maximum), maximum); }

void WDoubleSpinBox::setRange(double minimum, double maximum) {
  // A NaN or infinite bound leaves the whole range as it was.
  if (!std::isfinite(minimum) || !std::isfinite(maximum)) return;
  min_ = minimum;
  // A maximum below the minimum collapses the range to the minimum.
  max_ = std::max(minimum, maximum);
  rangeChanged();
}

void WDoubleSpinBox::rangeChanged() {
  // The spin box's own validator follows the range, also while the program's replaces it.
  rangeValidator_->setRange(min_, max_);
  // The value moves into the new range: 15 with a range of [0, 10] becomes 10.
  value_ = std::clamp(value_, min_, max_);
  updateText();
  repaint();
}

void WDoubleSpinBox::setSingleStep(double step) {
  if (std::isfinite(step)) assignAndRepaint(step_, step);
}

void WDoubleSpinBox::setDecimals(int decimals) {
  // Out-of-range counts are clamped rather than refused, so -3 gives 0 and 40 gives 17.
  decimals_ = std::clamp(decimals, 0, kMaxDecimals);
  updateText();
}

void WDoubleSpinBox::setValue(double value) {
  if (!std::isfinite(value)) return;
  // Unlike parseNumberValue(), an out-of-range value is clamped, not refused: 5 with a range of
  // [0, 1] becomes 1.
  value_ = std::clamp(value, min_, max_);
  updateText();
}

bool WDoubleSpinBox::parseNumberValue(const std::string& text) {
  double parsed = 0;
  // Text outside the range returns false and leaves value_ as it was: "12" with a maximum of 10 is
  // refused.
  if (!detail::parseDouble(text, parsed) || parsed < min_ || parsed > max_) return false;
  value_ = parsed;
  return true;
}

WString WDoubleSpinBox::textFromValue() const {
  char buffer[400];  // the largest double in fixed notation with kMaxDecimals digits fits
  auto [end, ec] =
      std::to_chars(buffer, buffer + sizeof buffer, value_, std::chars_format::fixed, decimals_);
  if (ec != std::errc()) return WString::fromUTF8(detail::formatPlain(value_));
  std::string text(buffer, end);
  // Only a minus sign followed by zeros and a point passes this test: -0.001 with 2 decimals gives
  // "-0.00", which becomes "0.00".
  if (text.front() == '-' && text.find_first_not_of("-0.") == std::string::npos)
    text.erase(0, 1);  // -0.00 reads as 0.00
  return WString::fromUTF8(text);
}

void WDoubleSpinBox::signalValueChanged() { valueChanged_.emit(value_); }

void WDoubleSpinBox::rangeAttributes(std::string& min, std::string& max, std::string& step) const {
  min = detail::formatPlain(min_);
  max = detail::formatPlain(max_);
  // A step of zero or below is written as "any", the HTML keyword for no stepping.
  step = step_ > 0 ? detail::formatPlain(step_) : "any";
}

}  // namespace Wt
