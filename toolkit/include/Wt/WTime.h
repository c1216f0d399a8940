#pragma once

#include <Wt/WString.h>

namespace Wt {

/// A clock time of day with millisecond precision.
///
/// A default-constructed time is null; a time given out-of-range fields is invalid but not
/// null, and still reports the fields it was given.
class WTime {
 public:
  /// Creates a null time.
  WTime();

  /// Creates a time; valid iff 0 <= h < 24, 0 <= m < 60, 0 <= s < 60 and 0 <= ms < 1000.
  WTime(int h, int m, int s = 0, int ms = 0);

  /// Sets the time; returns whether it is valid.
  bool setHMS(int h, int m, int s, int ms = 0);

  /// Whether the time was never set.
  bool isNull() const;
  /// Whether the fields are in range.
  bool isValid() const;

  /// Returns the hour (0-23 when valid).
  int hour() const;
  /// Returns the minutes (0-59 when valid).
  int minute() const;
  /// Returns the seconds (0-59 when valid).
  int second() const;
  /// Returns the milliseconds (0-999 when valid).
  int msec() const;

  /// Adds seconds, wrapping around midnight; an invalid time is returned unchanged.
  WTime addSecs(int s) const;
  /// Adds milliseconds, wrapping around midnight; an invalid time is returned unchanged.
  WTime addMSecs(int ms) const;

  /// Returns the seconds from this time to t (truncated toward zero; 0 if either is invalid).
  int secsTo(const WTime& t) const;
  /// Returns the milliseconds from this time to t (0 if either is invalid).
  int msecsTo(const WTime& t) const;

  /// Formats the time in the default format; empty for an invalid time.
  WString toString() const;

  /// Formats the time; empty for an invalid time.
  ///
  /// Letters: h (hour, 0-23, or 1-12 when the format has AP or ap), hh (two digits), H (hour,
  /// 0-23, always), HH (00-23), m (minutes, 0-59), mm (00-59), s (seconds), ss, z (milliseconds,
  /// 0-999), zzz (000-999), AP (AM/PM), ap (am/pm). Text between single quotes is copied as it
  /// is, '' is a single quote; other characters are copied.
  WString toString(const WString& format) const;

  /// Parses a time in the default format.
  static WTime fromString(const WString& s);

  /// Parses a time in the given format (see toString()); never throws.
  ///
  /// Text that does not match the format gives a null time; text that matches with fields out of
  /// range gives an invalid time. Fields the format lacks are 0; AM/PM is read case-insensitively.
  static WTime fromString(const WString& s, const WString& format);

  /// Returns the default format, "HH:mm:ss".
  static WString defaultFormat();

  /// Returns the server's current local time.
  static WTime currentServerTime();
  /// Returns the user's current time; without a session, the server's current local time.
  static WTime currentTime();

  /// Same time (null equals null; invalid times compare their fields).
  bool operator==(const WTime& other) const;
  /// Different time.
  bool operator!=(const WTime& other) const;
  /// Earlier time; a null time is earlier than any other.
  bool operator<(const WTime& other) const;
  /// Earlier or same time.
  bool operator<=(const WTime& other) const;
  /// Later time.
  bool operator>(const WTime& other) const;
  /// Later or same time.
  bool operator>=(const WTime& other) const;

 private:
  int hour_ = 0, minute_ = 0, second_ = 0, msec_ = 0;
  bool null_ = true;
  bool valid_ = false;

  int msecsOfDay() const;
  static WTime fromMSecsOfDay(long long ms);
};

}  // namespace Wt
