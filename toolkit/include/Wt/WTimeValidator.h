// Wt::WTimeValidator: time input in a format, within a range.
#pragma once

#include <Wt/WRegExpValidator.h>
#include <Wt/WTime.h>

namespace Wt {

/// Validates a time written in a format (WTime::toString()'s letters), between bottom and
/// top (a null bound is no bound). Its regular expression is made from the format.
class WTimeValidator : public WRegExpValidator {
 public:
  /// Accepts any time in the format "HH:mm:ss".
  WTimeValidator();
  /// Accepts any time in format.
  explicit WTimeValidator(const WString& format);
  /// Accepts times from bottom to top in format.
  WTimeValidator(const WString& format, const WTime& bottom, const WTime& top);

  /// Sets the format times are written in.
  void setFormat(const WString& format);
  /// Returns the format times are written in.
  WString format() const override { return format_; }

  /// Sets the earliest time accepted (null for none).
  void setBottom(const WTime& bottom);
  /// Returns the earliest time accepted.
  const WTime& bottom() const { return bottom_; }
  /// Sets the latest time accepted (null for none).
  void setTop(const WTime& top);
  /// Returns the latest time accepted.
  const WTime& top() const { return top_; }

  /// Sets the message for input that is no time in the format ({1} is the format).
  void setInvalidNotATimeText(const WString& text);
  /// Returns the message for input that is no time in the format.
  WString invalidNotATimeText() const;
  /// Sets the message for a time before bottom ({1} is bottom, {2} top).
  void setInvalidTooEarlyText(const WString& text);
  /// Returns the message for a time before bottom.
  WString invalidTooEarlyText() const;
  /// Sets the message for a time after top ({1} is bottom, {2} top).
  void setInvalidTooLateText(const WString& text);
  /// Returns the message for a time after top.
  WString invalidTooLateText() const;

  /// Parses input in the format, then checks the range.
  Result validate(const WString& input) const override;
  std::string javaScriptValidate() const override;

 private:
  WString format_;
  WTime bottom_, top_;
  WString notATimeText_, tooEarlyText_, tooLateText_;
};

}  // namespace Wt
