// Wt::WRegExpValidator: input that matches a regular expression as a whole.
#pragma once

#include <Wt/WValidator.h>

#include <memory>
#include <regex>

namespace Wt {

/// Validates input against an ECMAScript regular expression, which must match all of it.
///
/// The pattern is matched breadth-first (libstdc++'s matcher whose stack grows with the
/// pattern, not the input), so any input up to kMaxMatchedLength bytes is matched on any
/// thread's stack; longer input is not matched at all (it is invalid). A pattern with a back
/// reference (\1), which only the depth-first matcher takes, recurses once per character: it
/// is matched on a thread of its own whose stack holds that.
class WRegExpValidator : public WValidator {
 public:
  /// The longest input (in UTF-8 bytes) that is matched.
  static constexpr std::size_t kMaxMatchedLength = 4096;

  /// Accepts anything until a pattern is set.
  WRegExpValidator();
  /// Accepts input that matches pattern; a bad pattern throws WException.
  explicit WRegExpValidator(const WString& pattern);
  WRegExpValidator(const WRegExpValidator& other);
  ~WRegExpValidator() override;

  /// Sets the pattern; a bad pattern throws WException and keeps the old one.
  void setRegExp(const WString& pattern);
  /// Returns the pattern.
  WString regExpPattern() const { return pattern_; }

  /// Sets the message for input that does not match.
  void setInvalidNoMatchText(const WString& text);
  /// Returns the message for input that does not match ("Invalid input" by default).
  WString invalidNoMatchText() const;

  Result validate(const WString& input) const override;
  std::string javaScriptValidate() const override;

 private:
  WString pattern_;
  std::shared_ptr<const std::regex> regex_;  // immutable once made: shared by copies
  WString noMatchText_;
};

}  // namespace Wt
