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
  const std::string b = detail::formatNumber(bottom_), t = detail::formatNumber(top_);
  if (!tooSmallText_.empty()) return validators::message(tooSmallText_, "", b, t);
  if (bottom_ == -kMax) return WString();
  return top_ == kMax ? validators::message({}, "The number must be larger than {1}", b)
                      : validators::message({}, "The number must be in the range {1} to {2}", b, t);
}

void WDoubleValidator::setInvalidTooLargeText(const WString& text) {
  tooLargeText_ = text;
  repaint();
}

WString WDoubleValidator::invalidTooLargeText() const {
  const std::string b = detail::formatNumber(bottom_), t = detail::formatNumber(top_);
  if (!tooLargeText_.empty()) return validators::message(tooLargeText_, "", b, t);
  if (top_ == kMax) return WString();
  return bottom_ == -kMax
             ? validators::message({}, "The number must be smaller than {1}", t)
             : validators::message({}, "The number must be in the range {1} to {2}", b, t);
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
  if (text.size() > 1 && text[0] == '+' && text[1] != '-') text.remove_prefix(1);  // "+5" is 5
  // Digits, an optional point and exponent: what a person types. NaN and infinities
  // (which the parser would read from "nan", "inf") are not numbers.
  double value = 0;
  bool digits = false;
  for (char c : text) {
    if (c >= '0' && c <= '9') digits = true;
    if (!(c >= '0' && c <= '9') && c != '.' && c != '-' && c != '+' && c != 'e' && c != 'E') {
      digits = false;
      break;
    }
  }
  if (!digits || !detail::parseDouble(text, value))
    return Result(ValidationState::Invalid, invalidNotANumberText());
  if (value < bottom_) return Result(ValidationState::Invalid, invalidTooSmallText());
  if (value > top_) return Result(ValidationState::Invalid, invalidTooLargeText());
  return Result(ValidationState::Valid);
}

std::string WDoubleValidator::javaScriptValidate() const {
  std::string js = "{validate:function(t){";
  js += blankJavaScript();
  if (ignoreTrailingSpaces_) js += "t=t.replace(/ +$/,'');";
  js += "var n=/^[-+]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][-+]?[0-9]+)?$/.test(t)?Number(t):NaN;";
  js += "if(!isFinite(n))return {valid:false,message:";
  validators::appendJsString(js, invalidNotANumberText().toUTF8());
  js += "};if(n<" + detail::formatNumber(bottom_) + ")return {valid:false,message:";
  validators::appendJsString(js, invalidTooSmallText().toUTF8());
  js += "};if(n>" + detail::formatNumber(top_) + ")return {valid:false,message:";
  validators::appendJsString(js, invalidTooLargeText().toUTF8());
  js += "};return {valid:true};}}";
  return js;
}

std::string WDoubleValidator::inputFilter() const { return "[-+0-9.eE]"; }

}  // namespace Wt
