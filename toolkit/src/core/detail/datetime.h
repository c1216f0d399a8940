// Calendar arithmetic and the format language shared by WDate, WTime and WDateTime.
#pragma once

#include <string>
#include <string_view>

namespace Wt::detail {

/// Days from 1970-01-01 to the given proleptic Gregorian date (any year, month 1..12).
long long daysFromCivil(long long year, int month, int day) noexcept;

/// The proleptic Gregorian date that lies days after 1970-01-01.
void civilFromDays(long long days, long long& year, int& month, int& day) noexcept;

/// Day of week of days after 1970-01-01: 1 = Monday .. 7 = Sunday.
int weekdayFromDays(long long days) noexcept;

/// Floor division and its non-negative remainder.
long long floorDiv(long long a, long long b) noexcept;
/// Floor division and its non-negative remainder.
long long floorMod(long long a, long long b) noexcept;

/// English day name (weekday 1 = Monday .. 7), abbreviated or in full; "" out of range.
const char* dayName(int weekday, bool full) noexcept;
/// English month name (1..12), abbreviated or in full; "" out of range.
const char* monthName(int month, bool full) noexcept;

/// Which letters of the format language a format string may use.
enum FormatParts : int { DateParts = 1, TimeParts = 2, DateTimeParts = 3 };

/// The fields a format reads or writes; a parse leaves fields its format lacks as they are.
struct DateTimeFields {
  int year = 1900, month = 1, day = 1;
  int hour = 0, minute = 0, second = 0, msec = 0;
};

/// Writes the fields in the given format (letters outside parts are copied as they are).
std::string formatDateTime(std::string_view format, int parts, const DateTimeFields& fields);

/// Reads all of text in the given format into fields; false if text does not match it.
/// Field values are not range checked, except that a 12-hour clock hour outside 1..12 is
/// returned as hour -1.
bool parseDateTime(std::string_view text, std::string_view format, int parts,
                   DateTimeFields& fields);

/// An ECMAScript regular expression that matches what parseDateTime() accepts in format,
/// with one capture group per field read; fields gets one letter per group, in order:
/// y (4-digit year), Y (2-digit year), M (month number), N (month name, 1-based index into
/// names), d (day), D (day name, not read), h (12-hour clock hour), H (hour), m, s, z, and
/// a (am or pm). Month names match as monthName() writes them, without regard to case.
///
/// Runs of digits are matched as parseDateTime() reads them, greedily and without backing
/// off: (?=(\d{1,2}))\1 is an atomic group.
std::string formatRegExp(std::string_view format, int parts, std::string& fields);

}  // namespace Wt::detail
