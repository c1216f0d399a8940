/*
 * Checks that a text has between the minimum and maximum number of characters, counted as Unicode
 * code points on both the server and the browser. A minimum of zero or below and a maximum of
 * INT_MAX each mean no bound at that end, and the default messages name only the bounds that are
 * set.
 */
#include <Wt/WLengthValidator.h>

#include <limits>

#include "core/detail/number.h"
#include "widgets/validators/ValidatorText.h"

namespace Wt {

namespace {

constexpr int kMax = std::numeric_limits<int>::max();

// Code points in valid UTF-8: every byte that does not continue a sequence starts one.
long long codePoints(const std::string& utf8) {
  long long n = 0;
  // Continuation bytes have the form 10xxxxxx, so "é" (C3 A9) counts only its C3 byte and has
  // length 1.
  for (unsigned char c : utf8) n += (c & 0xC0) != 0x80;
  return n;
}

}  // namespace

WLengthValidator::WLengthValidator() = default;

WLengthValidator::WLengthValidator(int minLength, int maxLength)
    : minLength_(minLength), maxLength_(maxLength) {}

void WLengthValidator::setMinimumLength(int minimum) {
  if (minimum == minLength_) return;
  minLength_ = minimum;
  repaint();
}

void WLengthValidator::setMaximumLength(int maximum) {
  if (maximum == maxLength_) return;
  maxLength_ = maximum;
  repaint();
}

void WLengthValidator::setInvalidTooShortText(const WString& text) {
  tooShortText_ = text;
  repaint();
}

WString WLengthValidator::invalidTooShortText() const {
  const std::string lo = detail::formatInt(minLength_), hi = detail::formatInt(maxLength_);
  // A custom text gets {1} as the minimum and {2} as the maximum.
  if (!tooShortText_.empty()) return validators::message(tooShortText_, "", lo, hi);
  // With a minimum of zero or below, no length can fall short, so there is no default message.
  if (minLength_ <= 0) return WString();
  return maxLength_ == kMax
             ? validators::message({}, "The input must be at least {1} characters", lo)
             : validators::message(
                   {}, "The input must have a length between {1} and {2} characters", lo, hi);
}

void WLengthValidator::setInvalidTooLongText(const WString& text) {
  tooLongText_ = text;
  repaint();
}

WString WLengthValidator::invalidTooLongText() const {
  const std::string lo = detail::formatInt(minLength_), hi = detail::formatInt(maxLength_);
  if (!tooLongText_.empty()) return validators::message(tooLongText_, "", lo, hi);
  // INT_MAX counts as no upper bound, so there is no default message.
  if (maxLength_ == kMax) return WString();
  return minLength_ <= 0
             ? validators::message({}, "The input must be no more than {1} characters", hi)
             : validators::message(
                   {}, "The input must have a length between {1} and {2} characters", lo, hi);
}

WValidator::Result WLengthValidator::validate(const WString& input) const {
  if (input.empty()) return WValidator::validate(input);
  // The count is a long long, so the comparisons with the int bounds cannot overflow.
  const long long length = codePoints(input.toUTF8());
  if (length < minLength_) return Result(ValidationState::Invalid, invalidTooShortText());
  if (length > maxLength_) return Result(ValidationState::Invalid, invalidTooLongText());
  return Result(ValidationState::Valid);
}

std::string WLengthValidator::javaScriptValidate() const {
  std::string js = "{validate:function(t){";
  js += blankJavaScript();
  // Array.from walks a string by code points, so the browser counts as codePoints() does.
  js += "var n=Array.from(t).length;if(n<" + detail::formatInt(minLength_) +
        ")return {valid:false,message:";
  validators::appendJsString(js, invalidTooShortText().toUTF8());
  js += "};if(n>" + detail::formatInt(maxLength_) + ")return {valid:false,message:";
  validators::appendJsString(js, invalidTooLongText().toUTF8());
  js += "};return {valid:true};}}";
  return js;
}

}  // namespace Wt
