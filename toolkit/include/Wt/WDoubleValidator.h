// Wt::WDoubleValidator: floating-point input in a range.
#pragma once

#include <Wt/WValidator.h>

#include <limits>

namespace Wt {

/// Validates floating-point input within [bottom, top]; NaN and infinities are not numbers.
class WDoubleValidator : public WValidator {
 public:
  /// Accepts any finite number.
  WDoubleValidator();
  /// Accepts numbers from minimum to maximum.
  WDoubleValidator(double minimum, double maximum);

  /// Returns the bottom of the range.
  double bottom() const { return bottom_; }
  /// Sets the bottom of the range.
  void setBottom(double bottom);
  /// Returns the top of the range.
  double top() const { return top_; }
  /// Sets the top of the range.
  void setTop(double top);
  /// Sets the range.
  virtual void setRange(double bottom, double top);

  /// Sets the message for input that is not a number.
  void setInvalidNotANumberText(const WString& text);
  /// Returns the message for input that is not a number.
  WString invalidNotANumberText() const;
  /// Sets the message for a number below bottom ({1} is bottom, {2} top).
  void setInvalidTooSmallText(const WString& text);
  /// Returns the message for a number below bottom.
  WString invalidTooSmallText() const;
  /// Sets the message for a number above top ({1} is bottom, {2} top).
  void setInvalidTooLargeText(const WString& text);
  /// Returns the message for a number above top.
  WString invalidTooLargeText() const;

  /// Sets whether trailing spaces are ignored.
  void setIgnoreTrailingSpaces(bool ignore);
  /// Whether trailing spaces are ignored.
  bool ignoreTrailingSpaces() const { return ignoreTrailingSpaces_; }

  Result validate(const WString& input) const override;
  std::string javaScriptValidate() const override;
  std::string inputFilter() const override;

 private:
  double bottom_ = -std::numeric_limits<double>::max();
  double top_ = std::numeric_limits<double>::max();
  bool ignoreTrailingSpaces_ = false;
  WString notANumberText_, tooSmallText_, tooLargeText_;
};

}  // namespace Wt
