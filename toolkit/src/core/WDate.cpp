#include <Wt/WDate.h>

#include <algorithm>
#include <ctime>
#include <tuple>

#include "core/detail/datetime.h"

namespace Wt {

namespace {

constexpr int kMinYear = -9999;
constexpr int kMaxYear = 9999;
constexpr long long kUnixEpochJulianDay = 2440588;

// Years beyond the supported range are pinned just outside it, where they stay invalid
// without overflowing int.
int pinYear(long long year) {
  return static_cast<int>(std::clamp<long long>(year, kMinYear - 1, kMaxYear + 1));
}

WDate fromDays(long long days) {
  static const long long first = detail::daysFromCivil(kMinYear, 1, 1);
  static const long long last = detail::daysFromCivil(kMaxYear, 12, 31);
  days = std::clamp(days, first - 1, last + 1);
  long long year;
  int month, day;
  detail::civilFromDays(days, year, month, day);
  return WDate(static_cast<int>(year), month, day);
}

long long daysOf(const WDate& d) { return detail::daysFromCivil(d.year(), d.month(), d.day()); }

auto key(const WDate& d) { return std::make_tuple(!d.isNull(), d.year(), d.month(), d.day()); }

}  // namespace

WDate::WDate() = default;

WDate::WDate(int year, int month, int day) { setDate(year, month, day); }

void WDate::setDate(int year, int month, int day) {
  year_ = year;
  month_ = month;
  day_ = day;
  null_ = false;
  valid_ = year >= kMinYear && year <= kMaxYear && month >= 1 && month <= 12 && day >= 1 &&
           day <= daysInMonth(year, month);
}

bool WDate::isNull() const { return null_; }
bool WDate::isValid() const { return valid_; }
int WDate::year() const { return year_; }
int WDate::month() const { return month_; }
int WDate::day() const { return day_; }

int WDate::dayOfWeek() const { return valid_ ? detail::weekdayFromDays(daysOf(*this)) : 0; }

WDate WDate::addDays(int ndays) const {
  if (!valid_) return *this;
  return fromDays(daysOf(*this) + ndays);
}

WDate WDate::addMonths(int nmonths) const {
  if (!valid_) return *this;
  const long long months = year_ * 12LL + (month_ - 1) + nmonths;
  const int year = pinYear(detail::floorDiv(months, 12));
  const int month = static_cast<int>(detail::floorMod(months, 12)) + 1;
  return WDate(year, month, std::min(day_, daysInMonth(year, month)));
}

WDate WDate::addYears(int nyears) const {
  if (!valid_) return *this;
  const int year = pinYear(static_cast<long long>(year_) + nyears);
  return WDate(year, month_, std::min(day_, daysInMonth(year, month_)));
}

int WDate::daysTo(const WDate& date) const {
  if (!valid_ || !date.valid_) return 0;
  return static_cast<int>(daysOf(date) - daysOf(*this));
}

int WDate::toJulianDay() const {
  return valid_ ? static_cast<int>(daysOf(*this) + kUnixEpochJulianDay) : 0;
}

WDate WDate::fromJulianDay(int jd) { return fromDays(jd - kUnixEpochJulianDay); }

bool WDate::isLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int WDate::daysInMonth(int year, int month) {
  static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && isLeapYear(year) ? 29 : days[month - 1];
}

int WDate::daysInYear(int year) { return isLeapYear(year) ? 366 : 365; }

WDate WDate::currentServerDate() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return WDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

WDate WDate::currentDate() { return currentServerDate(); }

WString WDate::shortDayName(int weekday) { return WString(detail::dayName(weekday, false)); }
WString WDate::longDayName(int weekday) { return WString(detail::dayName(weekday, true)); }
WString WDate::shortMonthName(int month) { return WString(detail::monthName(month, false)); }
WString WDate::longMonthName(int month) { return WString(detail::monthName(month, true)); }

WString WDate::toString() const { return toString(defaultFormat()); }

WString WDate::toString(const WString& format) const {
  if (!valid_) return WString();
  detail::DateTimeFields fields;
  fields.year = year_;
  fields.month = month_;
  fields.day = day_;
  return WString(detail::formatDateTime(format.toUTF8(), detail::DateParts, fields));
}

WDate WDate::fromString(const WString& s) { return fromString(s, defaultFormat()); }

WDate WDate::fromString(const WString& s, const WString& format) {
  detail::DateTimeFields fields;
  if (!detail::parseDateTime(s.toUTF8(), format.toUTF8(), detail::DateParts, fields))
    return WDate();
  return WDate(fields.year, fields.month, fields.day);
}

WString WDate::defaultFormat() { return WString("ddd MMM d yyyy"); }

bool WDate::operator==(const WDate& other) const { return key(*this) == key(other); }
bool WDate::operator!=(const WDate& other) const { return key(*this) != key(other); }
bool WDate::operator<(const WDate& other) const { return key(*this) < key(other); }
bool WDate::operator<=(const WDate& other) const { return key(*this) <= key(other); }
bool WDate::operator>(const WDate& other) const { return key(*this) > key(other); }
bool WDate::operator>=(const WDate& other) const { return key(*this) >= key(other); }

}  // namespace Wt
