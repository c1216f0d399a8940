#include <Wt/WDateTime.h>

#include <algorithm>
#include <limits>
#include <tuple>

#include "core/detail/datetime.h"

namespace Wt {

namespace {

constexpr long long kMSecsPerDay = 24LL * 60 * 60 * 1000;
constexpr long long kUnixEpochJulianDay = 2440588;

// Adds without overflowing: sums beyond long long are pinned to its limits, which lie far
// outside the supported years and so still give an invalid datetime.
long long pinnedAdd(long long a, long long b) {
  long long sum;
  if (__builtin_add_overflow(a, b, &sum))
    return b > 0 ? std::numeric_limits<long long>::max() : std::numeric_limits<long long>::min();
  return sum;
}

long long pinnedMSecs(long long seconds) {
  long long ms;
  if (__builtin_mul_overflow(seconds, 1000LL, &ms))
    return seconds > 0 ? std::numeric_limits<long long>::max()
                       : std::numeric_limits<long long>::min();
  return ms;
}

}  // namespace

WDateTime::WDateTime() = default;

WDateTime::WDateTime(const WDate& date, const WTime& time) : date_(date), time_(time) {}

WDateTime::WDateTime(const std::chrono::system_clock::time_point& timePoint) {
  setTimePoint(timePoint);
}

bool WDateTime::isNull() const { return date_.isNull() && time_.isNull(); }
bool WDateTime::isValid() const { return date_.isValid() && time_.isValid(); }

WDate WDateTime::date() const { return date_; }
WTime WDateTime::time() const { return time_; }
void WDateTime::setDate(const WDate& date) { date_ = date; }
void WDateTime::setTime(const WTime& time) { time_ = time; }

void WDateTime::setTime_t(std::time_t seconds) { *this = fromTime_t(seconds); }

void WDateTime::setTimePoint(const std::chrono::system_clock::time_point& timePoint) {
  *this = fromTimePoint(timePoint);
}

long long WDateTime::msecsSinceEpoch() const {
  const long long days = detail::daysFromCivil(date_.year(), date_.month(), date_.day());
  const long long ms =
      ((time_.hour() * 60LL + time_.minute()) * 60 + time_.second()) * 1000 + time_.msec();
  return days * kMSecsPerDay + ms;
}

WDateTime WDateTime::fromMSecsSinceEpoch(long long ms) {
  // Days beyond +-2^30 are far outside the supported years; pinning them keeps int arithmetic safe.
  const long long days = std::clamp(detail::floorDiv(ms, kMSecsPerDay), -(1LL << 30), 1LL << 30);
  const WDate date = WDate::fromJulianDay(static_cast<int>(days + kUnixEpochJulianDay));
  const auto msOfDay = static_cast<int>(detail::floorMod(ms, kMSecsPerDay));
  return WDateTime(date, WTime(0, 0).addMSecs(msOfDay));
}

WDateTime WDateTime::addMSecs(long long ms) const {
  if (!isValid()) return *this;
  return fromMSecsSinceEpoch(pinnedAdd(msecsSinceEpoch(), ms));
}

WDateTime WDateTime::addSecs(long long s) const {
  if (!isValid()) return *this;
  return fromMSecsSinceEpoch(pinnedAdd(msecsSinceEpoch(), pinnedMSecs(s)));
}

WDateTime WDateTime::addDays(int ndays) const {
  return isValid() ? WDateTime(date_.addDays(ndays), time_) : *this;
}

WDateTime WDateTime::addMonths(int nmonths) const {
  return isValid() ? WDateTime(date_.addMonths(nmonths), time_) : *this;
}

WDateTime WDateTime::addYears(int nyears) const {
  return isValid() ? WDateTime(date_.addYears(nyears), time_) : *this;
}

long long WDateTime::secsTo(const WDateTime& other) const {
  if (!isValid() || !other.isValid()) return 0;
  return (other.msecsSinceEpoch() - msecsSinceEpoch()) / 1000;
}

int WDateTime::daysTo(const WDateTime& other) const {
  if (!isValid() || !other.isValid()) return 0;
  return date_.daysTo(other.date_);
}

std::time_t WDateTime::toTime_t() const {
  if (!isValid()) return 0;
  return static_cast<std::time_t>(detail::floorDiv(msecsSinceEpoch(), 1000));
}

WDateTime WDateTime::fromTime_t(std::time_t seconds) {
  return fromMSecsSinceEpoch(pinnedMSecs(static_cast<long long>(seconds)));
}

std::chrono::system_clock::time_point WDateTime::toTimePoint() const {
  using namespace std::chrono;
  if (!isValid()) return system_clock::time_point();
  // The clock may count in units too fine to reach years far from 1970 (nanoseconds reach
  // about 1677 to 2262): pin to its range.
  constexpr long long lowest = duration_cast<milliseconds>(system_clock::duration::min()).count();
  constexpr long long highest = duration_cast<milliseconds>(system_clock::duration::max()).count();
  const long long ms = std::clamp(msecsSinceEpoch(), lowest, highest);
  return system_clock::time_point(duration_cast<system_clock::duration>(milliseconds(ms)));
}

WDateTime WDateTime::fromTimePoint(const std::chrono::system_clock::time_point& timePoint) {
  using namespace std::chrono;
  return fromMSecsSinceEpoch(floor<milliseconds>(timePoint.time_since_epoch()).count());
}

WDateTime WDateTime::currentDateTime() { return fromTimePoint(std::chrono::system_clock::now()); }

WString WDateTime::toString() const { return toString(defaultFormat()); }

WString WDateTime::toString(const WString& format) const {
  if (!isValid()) return WString();
  detail::DateTimeFields fields;
  fields.year = date_.year();
  fields.month = date_.month();
  fields.day = date_.day();
  fields.hour = time_.hour();
  fields.minute = time_.minute();
  fields.second = time_.second();
  fields.msec = time_.msec();
  return WString(detail::formatDateTime(format.toUTF8(), detail::DateTimeParts, fields));
}

WDateTime WDateTime::fromString(const WString& s) { return fromString(s, defaultFormat()); }

WDateTime WDateTime::fromString(const WString& s, const WString& format) {
  detail::DateTimeFields f;
  if (!detail::parseDateTime(s.toUTF8(), format.toUTF8(), detail::DateTimeParts, f))
    return WDateTime();
  return WDateTime(WDate(f.year, f.month, f.day), WTime(f.hour, f.minute, f.second, f.msec));
}

WString WDateTime::defaultFormat() { return WString("ddd MMM d HH:mm:ss yyyy"); }

bool WDateTime::operator==(const WDateTime& other) const {
  return std::tie(date_, time_) == std::tie(other.date_, other.time_);
}
bool WDateTime::operator!=(const WDateTime& other) const { return !(*this == other); }
bool WDateTime::operator<(const WDateTime& other) const {
  return std::tie(date_, time_) < std::tie(other.date_, other.time_);
}
bool WDateTime::operator<=(const WDateTime& other) const { return !(other < *this); }
bool WDateTime::operator>(const WDateTime& other) const { return other < *this; }
bool WDateTime::operator>=(const WDateTime& other) const { return !(*this < other); }

}  // namespace Wt
