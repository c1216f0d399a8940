// Wt::WEmailValidator: one e-mail address, or a comma-separated list of them.
#pragma once

#include <Wt/WValidator.h>

#include <memory>
#include <regex>

namespace Wt {

/// Validates e-mail addresses as an HTML form's email input does (a "valid e-mail address"
/// of the HTML standard); optionally a list, and optionally each matching a pattern too.
class WEmailValidator : public WValidator {
 public:
  /// Accepts one valid address.
  WEmailValidator();
  WEmailValidator(const WEmailValidator& other);
  ~WEmailValidator() override;

  /// Sets whether a comma-separated list of addresses is accepted.
  void setMultiple(bool multiple);
  /// Whether a comma-separated list of addresses is accepted.
  bool multiple() const { return multiple_; }

  /// Sets a pattern each address must also match as a whole (empty: none); a bad pattern
  /// throws WException.
  void setPattern(const WString& pattern);
  /// Returns the pattern.
  WString pattern() const { return pattern_; }

  /// Sets the message for input that is not an address (or list of them).
  void setInvalidNotAnEmailAddressText(const WString& text);
  /// Returns the message for input that is not an address (or list of them).
  WString invalidNotAnEmailAddressText() const;
  /// Sets the message for an address that does not match the pattern ({1} is the pattern).
  void setInvalidNotMatchingText(const WString& text);
  /// Returns the message for an address that does not match the pattern.
  WString invalidNotMatchingText() const;

  Result validate(const WString& input) const override;
  std::string javaScriptValidate() const override;

  /// Whether text is one valid e-mail address of the HTML standard.
  static bool isValidAddress(std::string_view text);

 private:
  bool multiple_ = false;
  WString pattern_;
  std::shared_ptr<const std::regex> regex_;
  WString notAnEmailText_, notMatchingText_;
};

}  // namespace Wt
