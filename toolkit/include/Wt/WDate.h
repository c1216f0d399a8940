#pragma once

#include <Wt/WString.h>

namespace Wt {

/// A date on the proleptic Gregorian calendar, for years -9999 to 9999 (year 0 included).
///
/// A default-constructed date is null; a date given fields that name no existing day is
/// invalid but not null, and still reports the fields it was given.
class WDate {
 public:
  /// Creates a null date.
  WDate();

  /// Creates a date from its fields (month 1..12, day 1..31); invalid if no such date exists.
  WDate(int year, int month, int day);

  /// Sets the fields; the date becomes non-null, and invalid if no such date exists.
  void setDate(int year, int month, int day);

  /// Whether the date was never set.
  bool isNull() const;
  /// Whether the date exists and lies within the supported years.
  bool isValid() const;

  /// Returns the year (the stored field, also for an invalid date).
  int year() const;
  /// Returns the month (the stored field, also for an invalid date).
  int month() const;
  /// Returns the day of the month (the stored field, also for an invalid date).
  int day() const;

  /// Returns the day of the week, 1 = Monday .. 7 = Sunday; 0 for an invalid date.
  int dayOfWeek() const;

  /// Adds days; an invalid date is returned unchanged, a result out of range is invalid.
  WDate addDays(int ndays) const;
  /// Adds months, the day clamped to the end of the resulting month; an invalid date is returned
  /// unchanged.
  WDate addMonths(int nmonths) const;
  /// Adds years, Feb 29 becoming Feb 28 in a common year; an invalid date is returned unchanged.
  WDate addYears(int nyears) const;

  /// Returns the number of days from this date to date (0 if either is invalid).
  int daysTo(const WDate& date) const;

  /// Returns the Julian Day Number (2440588 for 1970-01-01); 0 for an invalid date.
  int toJulianDay() const;
  /// Returns the date of a Julian Day Number (invalid if out of range).
  static WDate fromJulianDay(int jd);

  /// Whether year is a leap year.
  static bool isLeapYear(int year);
  /// Returns the number of days of a month (0 for a month outside 1..12).
  static int daysInMonth(int year, int month);
  /// Returns the number of days of a year.
  static int daysInYear(int year);

  /// Returns the server's current local date.
  static WDate currentServerDate();
  /// Returns the user's current date; without a session, the server's current local date.
  static WDate currentDate();

  /// Returns the English abbreviated day name ("Mon") of weekday 1..7; empty otherwise.
  static WString shortDayName(int weekday);
  /// Returns the English day name ("Monday") of weekday 1..7; empty otherwise.
  static WString longDayName(int weekday);
  /// Returns the English abbreviated month name ("Jan") of month 1..12; empty otherwise.
  static WString shortMonthName(int month);
  /// Returns the English month name ("January") of month 1..12; empty otherwise.
  static WString longMonthName(int month);

  /// Formats the date in the default format; empty for an invalid date.
  WString toString() const;

  /// Formats the date; empty for an invalid date.
  ///
  /// Letters: d (day, 1-31), dd (01-31), ddd (Mon), dddd (Monday), M (month, 1-12), MM (01-12),
  /// MMM (Jan), MMMM (January), yy (year, 00-99), yyyy (year, at least 4 digits). Text between
  /// single quotes is copied as it is, '' is a single quote; other characters are copied.
  WString toString(const WString& format) const;

  /// Parses a date in the default format.
  static WDate fromString(const WString& s);

  /// Parses a date in the given format (see toString()); never throws.
  ///
  /// Text that does not match the format gives a null date; text that matches but names no
  /// existing day gives an invalid date with the fields read. Fields the format lacks are taken
  /// from 1900-01-01. yy reads 69-99 as 19xx and 00-68 as 20xx; a day name is read but not
  /// checked against the date.
  static WDate fromString(const WString& s, const WString& format);

  /// Returns the default format, "ddd MMM d yyyy".
  static WString defaultFormat();

  /// Same date (null equals null; invalid dates compare their fields).
  bool operator==(const WDate& other) const;
  /// Different date.
  bool operator!=(const WDate& other) const;
  /// Earlier date; a null date is earlier than any other.
  bool operator<(const WDate& other) const;
  /// Earlier or same date.
  bool operator<=(const WDate& other) const;
  /// Later date.
  bool operator>(const WDate& other) const;
  /// Later or same date.
  bool operator>=(const WDate& other) const;

 private:
  int year_ = 0, month_ = 0, day_ = 0;
  bool null_ = true;
  bool valid_ = false;
};

}  // namespace Wt
