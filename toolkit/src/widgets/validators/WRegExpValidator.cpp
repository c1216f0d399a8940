/*
 * Accepts a text only when the configured ECMAScript pattern matches all of it, through
 * matchesAll() on the server and an anchored RegExp in the browser. An empty pattern compiles to a
 * null regex, and then every non-empty text is valid.
 */
#include <Wt/WException.h>
#include <Wt/WRegExpValidator.h>

#include "widgets/validators/ValidatorText.h"

namespace Wt {

WRegExpValidator::WRegExpValidator() = default;

WRegExpValidator::WRegExpValidator(const WString& pattern)
    : pattern_(pattern), regex_(validators::compilePattern(pattern.toUTF8())) {}

WRegExpValidator::WRegExpValidator(const WRegExpValidator& other) = default;

WRegExpValidator::~WRegExpValidator() = default;

void WRegExpValidator::setRegExp(const WString& pattern) {
  // The pattern is compiled before it is stored, so one that throws leaves the old pattern and
  // regex unchanged.
  regex_ = validators::compilePattern(pattern.toUTF8());
  pattern_ = pattern;
  repaint();
}

void WRegExpValidator::setInvalidNoMatchText(const WString& text) {
  noMatchText_ = text;
  repaint();
}

WString WRegExpValidator::invalidNoMatchText() const {
  return noMatchText_.empty() ? WString("Invalid input") : noMatchText_;
}

WValidator::Result WRegExpValidator::validate(const WString& input) const {
  if (input.empty()) return WValidator::validate(input);
  if (!regex_) return Result(ValidationState::Valid);
  const std::string text = input.toUTF8();
  if (!validators::matchesAll(*regex_, text))
    return Result(ValidationState::Invalid, invalidNoMatchText());
  return Result(ValidationState::Valid);
}

std::string WRegExpValidator::javaScriptValidate() const {
  std::string js = "{validate:function(t){";
  js += blankJavaScript();
  if (regex_) {
    // Anchoring with ^(?:...)$ makes the browser match the whole text as matchesAll() does, and
    // the group keeps any alternation inside the anchors.
    js += "var r;try{r=new RegExp('^(?:'+";
    validators::appendJsString(js, pattern_.toUTF8());
    // A pattern the browser cannot compile lets the input through, so only the server checks it;
    // texts longer than kMaxMatchedLength fail, as they do on the server.
    js += "+')$');}catch(e){return {valid:true};}if(t.length>" + std::to_string(kMaxMatchedLength) +
          "||!r.test(t))return {valid:false,message:";
    validators::appendJsString(js, invalidNoMatchText().toUTF8());
    js += "};";
  }
  js += "return {valid:true};}}";
  return js;
}

}  // namespace Wt
