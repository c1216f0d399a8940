// Wt::WDateValidator: date input in a format, within a range.
#pragma once

#include <Wt/WDate.h>
#include <Wt/WValidator.h>

namespace Wt {

/// Validates a date written in a format (WDate::toString()'s letters), between bottom and
/// top (a null bound is no bound).
class WDateValidator : public WValidator {
 public:
  /// Accepts any date in the format "yyyy-MM-dd".
  WDateValidator();
  /// Accepts dates from bottom to top in the format "yyyy-MM-dd".
  WDateValidator(const WDate& bottom, const WDate& top);
  /// Accepts any date in format.
  explicit WDateValidator(const WString& format);
  /// Accepts dates from bottom to top in format.
  WDateValidator(const WString& format, const WDate& bottom, const WDate& top);

  /// Sets the format dates are written in.
  void setFormat(const WString& format);
  /// Returns the format dates are written in.
  WString format() const override { return format_; }

  /// Sets the earliest date accepted (null for none).
  void setBottom(const WDate& bottom);
  /// Returns the earliest date accepted.
  const WDate& bottom() const { return bottom_; }
  /// Sets the latest date accepted (null for none).
  void setTop(const WDate& top);
  /// Returns the latest date accepted.
  const WDate& top() const { return top_; }

  /// Sets the message for input that is no date in the format ({1} is the format).
  void setInvalidNotADateText(const WString& text);
  /// Returns the message for input that is no date in the format.
  WString invalidNotADateText() const;
  /// Sets the message for a date before bottom ({1} is bottom, {2} top).
  void setInvalidTooEarlyText(const WString& text);
  /// Returns the message for a date before bottom.
  WString invalidTooEarlyText() const;
  /// Sets the message for a date after top ({1} is bottom, {2} top).
  void setInvalidTooLateText(const WString& text);
  /// Returns the message for a date after top.
  WString invalidTooLateText() const;

  /// Parses input in the format, then checks the range.
  Result validate(const WString& input) const override;
  std::string javaScriptValidate() const override;

 private:
  WString format_;
  WDate bottom_, top_;
  WString notADateText_, tooEarlyText_, tooLateText_;
};

}  // namespace Wt
