// Wt::WPasswordValidator: the rules of a password edit, as a browser applies minlength,
// maxlength, required and pattern.
#pragma once

#include <Wt/WRegExpValidator.h>

namespace Wt {

/// Validates a password as a browser would with the minlength, maxlength, required and
/// pattern attributes: lengths count UTF-16 code units, as the browser does.
class WPasswordValidator : public WRegExpValidator {
 public:
  /// Accepts any password.
  WPasswordValidator();

  /// Sets the minimum length (0 for none).
  void setMinLength(int chars);
  /// Returns the minimum length.
  int minLength() const { return minLength_; }
  /// Sets the maximum length (-1 for none).
  void setMaxLength(int chars);
  /// Returns the maximum length (-1 for none).
  int maxLength() const { return maxLength_; }

  /// Sets the message for a password shorter than the minimum ({1} is the minimum).
  void setInvalidTooShortText(const WString& text);
  /// Returns the message for a password shorter than the minimum.
  WString invalidTooShortText() const;
  /// Sets the message for a password longer than the maximum ({1} is the maximum).
  void setInvalidTooLongText(const WString& text);
  /// Returns the message for a password longer than the maximum.
  WString invalidTooLongText() const;

  /// Empty and mandatory, too short, too long, then not matching the pattern, in that order.
  Result validate(const WString& input) const override;
  std::string javaScriptValidate() const override;

 private:
  int minLength_ = 0;
  int maxLength_ = -1;
  WString tooShortText_, tooLongText_;
};

}  // namespace Wt
