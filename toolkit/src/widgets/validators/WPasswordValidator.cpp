/*
 * Checks a password's length in UTF-16 code units, the measure a browser's length reports, against
 * a minimum and an optional maximum, then passes the text to WRegExpValidator's pattern check. A
 * maximum of -1 means no upper bound. The browser script embeds the base class's script and calls
 * it last, keeping the same order.
 */
#include <Wt/WPasswordValidator.h>

#include "core/detail/number.h"
#include "widgets/validators/ValidatorText.h"

namespace Wt {

namespace {

// The length a browser gives the text: UTF-16 code units, two for a code point past U+FFFF
// (a four-byte sequence in UTF-8).
long long utf16Length(const std::string& utf8) {
  long long n = 0;
  for (unsigned char c : utf8) {
    if ((c & 0xC0) == 0x80) continue;
    // Lead bytes of 0xF0 and above start four-byte sequences, so F0 9F 98 80 counts as 2 and "é"
    // (C3 A9) counts as 1.
    n += c >= 0xF0 ? 2 : 1;
  }
  return n;
}

}  // namespace

WPasswordValidator::WPasswordValidator() = default;

void WPasswordValidator::setMinLength(int chars) {
  // A minimum below zero becomes 0, which no length falls under.
  if (chars < 0) chars = 0;
  if (chars == minLength_) return;
  minLength_ = chars;
  repaint();
}

void WPasswordValidator::setMaxLength(int chars) {
  // Every negative maximum is stored as -1, so changing from one negative value to another causes
  // no repaint.
  if (chars < 0) chars = -1;
  if (chars == maxLength_) return;
  maxLength_ = chars;
  repaint();
}

void WPasswordValidator::setInvalidTooShortText(const WString& text) {
  tooShortText_ = text;
  repaint();
}

WString WPasswordValidator::invalidTooShortText() const {
  return validators::message(tooShortText_, "The password must have at least {1} characters",
                             detail::formatInt(minLength_));
}

void WPasswordValidator::setInvalidTooLongText(const WString& text) {
  tooLongText_ = text;
  repaint();
}

WString WPasswordValidator::invalidTooLongText() const {
  return validators::message(tooLongText_, "The password must have at most {1} characters",
                             detail::formatInt(maxLength_));
}

WValidator::Result WPasswordValidator::validate(const WString& input) const {
  if (input.empty()) return WValidator::validate(input);
  const long long length = utf16Length(input.toUTF8());
  if (length < minLength_) return Result(ValidationState::Invalid, invalidTooShortText());
  if (maxLength_ >= 0 && length > maxLength_)
    return Result(ValidationState::Invalid, invalidTooLongText());
  // The length checks run first, so a password that is too short reports that rather than a
  // pattern mismatch.
  return WRegExpValidator::validate(input);
}

std::string WPasswordValidator::javaScriptValidate() const {
  // t.length counts UTF-16 code units, as the server does above.
  std::string js = "{validate:function(t){";
  js += blankJavaScript();
  js +=
      "if(t.length>0&&t.length<" + detail::formatInt(minLength_) + ")return {valid:false,message:";
  validators::appendJsString(js, invalidTooShortText().toUTF8());
  js += "};";
  if (maxLength_ >= 0) {
    js += "if(t.length>" + detail::formatInt(maxLength_) + ")return {valid:false,message:";
    validators::appendJsString(js, invalidTooLongText().toUTF8());
    js += "};";
  }
  // The parentheses make the embedded object literal an expression, whose validate() is then
  // called on the same text.
  js += "return (" + WRegExpValidator::javaScriptValidate() + ").validate(t);}}";
  return js;
}

}  // namespace Wt
