/*
 * An integer spin box whose range is kept in min_ and max_ and copied into an integer validator it
 * owns. Range changes clamp the value and refresh its text. parseNumberValue accepts only integers
 * inside the range, and rangeAttributes supplies min, max and step as text.
 */
#include <Wt/WIntValidator.h>
#include <Wt/WSpinBox.h>

#include <algorithm>

#include "core/detail/number.h"

namespace Wt {

WSpinBox::WSpinBox() {
  // The validator starts with the initial range and is updated on each range change.
  rangeValidator_ = std::make_shared<WIntValidator>(min_, max_);
  setValidator(rangeValidator_);
  updateText();
}

WSpinBox::~WSpinBox() = default;

void WSpinBox::setMinimum(int minimum) { setRange(minimum, std::max(minimum, max_)); }

void WSpinBox::setMaximum(int maximum) { setRange(std::min(min_, maximum), maximum); }

// A maximum below the minimum is raised to it, so the range is never empty.
void WSpinBox::setRange(int minimum, int maximum) {
  min_ = minimum;
  max_ = std::max(minimum, maximum);
  rangeChanged();
}

void WSpinBox::rangeChanged() {
  // The spin box's own validator follows the range, also while the program's replaces it.
  rangeValidator_->setRange(min_, max_);
  value_ = std::clamp(value_, min_, max_);
  updateText();
  repaint();
}

void WSpinBox::setSingleStep(int step) { assignAndRepaint(step_, step); }

void WSpinBox::setValue(int value) {
  value_ = std::clamp(value, min_, max_);
  updateText();
}

void WSpinBox::setWrapAroundEnabled(bool enabled) { assignAndRepaint(wrapAround_, enabled); }

bool WSpinBox::parseNumberValue(const std::string& text) {
  int parsed = 0;
  // Text outside the range is rejected rather than clamped, and value_ keeps its old value.
  if (!detail::parseInt(text, parsed) || parsed < min_ || parsed > max_) return false;
  value_ = parsed;
  return true;
}

WString WSpinBox::textFromValue() const { return WString::fromUTF8(detail::formatInt(value_)); }

void WSpinBox::signalValueChanged() { valueChanged_.emit(value_); }

void WSpinBox::rangeAttributes(std::string& min, std::string& max, std::string& step) const {
  min = detail::formatInt(min_);
  max = detail::formatInt(max_);
  // A step of zero or less is written as 1.
  step = step_ > 0 ? detail::formatInt(step_) : "1";
}

}  // namespace Wt
