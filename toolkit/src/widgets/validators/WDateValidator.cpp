/*
 * Checks that a text parses as a date in a configurable format and falls inside optional bottom
 * and top dates, on the server in validate() and in the browser through the script
 * javaScriptValidate() builds from the same format, bounds and messages. An invalid WDate means
 * "no bound" at that end: validate() skips it and dateKey() turns it into an empty key. Bound and
 * format setters repaint only when the value changes, while text setters always repaint, so the
 * browser's copy of the check is rebuilt.
 */
#include <Wt/WDateValidator.h>

#include "core/detail/datetime.h"
#include "core/detail/number.h"
#include "widgets/validators/ValidatorText.h"

namespace Wt {

namespace {

// The ordering key the browser's check compares (see validators::dateTimeJavaScript()).
std::string dateKey(const WDate& date) {
  // An empty key tells the browser script that this end of the range has no bound.
  if (!date.isValid()) return {};
  // Digits ordered year, month, day compare as the dates do: year 12, month 3, day 7 gives 120307,
  // which is below year 12, month 10, day 1 at 121001.
  return detail::formatInt(date.year() * 10000 + date.month() * 100 + date.day());
}

WString rangeMessage(const WString& custom, const WDate& bottom, const WDate& top,
                     const WString& format, bool early) {
  const std::string b = bottom.toString(format).toUTF8();
  const std::string t = top.toString(format).toUTF8();
  // A custom text gets {1} as the formatted bottom and {2} as the formatted top, whichever of the
  // two messages it is.
  if (!custom.empty()) return validators::message(custom, "", b, t);
  if (bottom.isValid() && top.isValid())
    return validators::message({}, "The date must be between {1} and {2}", b, t);
  // From validate() this branch is reached only with a bottom and no top, so the message names the
  // bottom alone.
  if (early) return validators::message({}, "The date must be after {1}", b);
  return validators::message({}, "The date must be before {2}", b, t);
}

}  // namespace

WDateValidator::WDateValidator() : format_("yyyy-MM-dd") {}

WDateValidator::WDateValidator(const WDate& bottom, const WDate& top)
    : format_("yyyy-MM-dd"), bottom_(bottom), top_(top) {}

WDateValidator::WDateValidator(const WString& format) : format_(format) {}

WDateValidator::WDateValidator(const WString& format, const WDate& bottom, const WDate& top)
    : format_(format), bottom_(bottom), top_(top) {}

void WDateValidator::setFormat(const WString& format) {
  if (format == format_) return;
  format_ = format;
  repaint();
}

void WDateValidator::setBottom(const WDate& bottom) {
  if (bottom == bottom_) return;
  bottom_ = bottom;
  repaint();
}

void WDateValidator::setTop(const WDate& top) {
  if (top == top_) return;
  top_ = top;
  repaint();
}

void WDateValidator::setInvalidNotADateText(const WString& text) {
  notADateText_ = text;
  repaint();
}

WString WDateValidator::invalidNotADateText() const {
  return validators::message(notADateText_, "Must be a date in the format '{1}'", format_.toUTF8());
}

void WDateValidator::setInvalidTooEarlyText(const WString& text) {
  tooEarlyText_ = text;
  repaint();
}

WString WDateValidator::invalidTooEarlyText() const {
  return rangeMessage(tooEarlyText_, bottom_, top_, format_, true);
}

void WDateValidator::setInvalidTooLateText(const WString& text) {
  tooLateText_ = text;
  repaint();
}

WString WDateValidator::invalidTooLateText() const {
  return rangeMessage(tooLateText_, bottom_, top_, format_, false);
}

WValidator::Result WDateValidator::validate(const WString& input) const {
  if (input.empty()) return WValidator::validate(input);
  // A text that does not fit format_ yields an invalid WDate and is reported as not a date before
  // any range check runs.
  const WDate date = WDate::fromString(input, format_);
  if (!date.isValid()) return Result(ValidationState::Invalid, invalidNotADateText());
  if (bottom_.isValid() && date < bottom_)
    return Result(ValidationState::Invalid, invalidTooEarlyText());
  if (top_.isValid() && date > top_) return Result(ValidationState::Invalid, invalidTooLateText());
  return Result(ValidationState::Valid);
}

std::string WDateValidator::javaScriptValidate() const {
  std::string fields;
  // The fields argument receives the order of the format's parts, so the browser can read year,
  // month and day out of the pattern's groups.
  const std::string pattern = detail::formatRegExp(format_.toUTF8(), detail::DateParts, fields);
  return validators::dateTimeJavaScript(blankJavaScript(), true, pattern, fields,
                                        invalidNotADateText(), dateKey(bottom_),
                                        invalidTooEarlyText(), dateKey(top_), invalidTooLateText());
}

}  // namespace Wt
