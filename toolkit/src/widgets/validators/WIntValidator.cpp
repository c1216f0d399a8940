/*
 * Accepts a text as a whole number within bottom and top, on the server through parseInt in
 * validate() and in the browser through a script built from the same bounds and messages. The
 * minimum and maximum int values count as unset bounds when default range messages are picked, so
 * a range with one bound names only that bound. Bound setters repaint only on a change, and text
 * setters always repaint.
 */
#include <Wt/WIntValidator.h>

#include <limits>

#include "core/detail/number.h"
#include "widgets/validators/ValidatorText.h"

namespace Wt {

namespace {

constexpr int kMin = std::numeric_limits<int>::min();
constexpr int kMax = std::numeric_limits<int>::max();

}  // namespace

WIntValidator::WIntValidator() = default;

WIntValidator::WIntValidator(int minimum, int maximum) : bottom_(minimum), top_(maximum) {}

void WIntValidator::setBottom(int bottom) {
  if (bottom == bottom_) return;
  bottom_ = bottom;
  repaint();
}

void WIntValidator::setTop(int top) {
  if (top == top_) return;
  top_ = top;
  repaint();
}

// Each half repaints on its own, so changing both bounds can repaint twice.
void WIntValidator::setRange(int bottom, int top) {
  setBottom(bottom);
  setTop(top);
}

void WIntValidator::setInvalidNotANumberText(const WString& text) {
  notANumberText_ = text;
  repaint();
}

WString WIntValidator::invalidNotANumberText() const {
  return notANumberText_.empty() ? WString("Must be an integer number") : notANumberText_;
}

void WIntValidator::setInvalidTooSmallText(const WString& text) {
  tooSmallText_ = text;
  repaint();
}

WString WIntValidator::invalidTooSmallText() const {
  return validators::tooSmallMessage(tooSmallText_, bottom_ != kMin, top_ != kMax,
                                     detail::formatInt(bottom_), detail::formatInt(top_));
}

void WIntValidator::setInvalidTooLargeText(const WString& text) {
  tooLargeText_ = text;
  repaint();
}

WString WIntValidator::invalidTooLargeText() const {
  return validators::tooLargeMessage(tooLargeText_, bottom_ != kMin, top_ != kMax,
                                     detail::formatInt(bottom_), detail::formatInt(top_));
}

void WIntValidator::setIgnoreTrailingSpaces(bool ignore) {
  if (ignore == ignoreTrailingSpaces_) return;
  ignoreTrailingSpaces_ = ignore;
  repaint();
}

WValidator::Result WIntValidator::validate(const WString& input) const {
  if (input.empty()) return WValidator::validate(input);
  const std::string utf8 = input.toUTF8();
  std::string_view text = utf8;
  if (ignoreTrailingSpaces_) text = validators::trimTrailingSpaces(text);
  // The sign is kept when a '-' follows it, so "+-5" is not turned into "-5".
  if (text.size() > 1 && text[0] == '+' && text[1] != '-') text.remove_prefix(1);  // "+5" is 5
  int value = 0;
  // Trimming can leave nothing, as with "   " when trailing spaces are ignored, and that text is
  // rejected without being parsed.
  if (text.empty() || !detail::parseInt(text, value))
    return Result(ValidationState::Invalid, invalidNotANumberText());
  if (value < bottom_) return Result(ValidationState::Invalid, invalidTooSmallText());
  if (value > top_) return Result(ValidationState::Invalid, invalidTooLargeText());
  return Result(ValidationState::Valid);
}

std::string WIntValidator::javaScriptValidate() const {
  return validators::numberJavaScript(
      blankJavaScript(), ignoreTrailingSpaces_, "var n=/^[-+]?[0-9]+$/.test(t)?Number(t):NaN;",
      invalidNotANumberText(), detail::formatInt(bottom_), invalidTooSmallText(),
      detail::formatInt(top_), invalidTooLargeText());
}

// The characters a person may type into the field: a sign or a digit.
std::string WIntValidator::inputFilter() const { return "[-+0-9]"; }

}  // namespace Wt
