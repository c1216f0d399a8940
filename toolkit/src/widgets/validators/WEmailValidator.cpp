/*
 * Checks a text as one email address, or as a comma-separated list when multiple is set, with an
 * optional extra pattern that each address must match in full. isValidAddress() checks the
 * structure: a non-empty local part from a fixed character set, then dot-separated domain labels.
 * validate() runs that check on each item before the pattern check. javaScriptValidate() builds a
 * browser script with an equivalent regular expression and the same order per item, so both sides
 * report the same message first.
 */
#include <Wt/WEmailValidator.h>
#include <Wt/WException.h>
#include <Wt/WRegExpValidator.h>

#include "widgets/validators/ValidatorText.h"

namespace Wt {

namespace {

// The longest input checked at all: far beyond any real list of addresses.
constexpr std::size_t kMaxInput = 64 * 1024;

bool isLocalChar(unsigned char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  static constexpr std::string_view extra = ".!#$%&'*+/=?^_`{|}~-";
  // Cast back to char so that find() compares the same byte value the caller passed in.
  return extra.find(static_cast<char>(c)) != std::string_view::npos;
}

bool isLabelChar(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
}

// A label: 1 to 63 letters, digits and hyphens, neither first nor last a hyphen.
bool isLabel(std::string_view label) {
  // 63 is the longest a single label of a domain name may be.
  if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-')
    return false;
  for (unsigned char c : label)
    if (!isLabelChar(c)) return false;
  return true;
}

std::string_view trimWhitespace(std::string_view text) {
  const auto space = [](char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
  };
  while (!text.empty() && space(text.front())) text.remove_prefix(1);
  while (!text.empty() && space(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace

WEmailValidator::WEmailValidator() = default;

WEmailValidator::WEmailValidator(const WEmailValidator& other) = default;

WEmailValidator::~WEmailValidator() = default;

bool WEmailValidator::isValidAddress(std::string_view text) {
  const std::size_t at = text.find('@');
  // at == 0 rejects an empty local part such as "@host"; only the first '@' splits, so any later
  // one lands in the domain and fails there.
  if (at == std::string_view::npos || at == 0) return false;
  for (unsigned char c : text.substr(0, at))
    if (!isLocalChar(c)) return false;
  std::string_view domain = text.substr(at + 1);
  if (domain.empty()) return false;
  for (;;) {
    const std::size_t dot = domain.find('.');
    if (!isLabel(domain.substr(0, dot))) return false;
    // With no dot left, the label just checked was the last one.
    if (dot == std::string_view::npos) return true;
    domain.remove_prefix(dot + 1);
  }
}

void WEmailValidator::setMultiple(bool multiple) {
  if (multiple == multiple_) return;
  multiple_ = multiple;
  repaint();
}

void WEmailValidator::setPattern(const WString& pattern) {
  // The pattern is compiled before anything is stored, so one that throws leaves the old pattern
  // and regex in place; an empty pattern gives a null regex, which turns the match check off.
  regex_ = validators::compilePattern(pattern.toUTF8());
  pattern_ = pattern;
  repaint();
}

void WEmailValidator::setInvalidNotAnEmailAddressText(const WString& text) {
  notAnEmailText_ = text;
  repaint();
}

WString WEmailValidator::invalidNotAnEmailAddressText() const {
  if (!notAnEmailText_.empty()) return notAnEmailText_;
  return multiple_ ? WString("Must be a comma-separated list of email addresses")
                   : WString("Must be a valid email address");
}

void WEmailValidator::setInvalidNotMatchingText(const WString& text) {
  notMatchingText_ = text;
  repaint();
}

WString WEmailValidator::invalidNotMatchingText() const {
  const std::string p = pattern_.toUTF8();
  if (!notMatchingText_.empty()) return validators::message(notMatchingText_, "", p);
  return multiple_
             ? validators::message({}, "Must be email addresses that match the pattern '{1}'", p)
             : validators::message({}, "Must be an email address that matches the pattern '{1}'",
                                   p);
}

WValidator::Result WEmailValidator::validate(const WString& input) const {
  if (input.empty()) return WValidator::validate(input);
  const std::string utf8 = input.toUTF8();
  // Input over 64 KiB is rejected as not an address before any splitting or matching.
  if (utf8.size() > kMaxInput)
    return Result(ValidationState::Invalid, invalidNotAnEmailAddressText());
  std::string_view rest = utf8;
  for (;;) {
    const std::size_t comma = multiple_ ? rest.find(',') : std::string_view::npos;
    // Only list items are trimmed, so a single address with whitespace around it fails.
    const std::string_view item = multiple_ ? trimWhitespace(rest.substr(0, comma)) : rest;
    if (!isValidAddress(item))
      return Result(ValidationState::Invalid, invalidNotAnEmailAddressText());
    if (regex_ && !validators::matchesAll(*regex_, item))
      return Result(ValidationState::Invalid, invalidNotMatchingText());
    // The item just checked was the last once no comma follows it.
    if (comma == std::string_view::npos) return Result(ValidationState::Valid);
    rest.remove_prefix(comma + 1);
  }
}

std::string WEmailValidator::javaScriptValidate() const {
  std::string js = "{validate:function(t){";
  js += blankJavaScript();
  // Each label here is a letter or digit, optionally followed by up to 61 more characters and
  // ending in a letter or digit, the same 1-to-63 rule without edge hyphens that isLabel()
  // applies.
  js +=
      "var a=/^[a-zA-Z0-9.!#$%&'*+\\/=?^_`{|}~-]+@[a-zA-Z0-9](?:[a-zA-Z0-9-]{0,61}[a-zA-Z0-9])?"
      "(?:\\.[a-zA-Z0-9](?:[a-zA-Z0-9-]{0,61}[a-zA-Z0-9])?)*$/,p=null;";
  if (regex_) {
    js += "try{p=new RegExp('^(?:'+";
    validators::appendJsString(js, pattern_.toUTF8());
    // If the browser cannot compile the pattern, p stays null and the browser skips the match
    // check, leaving it to the server.
    js += "+')$');}catch(e){}";
  }
  js += multiple_ ? "var l=t.split(',').map(function(s){return s.trim();});" : "var l=[t];";
  js += "for(var i=0;i<l.length;i++){if(!a.test(l[i]))return {valid:false,message:";
  validators::appendJsString(js, invalidNotAnEmailAddressText().toUTF8());
  js += "};if(p&&!p.test(l[i]))return {valid:false,message:";
  validators::appendJsString(js, invalidNotMatchingText().toUTF8());
  js += "};}return {valid:true};}}";
  return js;
}

}  // namespace Wt
