#include <Wt/WTimeValidator.h>

#include "core/detail/datetime.h"
#include "core/detail/number.h"
#include "widgets/validators/ValidatorText.h"

namespace Wt {

namespace {

// The ordering key the browser's check compares (see validators::dateTimeJavaScript()).
std::string timeKey(const WTime& time) {
  if (!time.isValid()) return {};
  return detail::formatInt(((time.hour() * 60 + time.minute()) * 60 + time.second()) * 1000 +
                           time.msec());
}

WString rangeMessage(const WString& custom, const WTime& bottom, const WTime& top,
                     const WString& format, bool early) {
  const std::string b = bottom.toString(format).toUTF8();
  const std::string t = top.toString(format).toUTF8();
  if (!custom.empty()) return validators::message(custom, "", b, t);
  if (bottom.isValid() && top.isValid())
    return validators::message({}, "The time must be between {1} and {2}", b, t);
  if (early) return validators::message({}, "The time must be after {1}", b);
  return validators::message({}, "The time must be before {2}", b, t);
}

std::string patternOf(const WString& format) {
  std::string fields;
  return detail::formatRegExp(format.toUTF8(), detail::TimeParts, fields);
}

}  // namespace

WTimeValidator::WTimeValidator() : WTimeValidator(WString("HH:mm:ss")) {}

WTimeValidator::WTimeValidator(const WString& format)
    : WRegExpValidator(WString::fromUTF8(patternOf(format))), format_(format) {}

WTimeValidator::WTimeValidator(const WString& format, const WTime& bottom, const WTime& top)
    : WRegExpValidator(WString::fromUTF8(patternOf(format))),
      format_(format),
      bottom_(bottom),
      top_(top) {}

void WTimeValidator::setFormat(const WString& format) {
  if (format == format_) return;
  setRegExp(WString::fromUTF8(patternOf(format)));
  format_ = format;
  repaint();
}

void WTimeValidator::setBottom(const WTime& bottom) {
  if (bottom == bottom_) return;
  bottom_ = bottom;
  repaint();
}

void WTimeValidator::setTop(const WTime& top) {
  if (top == top_) return;
  top_ = top;
  repaint();
}

void WTimeValidator::setInvalidNotATimeText(const WString& text) {
  notATimeText_ = text;
  repaint();
}

WString WTimeValidator::invalidNotATimeText() const {
  return validators::message(notATimeText_, "Must be a time in the format '{1}'", format_.toUTF8());
}

void WTimeValidator::setInvalidTooEarlyText(const WString& text) {
  tooEarlyText_ = text;
  repaint();
}

WString WTimeValidator::invalidTooEarlyText() const {
  return rangeMessage(tooEarlyText_, bottom_, top_, format_, true);
}

void WTimeValidator::setInvalidTooLateText(const WString& text) {
  tooLateText_ = text;
  repaint();
}

WString WTimeValidator::invalidTooLateText() const {
  return rangeMessage(tooLateText_, bottom_, top_, format_, false);
}

WValidator::Result WTimeValidator::validate(const WString& input) const {
  if (input.empty()) return WValidator::validate(input);
  const WTime time = WTime::fromString(input, format_);
  if (!time.isValid()) return Result(ValidationState::Invalid, invalidNotATimeText());
  if (bottom_.isValid() && time < bottom_)
    return Result(ValidationState::Invalid, invalidTooEarlyText());
  if (top_.isValid() && time > top_) return Result(ValidationState::Invalid, invalidTooLateText());
  return Result(ValidationState::Valid);
}

std::string WTimeValidator::javaScriptValidate() const {
  std::string fields;
  const std::string pattern = detail::formatRegExp(format_.toUTF8(), detail::TimeParts, fields);
  return validators::dateTimeJavaScript(blankJavaScript(), false, pattern, fields,
                                        invalidNotATimeText(), timeKey(bottom_),
                                        invalidTooEarlyText(), timeKey(top_), invalidTooLateText());
}

}  // namespace Wt
