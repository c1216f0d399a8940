/*
 * Checks the calendar date, time-of-day and combined date-time types through tables of rows, where
 * each row gives a value with its expected null and valid flags, arithmetic result, formatted text
 * or parse result. A loop runs every row and attaches the row's label to any failure. Rows of
 * different types share one std::variant column, and std::visit runs the same generic lambda on
 * whichever type a row holds, so the three types must expose the same member names. Date results
 * are compared through iso(), so an invalid result must match in its raw fields as well as its
 * state. The last tests cover wrap-around, epoch and clock conversion, and the current time.
 */
#include <Wt/WDate.h>
#include <Wt/WDateTime.h>
#include <Wt/WTime.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <variant>
#include <vector>

using Wt::WDate;
using Wt::WDateTime;
using Wt::WTime;

namespace {

// Renders year-month-day from the raw fields without zero padding, then appends " null" or "
// invalid". For example WDate(2023, 2, 30) gives "2023-2-30 invalid" and WDate(2024, 1, 1) gives
// "2024-1-1", so comparing these strings checks both the fields and the state in one assertion.
std::string iso(const WDate& d) {
  return std::to_string(d.year()) + "-" + std::to_string(d.month()) + "-" +
         std::to_string(d.day()) +
         (d.isNull()    ? " null"
          : d.isValid() ? ""
                        : " invalid");
}

TEST(DateTime, Validity) {
  struct Row {
    const char* row;
    // One column holds any of the three types so that dates, times and date-times share a single
    // table.
    std::variant<WDate, WTime, WDateTime> value;
    bool null;
    bool valid;
  };
  // The rows pin the leap-year rule (every 4th year, except centuries not divisible by 400,
  // carried back to year 0), the month and day bounds, and the supported years -9999 to 9999. A
  // date-time built from a null date and a null time is null, and one with either part invalid is
  // invalid.
  const std::vector<Row> rows = {
      {"null date", WDate(), true, false},
      {"Feb 29 in a leap year", WDate(2024, 2, 29), false, true},
      {"Feb 29 in a common year", WDate(2023, 2, 29), false, false},
      {"Feb 29 1900 (century, not leap)", WDate(1900, 2, 29), false, false},
      {"Feb 29 2000 (400-year, leap)", WDate(2000, 2, 29), false, true},
      {"Feb 29 of year 0 (leap, proleptic)", WDate(0, 2, 29), false, true},
      {"month 0", WDate(2023, 0, 1), false, false},
      {"month 13", WDate(2023, 13, 1), false, false},
      {"day 0", WDate(2023, 1, 0), false, false},
      {"day 32", WDate(2023, 1, 32), false, false},
      {"Apr 31", WDate(2023, 4, 31), false, false},
      {"all fields 0 is invalid, not null", WDate(0, 0, 0), false, false},
      {"first supported day", WDate(-9999, 1, 1), false, true},
      {"last supported day", WDate(9999, 12, 31), false, true},
      {"year below range", WDate(-10000, 12, 31), false, false},
      {"year above range", WDate(10000, 1, 1), false, false},

      {"null time", WTime(), true, false},
      {"midnight", WTime(0, 0), false, true},
      {"last millisecond", WTime(23, 59, 59, 999), false, true},
      {"24:00", WTime(24, 0), false, false},
      {"minute 60", WTime(0, 60), false, false},
      {"second 60", WTime(0, 0, 60), false, false},
      {"msec 1000", WTime(0, 0, 0, 1000), false, false},
      {"negative hour", WTime(-1, 0), false, false},
      {"negative minute", WTime(0, -1), false, false},
      {"negative second", WTime(0, 0, -1), false, false},
      {"negative msec", WTime(0, 0, 0, -1), false, false},

      {"null datetime", WDateTime(), true, false},
      {"null date and null time", WDateTime(WDate(), WTime()), true, false},
      {"date alone means midnight", WDateTime(WDate(2024, 2, 29)), false, true},
      {"valid date, invalid time", WDateTime(WDate(2024, 1, 1), WTime(24, 0)), false, false},
      {"invalid date, valid time", WDateTime(WDate(2023, 2, 29), WTime(1, 0)), false, false},
  };
  for (const Row& r : rows) {
    // The generic lambda is instantiated once per alternative, so each row is checked with the
    // member functions of its own type.
    std::visit(
        [&](const auto& v) {
          EXPECT_EQ(v.isNull(), r.null) << "row: " << r.row;
          EXPECT_EQ(v.isValid(), r.valid) << "row: " << r.row;
        },
        r.value);
  }

  // An invalid value keeps the fields it was given.
  const WDate badDate(2023, 2, 30);
  // Packs the fields as one decimal number: 2023 * 10000 + 2 * 100 + 30 = 20230230, which matches
  // only if no field was changed or clamped.
  EXPECT_EQ(badDate.year() * 10000 + badDate.month() * 100 + badDate.day(), 20230230);
  // Summing the fields catches any of them being clamped into range, since the total 24 + 61 + 62
  // + 1003 would then differ.
  const WTime badTime(24, 61, 62, 1003);
  EXPECT_EQ(badTime.hour() + badTime.minute() + badTime.second() + badTime.msec(),
            24 + 61 + 62 + 1003);
  WTime t;
  // setHMS reports through its return value whether the new fields form a valid time: second 60 is
  // rejected and 59 accepted.
  EXPECT_FALSE(t.setHMS(12, 0, 60));
  EXPECT_TRUE(t.setHMS(12, 0, 59));
}

TEST(DateTime, DateArithmetic) {
  enum Op { Days, Months, Years };
  struct Row {
    const char* row;
    WDate from;
    Op op;
    int n;
    WDate expected;
  };
  // Days moves by calendar days across month, year and year-0 boundaries. Months and Years keep
  // the day when it exists, otherwise they clamp it to the month's last day; Jan 31 plus one month
  // gives Feb 29 in 2024 and Feb 28 in 2023. Null and invalid inputs come back unchanged, and
  // results past the range come back invalid, with adding INT_MAX years giving the same 10000-1-1
  // as one day past the last date.
  const std::vector<Row> rows = {
      {"day across year end", WDate(2023, 12, 31), Days, 1, WDate(2024, 1, 1)},
      {"day into leap day", WDate(2024, 2, 28), Days, 1, WDate(2024, 2, 29)},
      {"day across common February", WDate(2023, 2, 28), Days, 1, WDate(2023, 3, 1)},
      {"day back into leap day", WDate(2024, 3, 1), Days, -1, WDate(2024, 2, 29)},
      {"a leap year of days", WDate(2000, 1, 1), Days, 366, WDate(2001, 1, 1)},
      {"across year 0", WDate(1, 1, 1), Days, -1, WDate(0, 12, 31)},
      {"past the last day", WDate(9999, 12, 31), Days, 1, WDate(10000, 1, 1)},
      {"null stays null", WDate(), Days, 5, WDate()},
      {"invalid stays as is", WDate(2023, 2, 30), Days, 1, WDate(2023, 2, 30)},
      {"month clamps to leap Feb", WDate(2024, 1, 31), Months, 1, WDate(2024, 2, 29)},
      {"month clamps to common Feb", WDate(2023, 1, 31), Months, 1, WDate(2023, 2, 28)},
      {"month back clamps", WDate(2024, 3, 31), Months, -1, WDate(2024, 2, 29)},
      {"months across year end", WDate(2023, 11, 15), Months, 2, WDate(2024, 1, 15)},
      {"months back across years", WDate(2024, 1, 15), Months, -13, WDate(2022, 12, 15)},
      {"leap day plus a year", WDate(2024, 2, 29), Years, 1, WDate(2025, 2, 28)},
      {"leap day plus four years", WDate(2024, 2, 29), Years, 4, WDate(2028, 2, 29)},
      {"huge years stay invalid", WDate(2024, 1, 1), Years, 2147483647, WDate(10000, 1, 1)},
  };
  for (const Row& r : rows) {
    // Picks the operation from the row's op; each result goes through iso(), so an expected
    // invalid date must match field for field.
    const WDate got = r.op == Days     ? r.from.addDays(r.n)
                      : r.op == Months ? r.from.addMonths(r.n)
                                       : r.from.addYears(r.n);
    EXPECT_EQ(iso(got), iso(r.expected)) << "row: " << r.row;
  }
}

TEST(DateTime, JulianDaysAndWeekdays) {
  EXPECT_EQ(WDate(1970, 1, 1).toJulianDay(), 2440588);
  EXPECT_EQ(WDate(2000, 1, 1).toJulianDay(), 2451545);
  // Day 0 is a real date here, and an invalid date also reports 0, so the number alone cannot tell
  // the two apart.
  EXPECT_EQ(WDate(-4713, 11, 24).toJulianDay(), 0);
  EXPECT_EQ(WDate(2023, 2, 30).toJulianDay(), 0);
  // dayOfWeek counts from 1 on Monday, as 2024-01-01 shows, and a null date gives 0.
  EXPECT_EQ(WDate(1970, 1, 1).dayOfWeek(), 4);
  EXPECT_EQ(WDate(2024, 1, 1).dayOfWeek(), 1);
  EXPECT_EQ(WDate(2000, 1, 1).dayOfWeek(), 6);
  EXPECT_EQ(WDate().dayOfWeek(), 0);
  // daysTo is signed, target minus this, and a null target gives 0.
  EXPECT_EQ(WDate(2024, 1, 1).daysTo(WDate(2023, 1, 1)), -365);
  EXPECT_EQ(WDate(2024, 1, 1).daysTo(WDate()), 0);

  // Round trip over the whole supported range, each step checked against the calendar fields.
  const int first = WDate(-9999, 1, 1).toJulianDay();
  const int last = WDate(9999, 12, 31).toJulianDay();
  WDate previous = WDate::fromJulianDay(first);
  // The step 1 + (jd & 31) varies from 1 to 32 days with the low bits of jd, so the walk hits many
  // different day-of-month and month-end positions while visiting only part of the range.
  for (int jd = first + 1; jd <= last; jd += 1 + (jd & 31)) {
    const WDate d = WDate::fromJulianDay(jd);
    ASSERT_TRUE(d.isValid()) << "jd " << jd;
    ASSERT_EQ(d.toJulianDay(), jd) << "jd " << jd;
    // Checks daysTo against the plain difference of day numbers between consecutive samples.
    ASSERT_EQ(previous.daysTo(d), jd - previous.toJulianDay()) << "jd " << jd;
    // For 1970-01-01, 2440588 % 7 is 3, giving 4 as asserted above. The + 7 keeps the remainder
    // non-negative for the negative day numbers at the start of the range.
    ASSERT_EQ(d.dayOfWeek(), (jd % 7 + 7) % 7 + 1) << "jd " << jd;  // Julian day 0 was a Monday
    // operator< must agree with the order of the day numbers.
    ASSERT_LT(previous, d) << "jd " << jd;
    previous = d;
  }
  // Day numbers one past either end of the range convert to an invalid date.
  EXPECT_FALSE(WDate::fromJulianDay(last + 1).isValid());
  EXPECT_FALSE(WDate::fromJulianDay(first - 1).isValid());
}

TEST(DateTime, FormatAndParse) {
  struct Row {
    const char* row;
    std::variant<WDate, WTime, WDateTime> value;
    const char* format;  // nullptr: the default format
    std::string text;
  };
  const WDate date(2024, 3, 5);
  const WTime afternoon(13, 5, 9, 7);
  // Every row is formatted and then parsed back with the same format, so each format here must be
  // readable as well as writable. Letters that belong to no field of the type stay literal, as
  // hh:mm in a date format. Quoted text is copied, with '' for a single quote. h with AP or ap
  // gives a 12-hour clock, while H ignores AP. z writes msecs unpadded, and zzz pads them to three
  // digits.
  const std::vector<Row> rows = {
      {"date default", date, nullptr, "Tue Mar 5 2024"},
      {"date numeric", date, "dd/MM/yyyy", "05/03/2024"},
      {"date long names", date, "dddd d MMMM yy", "Tuesday 5 March 24"},
      {"date quoting", date, "'d' d MMM ''yy''", "d 5 Mar '24'"},
      {"date keeps time letters", date, "yyyy-MM-dd hh:mm", "2024-03-05 hh:mm"},
      {"negative year", WDate(-44, 3, 15), "yyyy-MM-dd", "-0044-03-15"},
      {"year 0", WDate(0, 1, 1), "yyyy", "0000"},
      {"time default", WTime(13, 5, 9), nullptr, "13:05:09"},
      {"time 12-hour", WTime(13, 5), "h:mm AP", "1:05 PM"},
      {"time 12-hour after midnight", WTime(0, 30), "hh:mm ap", "12:30 am"},
      {"time 12-hour noon", WTime(12, 0), "h ap", "12 pm"},
      {"time H ignores AP", WTime(13, 0), "H AP", "13 PM"},
      {"time unpadded and msecs", afternoon, "H:m:s.zzz", "13:5:9.007"},
      {"time msecs unpadded", WTime(0, 0, 9, 7), "s.z", "9.7"},
      {"datetime default", WDateTime(date, WTime(13, 5, 9)), nullptr, "Tue Mar 5 13:05:09 2024"},
      {"datetime ISO-like", WDateTime(date, afternoon), "yyyy-MM-dd'T'HH:mm:ss.zzz",
       "2024-03-05T13:05:09.007"},
  };
  for (const Row& r : rows) {
    std::visit(
        [&](const auto& v) {
          using T = std::decay_t<decltype(v)>;
          // A null format selects the type's own default overload; the date and date-time defaults
          // spell out the weekday and month names.
          const std::string text = r.format ? v.toString(r.format).toUTF8() : v.toString().toUTF8();
          EXPECT_EQ(text, r.text) << "row: " << r.row;
          const T parsed = r.format ? T::fromString(r.text, r.format) : T::fromString(r.text);
          // Rows whose format leaves out fields, such as "h ap", use values in which those fields
          // are zero, so the parsed value can still equal the original.
          EXPECT_TRUE(parsed == v) << "row: " << r.row << " parsed back from " << r.text;
        },
        r.value);
  }
  // Null or invalid values format as an empty string, even with the default format; WTime(25, 0)
  // is invalid because its hour is out of range.
  EXPECT_EQ(WDate().toString().toUTF8(), "");
  EXPECT_EQ(WTime(25, 0).toString().toUTF8(), "");
  EXPECT_EQ(WDateTime().toString().toUTF8(), "");
}

TEST(DateTime, ParseFailures) {
  struct Row {
    const char* row;
    std::variant<WDate, WTime> parsed;
    std::variant<WDate, WTime> expected;  // null when the text does not match
  };
  // Parsing is strict about the text: fixed-width fields need their full width, trailing text
  // fails, and names match in any case. A two-digit year maps 24 to 2024 and 69 to 1969, and
  // fields the format lacks start from 1900-01-01. Text that matches but names no real date or
  // time gives an invalid value with the parsed fields kept. Text that does not match gives a null
  // value.
  const std::vector<Row> rows = {
      {"no such day: invalid, fields kept", WDate::fromString("2024-02-30", "yyyy-MM-dd"),
       WDate(2024, 2, 30)},
      {"garbage", WDate::fromString("garbage", "yyyy-MM-dd"), WDate()},
      {"empty", WDate::fromString("", "yyyy-MM-dd"), WDate()},
      {"dd needs two digits", WDate::fromString("2024-02-3", "yyyy-MM-dd"), WDate()},
      {"trailing text", WDate::fromString("2024-02-03x", "yyyy-MM-dd"), WDate()},
      {"names are case-insensitive", WDate::fromString("tue MAR 5 2024"), WDate(2024, 3, 5)},
      {"unknown month name", WDate::fromString("Tue Mer 5 2024"), WDate()},
      {"yy pivots to 20xx", WDate::fromString("05.03.24", "dd.MM.yy"), WDate(2024, 3, 5)},
      {"yy pivots to 19xx", WDate::fromString("05.03.69", "dd.MM.yy"), WDate(1969, 3, 5)},
      {"missing fields from 1900-01-01", WDate::fromString("03", "MM"), WDate(1900, 3, 1)},
      {"hour out of range", WTime::fromString("25:00:00"), WTime(25, 0)},
      {"12 AM is midnight", WTime::fromString("12:30 AM", "hh:mm AP"), WTime(0, 30)},
      {"pm in lower case", WTime::fromString("1:05 pm", "h:mm AP"), WTime(13, 5)},
      {"13 PM is invalid", WTime::fromString("13:00 PM", "hh:mm AP"), WTime(-1, 0)},
      {"no AM/PM text", WTime::fromString("1:05 XM", "h:mm AP"), WTime()},
      {"msecs read", WTime::fromString("10:00:00.250", "HH:mm:ss.zzz"), WTime(10, 0, 0, 250)},
      {"missing seconds", WTime::fromString("10:00"), WTime()},
  };
  for (const Row& r : rows) {
    // Checks that both columns hold the same alternative first, because std::get below throws
    // std::bad_variant_access when they differ; ASSERT stops the row there.
    ASSERT_EQ(r.parsed.index(), r.expected.index()) << "row: " << r.row;
    std::visit(
        [&](const auto& got) {
          const auto& want = std::get<std::decay_t<decltype(got)>>(r.expected);
          // Equality is backed by separate null and validity checks, so a row tells a null result
          // apart from an invalid one.
          EXPECT_TRUE(got == want) << "row: " << r.row;
          EXPECT_EQ(got.isNull(), want.isNull()) << "row: " << r.row;
          EXPECT_EQ(got.isValid(), want.isValid()) << "row: " << r.row;
        },
        r.parsed);
  }
  // A date-time parse that does not match also gives a null value.
  EXPECT_TRUE(WDateTime::fromString("nope", "yyyy").isNull());
}

TEST(DateTime, TimeArithmetic) {
  // Time arithmetic wraps around midnight in both directions and keeps no count of days.
  EXPECT_EQ(WTime(23, 59, 59).addSecs(2), WTime(0, 0, 1));
  EXPECT_EQ(WTime(0, 0).addMSecs(-1), WTime(23, 59, 59, 999));
  EXPECT_EQ(WTime(12, 0).addSecs(-86400 * 3), WTime(12, 0));
  // Large offsets reduce modulo the 86400 seconds of a day: adding INT_MAX must land where INT_MAX
  // % 86400 does, with no overflowing sum.
  EXPECT_EQ(WTime(0, 0).addSecs(2147483647), WTime(0, 0).addSecs(2147483647 % 86400));
  // A null time stays null under arithmetic.
  EXPECT_TRUE(WTime().addSecs(5).isNull());
  // msecsTo is signed, target minus this.
  EXPECT_EQ(WTime(10, 0).msecsTo(WTime(9, 59, 59, 500)), -500);
  EXPECT_EQ(WTime(10, 0).secsTo(WTime(9, 59, 59, 500)), 0);  // truncated toward zero
  EXPECT_EQ(WTime(10, 0).secsTo(WTime(11, 0)), 3600);
  // A null argument gives 0.
  EXPECT_EQ(WTime(10, 0).secsTo(WTime()), 0);
  // A null time orders before midnight, the earliest valid time.
  EXPECT_LT(WTime(), WTime(0, 0));
  EXPECT_LT(WTime(9, 59, 59, 999), WTime(10, 0));
}

TEST(DateTime, DateTimeArithmeticAndEpoch) {
  using namespace std::chrono;
  // A date alone means midnight, so this is the start of the epoch day.
  const WDateTime epoch(WDate(1970, 1, 1));
  EXPECT_EQ(WDateTime::fromTime_t(0), epoch);
  // Negative time_t values reach before the epoch: -1 is one second before midnight on the
  // previous day.
  EXPECT_EQ(WDateTime::fromTime_t(-1), WDateTime(WDate(1969, 12, 31), WTime(23, 59, 59)));
  EXPECT_EQ(WDateTime(WDate(2024, 2, 29), WTime(23, 59, 59)).toTime_t(), 1709251199);
  // A null date-time converts to 0, the same value as the epoch itself.
  EXPECT_EQ(WDateTime().toTime_t(), 0);

  // Time points are rounded down to milliseconds, also before the epoch.
  const WDateTime beforeEpoch{system_clock::time_point(microseconds(-1))};
  // One microsecond before the epoch floors to 23:59:59.999 on Dec 31 1969, not to the epoch
  // itself, and toTime_t then floors it to -1.
  EXPECT_EQ(beforeEpoch, WDateTime(WDate(1969, 12, 31), WTime(23, 59, 59, 999)));
  EXPECT_EQ(beforeEpoch.toTime_t(), -1);
  const auto tp = system_clock::time_point(milliseconds(1709251199123));
  // A time point in whole milliseconds round-trips exactly, and its 123 ms land in the time part.
  EXPECT_EQ(WDateTime(tp).toTimePoint(), tp);
  EXPECT_EQ(WDateTime(tp).time().msec(), 123);
  // Far years are pinned to the clock's range instead of overflowing it.
  EXPECT_GT(WDateTime(WDate(9999, 12, 31)).toTimePoint(),
            WDateTime(WDate(2200, 1, 1)).toTimePoint());
  EXPECT_LT(WDateTime(WDate(-9999, 1, 1)).toTimePoint(),
            WDateTime(WDate(1700, 1, 1)).toTimePoint());

  const WDateTime newYearsEve(WDate(2023, 12, 31), WTime(23, 0));
  // Seconds carry into the date: one hour after 23:00 on Dec 31 2023 is midnight on Jan 1 2024.
  EXPECT_EQ(newYearsEve.addSecs(3600), WDateTime(WDate(2024, 1, 1)));
  // The 365 days back contain no Feb 29, so the result is the same date and time one year earlier.
  EXPECT_EQ(newYearsEve.addSecs(-86400LL * 365), WDateTime(WDate(2022, 12, 31), WTime(23, 0)));
  EXPECT_EQ(newYearsEve.addMSecs(3600001).time(), WTime(0, 0, 0, 1));
  // An offset far beyond the supported range gives an invalid value rather than a wrapped one.
  EXPECT_FALSE(newYearsEve.addSecs(9223372036854775807LL).isValid());
  // addMonths keeps the time and clamps the day: Dec 31 plus two months becomes Feb 29 2024.
  EXPECT_EQ(newYearsEve.addMonths(2), WDateTime(WDate(2024, 2, 29), WTime(23, 0)));
  EXPECT_EQ(newYearsEve.secsTo(WDateTime(WDate(2024, 1, 1))), 3600);
  EXPECT_EQ(newYearsEve.daysTo(WDateTime(WDate(2024, 1, 1))), 1);  // calendar days
  // secsTo a null date-time gives 0.
  EXPECT_EQ(newYearsEve.secsTo(WDateTime()), 0);
  EXPECT_LT(newYearsEve, WDateTime(WDate(2024, 1, 1)));

  const WDateTime now = WDateTime::currentDateTime();
  EXPECT_TRUE(now.isValid());
  // The current time must lie within five seconds of the system clock.
  EXPECT_LE(std::abs(duration_cast<seconds>(now.toTimePoint() - system_clock::now()).count()), 5);
  EXPECT_TRUE(WDate::currentDate().isValid());
  EXPECT_TRUE(WTime::currentTime().isValid());
}

}  // namespace
