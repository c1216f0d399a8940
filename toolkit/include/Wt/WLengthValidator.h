// Wt::WLengthValidator: input whose length (in characters) is in a range.
#pragma once

#include <Wt/WValidator.h>

#include <limits>

namespace Wt {

/// Validates the length of the input, counted in Unicode code points.
class WLengthValidator : public WValidator {
 public:
  /// Accepts input of any length.
  WLengthValidator();
  /// Accepts input from minLength to maxLength characters.
  WLengthValidator(int minLength, int maxLength);

  /// Sets the minimum length.
  void setMinimumLength(int minimum);
  /// Returns the minimum length.
  int minimumLength() const { return minLength_; }
  /// Sets the maximum length.
  void setMaximumLength(int maximum);
  /// Returns the maximum length.
  int maximumLength() const { return maxLength_; }

  /// Sets the message for input that is too short ({1} is the minimum, {2} the maximum).
  void setInvalidTooShortText(const WString& text);
  /// Returns the message for input that is too short.
  WString invalidTooShortText() const;
  /// Sets the message for input that is too long ({1} is the minimum, {2} the maximum).
  void setInvalidTooLongText(const WString& text);
  /// Returns the message for input that is too long.
  WString invalidTooLongText() const;

  Result validate(const WString& input) const override;
  std::string javaScriptValidate() const override;

 private:
  int minLength_ = 0;
  int maxLength_ = std::numeric_limits<int>::max();
  WString tooShortText_, tooLongText_;
};

}  // namespace Wt
