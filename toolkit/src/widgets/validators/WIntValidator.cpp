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
  const std::string b = detail::formatInt(bottom_), t = detail::formatInt(top_);
  if (!tooSmallText_.empty()) return validators::message(tooSmallText_, "", b, t);
  if (bottom_ == kMin) return WString();
  return top_ == kMax ? validators::message({}, "The number must be larger than {1}", b)
                      : validators::message({}, "The number must be in the range {1} to {2}", b, t);
}

void WIntValidator::setInvalidTooLargeText(const WString& text) {
  tooLargeText_ = text;
  repaint();
}

WString WIntValidator::invalidTooLargeText() const {
  const std::string b = detail::formatInt(bottom_), t = detail::formatInt(top_);
  if (!tooLargeText_.empty()) return validators::message(tooLargeText_, "", b, t);
  if (top_ == kMax) return WString();
  return bottom_ == kMin
             ? validators::message({}, "The number must be smaller than {1}", t)
             : validators::message({}, "The number must be in the range {1} to {2}", b, t);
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
  if (text.size() > 1 && text[0] == '+' && text[1] != '-') text.remove_prefix(1);  // "+5" is 5
  int value = 0;
  if (text.empty() || !detail::parseInt(text, value))
    return Result(ValidationState::Invalid, invalidNotANumberText());
  if (value < bottom_) return Result(ValidationState::Invalid, invalidTooSmallText());
  if (value > top_) return Result(ValidationState::Invalid, invalidTooLargeText());
  return Result(ValidationState::Valid);
}

std::string WIntValidator::javaScriptValidate() const {
  std::string js = "{validate:function(t){";
  js += blankJavaScript();
  if (ignoreTrailingSpaces_) js += "t=t.replace(/ +$/,'');";
  js += "if(!/^[-+]?[0-9]+$/.test(t))return {valid:false,message:";
  validators::appendJsString(js, invalidNotANumberText().toUTF8());
  js += "};var n=Number(t);if(n<" + detail::formatInt(bottom_) + ")return {valid:false,message:";
  validators::appendJsString(js, invalidTooSmallText().toUTF8());
  js += "};if(n>" + detail::formatInt(top_) + ")return {valid:false,message:";
  validators::appendJsString(js, invalidTooLargeText().toUTF8());
  js += "};return {valid:true};}}";
  return js;
}

std::string WIntValidator::inputFilter() const { return "[-+0-9]"; }

}  // namespace Wt
