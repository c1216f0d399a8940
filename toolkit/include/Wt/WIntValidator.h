// Wt::WIntValidator: integer input in a range.
#pragma once

#include <Wt/WValidator.h>

#include <limits>

namespace Wt {

/// Validates integer input within [bottom, top].
class WIntValidator : public WValidator {
 public:
  /// Accepts any integer.
  WIntValidator();
  /// Accepts integers from minimum to maximum.
  WIntValidator(int minimum, int maximum);

  /// Returns the bottom of the range.
  int bottom() const { return bottom_; }
  /// Sets the bottom of the range.
  void setBottom(int bottom);
  /// Returns the top of the range.
  int top() const { return top_; }
  /// Sets the top of the range.
  void setTop(int top);
  /// Sets the range.
  virtual void setRange(int bottom, int top);

  /// Sets the message for input that is not an integer.
  void setInvalidNotANumberText(const WString& text);
  /// Returns the message for input that is not an integer.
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
  int bottom_ = std::numeric_limits<int>::min();
  int top_ = std::numeric_limits<int>::max();
  bool ignoreTrailingSpaces_ = false;
  WString notANumberText_, tooSmallText_, tooLargeText_;
};

}  // namespace Wt
