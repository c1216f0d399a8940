#include <Wt/WTime.h>

#include <chrono>
#include <ctime>
#include <tuple>

#include "core/detail/datetime.h"

namespace Wt {

namespace {

constexpr long long kMSecsPerDay = 24LL * 60 * 60 * 1000;

auto key(const WTime& t) {
  return std::make_tuple(!t.isNull(), t.hour(), t.minute(), t.second(), t.msec());
}

}  // namespace

WTime::WTime() = default;

WTime::WTime(int h, int m, int s, int ms) { setHMS(h, m, s, ms); }

bool WTime::setHMS(int h, int m, int s, int ms) {
  hour_ = h;
  minute_ = m;
  second_ = s;
  msec_ = ms;
  null_ = false;
  valid_ = h >= 0 && h < 24 && m >= 0 && m < 60 && s >= 0 && s < 60 && ms >= 0 && ms < 1000;
  return valid_;
}

bool WTime::isNull() const { return null_; }
bool WTime::isValid() const { return valid_; }
int WTime::hour() const { return hour_; }
int WTime::minute() const { return minute_; }
int WTime::second() const { return second_; }
int WTime::msec() const { return msec_; }

int WTime::msecsOfDay() const { return ((hour_ * 60 + minute_) * 60 + second_) * 1000 + msec_; }

WTime WTime::fromMSecsOfDay(long long ms) {
  ms = detail::floorMod(ms, kMSecsPerDay);
  const int msec = static_cast<int>(ms % 1000);
  const int secs = static_cast<int>(ms / 1000);
  return WTime(secs / 3600, secs / 60 % 60, secs % 60, msec);
}

WTime WTime::addSecs(int s) const {
  if (!valid_) return *this;
  return fromMSecsOfDay(msecsOfDay() + s * 1000LL);
}

WTime WTime::addMSecs(int ms) const {
  if (!valid_) return *this;
  return fromMSecsOfDay(static_cast<long long>(msecsOfDay()) + ms);
}

int WTime::secsTo(const WTime& t) const { return msecsTo(t) / 1000; }

int WTime::msecsTo(const WTime& t) const {
  if (!valid_ || !t.valid_) return 0;
  return t.msecsOfDay() - msecsOfDay();
}

WString WTime::toString() const { return toString(defaultFormat()); }

WString WTime::toString(const WString& format) const {
  if (!valid_) return WString();
  detail::DateTimeFields fields;
  fields.hour = hour_;
  fields.minute = minute_;
  fields.second = second_;
  fields.msec = msec_;
  return WString(detail::formatDateTime(format.toUTF8(), detail::TimeParts, fields));
}

WTime WTime::fromString(const WString& s) { return fromString(s, defaultFormat()); }

WTime WTime::fromString(const WString& s, const WString& format) {
  detail::DateTimeFields fields;
  if (!detail::parseDateTime(s.toUTF8(), format.toUTF8(), detail::TimeParts, fields))
    return WTime();
  return WTime(fields.hour, fields.minute, fields.second, fields.msec);
}

WString WTime::defaultFormat() { return WString("HH:mm:ss"); }

WTime WTime::currentServerTime() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch());
  std::tm local{};
  localtime_r(&seconds, &local);
  // A leap second (tm_sec 60) is shown as the last second of its minute.
  return WTime(local.tm_hour, local.tm_min, local.tm_sec > 59 ? 59 : local.tm_sec,
               static_cast<int>(detail::floorMod(ms.count(), 1000)));
}

WTime WTime::currentTime() { return currentServerTime(); }

bool WTime::operator==(const WTime& other) const { return key(*this) == key(other); }
bool WTime::operator!=(const WTime& other) const { return key(*this) != key(other); }
bool WTime::operator<(const WTime& other) const { return key(*this) < key(other); }
bool WTime::operator<=(const WTime& other) const { return key(*this) <= key(other); }
bool WTime::operator>(const WTime& other) const { return key(*this) > key(other); }
bool WTime::operator>=(const WTime& other) const { return key(*this) >= key(other); }

}  // namespace Wt
