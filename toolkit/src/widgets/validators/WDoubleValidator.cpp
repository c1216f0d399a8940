/*
 * Accepts a text as a floating-point number within bottom and top, checked on the server by
 * validate() and in the browser by a script built from the same bounds and messages. A bottom of
 * -kMax or a top of kMax counts as unset when the default range messages are chosen, so a range
 * with one bound gets a message that names only that bound. Bound setters repaint only on a
 * change, and text setters always repaint.
 */
#include <Wt/WDoubleValidator.h>

#include <limits>

#include "core/detail/number.h"
#include "widgets/validators/ValidatorText.h"

namespace Wt {

namespace {

constexpr double kMax = std::numeric_limits<double>::max();

}  // namespace

WDoubleValidator::WDoubleValidator() = default;

WDoubleValidator::WDoubleValidator(double minimum, double maximum)
    : bottom_(minimum), top_(maximum) {}

void WDoubleValidator::setBottom(double bottom) {
  if (bottom == bottom_) return;
  bottom_ = bottom;
  repaint();
}

void WDoubleValidator::setTop(double top) {
  if (top == top_) return;
  top_ = top;
  repaint();
}

// Each half repaints on its own, so changing both bounds can repaint twice.
void WDoubleValidator::setRange(double bottom, double top) {
  setBottom(bottom);
  setTop(top);
}

void WDoubleValidator::setInvalidNotANumberText(const WString& text) {
  notANumberText_ = text;
  repaint();
}

WString WDoubleValidator::invalidNotANumberText() const {
  return notANumberText_.empty() ? WString("Must be a number") : notANumberText_;
}

void WDoubleValidator::setInvalidTooSmallText(const WString& text) {
  tooSmallText_ = text;
  repaint();
}

WString WDoubleValidator::invalidTooSmallText() const {
  return validators::tooSmallMessage(tooSmallText_, bottom_ != -kMax, top_ != kMax,
                                     detail::formatNumber(bottom_), detail::formatNumber(top_));
}

void WDoubleValidator::setInvalidTooLargeText(const WString& text) {
  tooLargeText_ = text;
  repaint();
}

WString WDoubleValidator::invalidTooLargeText() const {
  return validators::tooLargeMessage(tooLargeText_, bottom_ != -kMax, top_ != kMax,
                                     detail::formatNumber(bottom_), detail::formatNumber(top_));
}

void WDoubleValidator::setIgnoreTrailingSpaces(bool ignore) {
  if (ignore == ignoreTrailingSpaces_) return;
  ignoreTrailingSpaces_ = ignore;
  repaint();
}

WValidator::Result WDoubleValidator::validate(const WString& input) const {
  if (input.empty()) return WValidator::validate(input);
  const std::string utf8 = input.toUTF8();
  std::string_view text = utf8;
  if (ignoreTrailingSpaces_) text = validators::trimTrailingSpaces(text);
  // The sign is kept when a '-' follows it, so "+-5" is not turned into "-5".
  if (text.size() > 1 && text[0] == '+' && text[1] != '-') text.remove_prefix(1);  // "+5" is 5
  // Digits, an optional point and exponent: what a person types. NaN and infinities
  // (which the parser would read from "nan", "inf") are not numbers.
  double value = 0;
  // Set by any digit and cleared for good by the first character outside digits, point, signs and
  // exponent letters, so "1e5" reaches the parser while "inf" and "nan" never do.
  bool digits = false;
  for (char c : text) {
    if (c >= '0' && c <= '9') digits = true;
    if (!(c >= '0' && c <= '9') && c != '.' && c != '-' && c != '+' && c != 'e' && c != 'E') {
      digits = false;
      break;
    }
  }
  // The scan still lets through text such as "1-2", so parseDouble decides whether the whole text
  // is one number.
  if (!digits || !detail::parseDouble(text, value))
    return Result(ValidationState::Invalid, invalidNotANumberText());
  if (value < bottom_) return Result(ValidationState::Invalid, invalidTooSmallText());
  if (value > top_) return Result(ValidationState::Invalid, invalidTooLargeText());
  return Result(ValidationState::Valid);
}

std::string WDoubleValidator::javaScriptValidate() const {
  // The browser's expression admits the same characters the scan does, and any text it rejects
  // becomes NaN, which numberJavaScript() reports as not a number.
  return validators::numberJavaScript(
      blankJavaScript(), ignoreTrailingSpaces_,
      "var n=/^[-+]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][-+]?[0-9]+)?$/.test(t)?Number(t):NaN;",
      invalidNotANumberText(), detail::formatNumber(bottom_), invalidTooSmallText(),
      detail::formatNumber(top_), invalidTooLargeText());
}

// The characters a person may type into the field, the same set the scan in validate() admits.
std::string WDoubleValidator::inputFilter() const { return "[-+0-9.eE]"; }

}  // namespace Wt
