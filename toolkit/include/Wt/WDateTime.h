#pragma once

#include <Wt/WDate.h>
#include <Wt/WString.h>
#include <Wt/WTime.h>

#include <chrono>
#include <ctime>

namespace Wt {

/// A calendar date and clock time, in UTC (no time zone is attached).
class WDateTime {
 public:
  /// Creates a null datetime.
  WDateTime();

  /// Creates a datetime from a date and a time (midnight by default).
  WDateTime(const WDate& date, const WTime& time = WTime(0, 0));

  /// Creates a datetime from a time point (UTC), rounded down to milliseconds.
  explicit WDateTime(const std::chrono::system_clock::time_point& timePoint);

  /// Whether both date and time are null.
  bool isNull() const;
  /// Whether both date and time are valid.
  bool isValid() const;

  /// Returns the date part.
  WDate date() const;
  /// Returns the time part.
  WTime time() const;
  /// Sets the date part.
  void setDate(const WDate& date);
  /// Sets the time part.
  void setTime(const WTime& time);
  /// Sets the datetime from seconds since the Unix epoch.
  void setTime_t(std::time_t seconds);
  /// Sets the datetime from a time point (UTC).
  void setTimePoint(const std::chrono::system_clock::time_point& timePoint);

  /// Adds milliseconds; an invalid datetime is returned unchanged.
  WDateTime addMSecs(long long ms) const;
  /// Adds seconds; an invalid datetime is returned unchanged.
  WDateTime addSecs(long long s) const;
  /// Adds days to the date part; an invalid datetime is returned unchanged.
  WDateTime addDays(int ndays) const;
  /// Adds months to the date part (see WDate::addMonths()).
  WDateTime addMonths(int nmonths) const;
  /// Adds years to the date part (see WDate::addYears()).
  WDateTime addYears(int nyears) const;

  /// Returns the seconds from this datetime to other (truncated toward zero; 0 if either is
  /// invalid).
  long long secsTo(const WDateTime& other) const;
  /// Returns the calendar days from this date to other's date (0 if either is invalid).
  int daysTo(const WDateTime& other) const;

  /// Returns the seconds since the Unix epoch (rounded down); 0 for an invalid datetime.
  std::time_t toTime_t() const;
  /// Returns the datetime of seconds since the Unix epoch.
  static WDateTime fromTime_t(std::time_t seconds);

  /// Returns the time point (the epoch for an invalid datetime; pinned to the clock's range).
  std::chrono::system_clock::time_point toTimePoint() const;
  /// Returns the datetime of a time point.
  static WDateTime fromTimePoint(const std::chrono::system_clock::time_point& timePoint);

  /// Returns the current UTC datetime.
  static WDateTime currentDateTime();

  /// Formats in the default format; empty for an invalid datetime.
  WString toString() const;
  /// Formats with the date letters of WDate::toString() and the time letters of WTime::toString().
  WString toString(const WString& format) const;

  /// Parses a datetime in the default format.
  static WDateTime fromString(const WString& s);
  /// Parses a datetime in the given format; a null datetime if the text does not match it.
  static WDateTime fromString(const WString& s, const WString& format);

  /// Returns the default format, "ddd MMM d HH:mm:ss yyyy".
  static WString defaultFormat();

  /// Same date and time.
  bool operator==(const WDateTime& other) const;
  /// Different date or time.
  bool operator!=(const WDateTime& other) const;
  /// Earlier (by date, then time).
  bool operator<(const WDateTime& other) const;
  /// Earlier or same.
  bool operator<=(const WDateTime& other) const;
  /// Later.
  bool operator>(const WDateTime& other) const;
  /// Later or same.
  bool operator>=(const WDateTime& other) const;

 private:
  WDate date_;
  WTime time_;

  long long msecsSinceEpoch() const;
  static WDateTime fromMSecsSinceEpoch(long long ms);
};

}  // namespace Wt
