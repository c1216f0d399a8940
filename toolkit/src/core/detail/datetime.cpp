#include "core/detail/datetime.h"

#include <vector>

#include "core/detail/number.h"

namespace Wt::detail {

long long floorDiv(long long a, long long b) noexcept {
  long long q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

long long floorMod(long long a, long long b) noexcept { return a - floorDiv(a, b) * b; }

// The two conversions count in 400-year eras of 146097 days whose years start on March 1st, so
// that the leap day is the last day of a year (after Howard Hinnant's civil-date algorithms).
long long daysFromCivil(long long year, int month, int day) noexcept {
  year -= month <= 2;
  const long long era = floorDiv(year, 400);
  const long long yearOfEra = year - era * 400;
  const long long dayOfYear = (153 * ((month + 9) % 12) + 2) / 5 + day - 1;
  const long long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

void civilFromDays(long long days, long long& year, int& month, int& day) noexcept {
  days += 719468;
  const long long era = floorDiv(days, 146097);
  const long long dayOfEra = days - era * 146097;
  const long long yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const long long monthFromMarch = (5 * dayOfYear + 2) / 153;
  day = static_cast<int>(dayOfYear - (153 * monthFromMarch + 2) / 5 + 1);
  month = static_cast<int>(monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9);
  year = yearOfEra + era * 400 + (month <= 2);
}

int weekdayFromDays(long long days) noexcept {
  return static_cast<int>(floorMod(days + 3, 7)) + 1;  // 1970-01-01 was a Thursday
}

namespace {

constexpr const char* kDays[] = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                                 "Friday", "Saturday", "Sunday"};
constexpr const char* kShortDays[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
constexpr const char* kMonths[] = {"January",   "February", "March",    "April",
                                   "May",       "June",     "July",     "August",
                                   "September", "October",  "November", "December"};
constexpr const char* kShortMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

enum class Tok {
  Literal,
  Day,
  Day2,
  DayName,
  DayNameFull,
  Month,
  Month2,
  MonthName,
  MonthNameFull,
  Year2,
  Year4,
  Hour,
  Hour2,  // h hh: 12-hour clock when the format has AP or ap
  Hour24,
  Hour24_2,  // H HH
  Minute,
  Minute2,
  Second,
  Second2,
  Msec,
  Msec3,
  AmPmUpper,
  AmPmLower,
};

struct Token {
  Tok kind;
  std::string text;  // for Literal
};

struct Tokens {
  std::vector<Token> list;
  bool twelveHour = false;
};

void addLiteral(Tokens& tokens, std::string_view text) {
  if (!tokens.list.empty() && tokens.list.back().kind == Tok::Literal)
    tokens.list.back().text += text;
  else
    tokens.list.push_back({Tok::Literal, std::string(text)});
}

// Splits a run of n equal letters into the longest tokens available: `sizes` lists the run
// lengths that are tokens, longest first, with their kinds; leftovers become literal text.
void addRun(Tokens& tokens, char letter, std::size_t n,
            std::initializer_list<std::pair<std::size_t, Tok>> sizes) {
  while (n > 0) {
    bool matched = false;
    for (const auto& [size, kind] : sizes) {
      if (n >= size) {
        tokens.list.push_back({kind, {}});
        n -= size;
        matched = true;
        break;
      }
    }
    if (!matched) {
      addLiteral(tokens, std::string(n, letter));
      n = 0;
    }
  }
}

Tokens tokenize(std::string_view format, int parts) {
  Tokens tokens;
  const bool date = parts & DateParts;
  const bool time = parts & TimeParts;
  std::size_t i = 0;
  while (i < format.size()) {
    const char c = format[i];
    if (c == '\'') {
      // '...' is literal text; '' (inside or outside quotes) is one quote.
      if (i + 1 < format.size() && format[i + 1] == '\'') {
        addLiteral(tokens, "'");
        i += 2;
        continue;
      }
      std::string text;
      ++i;
      while (i < format.size()) {
        if (format[i] == '\'') {
          if (i + 1 < format.size() && format[i + 1] == '\'') {
            text += '\'';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        text += format[i++];
      }
      addLiteral(tokens, text);
      continue;
    }
    if (time && ((c == 'A' && i + 1 < format.size() && format[i + 1] == 'P') ||
                 (c == 'a' && i + 1 < format.size() && format[i + 1] == 'p'))) {
      tokens.list.push_back({c == 'A' ? Tok::AmPmUpper : Tok::AmPmLower, {}});
      tokens.twelveHour = true;
      i += 2;
      continue;
    }
    std::size_t n = 1;
    while (i + n < format.size() && format[i + n] == c) ++n;
    if (date && c == 'd')
      addRun(tokens, c, n,
             {{4, Tok::DayNameFull}, {3, Tok::DayName}, {2, Tok::Day2}, {1, Tok::Day}});
    else if (date && c == 'M')
      addRun(tokens, c, n,
             {{4, Tok::MonthNameFull}, {3, Tok::MonthName}, {2, Tok::Month2}, {1, Tok::Month}});
    else if (date && c == 'y')
      addRun(tokens, c, n, {{4, Tok::Year4}, {2, Tok::Year2}});
    else if (time && c == 'h')
      addRun(tokens, c, n, {{2, Tok::Hour2}, {1, Tok::Hour}});
    else if (time && c == 'H')
      addRun(tokens, c, n, {{2, Tok::Hour24_2}, {1, Tok::Hour24}});
    else if (time && c == 'm')
      addRun(tokens, c, n, {{2, Tok::Minute2}, {1, Tok::Minute}});
    else if (time && c == 's')
      addRun(tokens, c, n, {{2, Tok::Second2}, {1, Tok::Second}});
    else if (time && c == 'z')
      addRun(tokens, c, n, {{3, Tok::Msec3}, {1, Tok::Msec}});
    else
      addLiteral(tokens, format.substr(i, n));
    i += n;
  }
  return tokens;
}

int weekdayOf(const DateTimeFields& f) {
  return weekdayFromDays(daysFromCivil(f.year, f.month, f.day));
}

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool startsWithNoCase(std::string_view text, std::size_t pos, std::string_view word) {
  if (text.size() - pos < word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i)
    if (lower(text[pos + i]) != lower(word[i])) return false;
  return true;
}

// Reads between minDigits and maxDigits decimal digits (as many as there are).
bool readNumber(std::string_view text, std::size_t& pos, int minDigits, int maxDigits, int& value) {
  int n = 0;
  int v = 0;
  while (n < maxDigits && pos + n < text.size() && text[pos + n] >= '0' && text[pos + n] <= '9') {
    v = v * 10 + (text[pos + n] - '0');
    ++n;
  }
  if (n < minDigits) return false;
  pos += static_cast<std::size_t>(n);
  value = v;
  return true;
}

// Matches one of the names case-insensitively; value is its 1-based index.
bool readName(std::string_view text, std::size_t& pos, const char* const* names, int count,
              int& value) {
  for (int i = 0; i < count; ++i) {
    const std::string_view name(names[i]);
    if (startsWithNoCase(text, pos, name)) {
      pos += name.size();
      value = i + 1;
      return true;
    }
  }
  return false;
}

}  // namespace

const char* dayName(int weekday, bool full) noexcept {
  if (weekday < 1 || weekday > 7) return "";
  return full ? kDays[weekday - 1] : kShortDays[weekday - 1];
}

const char* monthName(int month, bool full) noexcept {
  if (month < 1 || month > 12) return "";
  return full ? kMonths[month - 1] : kShortMonths[month - 1];
}

std::string formatDateTime(std::string_view format, int parts, const DateTimeFields& f) {
  const Tokens tokens = tokenize(format, parts);
  const int hour12 = f.hour % 12 == 0 ? 12 : f.hour % 12;
  std::string out;
  for (const Token& token : tokens.list) {
    switch (token.kind) {
      case Tok::Literal:
        out += token.text;
        break;
      case Tok::Day:
        appendInt(out, f.day);
        break;
      case Tok::Day2:
        appendInt(out, f.day, 2);
        break;
      case Tok::DayName:
        out += dayName(weekdayOf(f), false);
        break;
      case Tok::DayNameFull:
        out += dayName(weekdayOf(f), true);
        break;
      case Tok::Month:
        appendInt(out, f.month);
        break;
      case Tok::Month2:
        appendInt(out, f.month, 2);
        break;
      case Tok::MonthName:
        out += monthName(f.month, false);
        break;
      case Tok::MonthNameFull:
        out += monthName(f.month, true);
        break;
      case Tok::Year2:
        appendInt(out, floorMod(f.year, 100), 2);
        break;
      case Tok::Year4:
        appendInt(out, f.year, 4);
        break;
      case Tok::Hour:
        appendInt(out, tokens.twelveHour ? hour12 : f.hour);
        break;
      case Tok::Hour2:
        appendInt(out, tokens.twelveHour ? hour12 : f.hour, 2);
        break;
      case Tok::Hour24:
        appendInt(out, f.hour);
        break;
      case Tok::Hour24_2:
        appendInt(out, f.hour, 2);
        break;
      case Tok::Minute:
        appendInt(out, f.minute);
        break;
      case Tok::Minute2:
        appendInt(out, f.minute, 2);
        break;
      case Tok::Second:
        appendInt(out, f.second);
        break;
      case Tok::Second2:
        appendInt(out, f.second, 2);
        break;
      case Tok::Msec:
        appendInt(out, f.msec);
        break;
      case Tok::Msec3:
        appendInt(out, f.msec, 3);
        break;
      case Tok::AmPmUpper:
        out += f.hour < 12 ? "AM" : "PM";
        break;
      case Tok::AmPmLower:
        out += f.hour < 12 ? "am" : "pm";
        break;
    }
  }
  return out;
}

bool parseDateTime(std::string_view text, std::string_view format, int parts,
                   DateTimeFields& fields) {
  const Tokens tokens = tokenize(format, parts);
  DateTimeFields f = fields;
  std::size_t pos = 0;
  bool clockHour = false;  // hour read by h or hh, so on the 12-hour clock when AP is present
  int pm = -1;             // -1: no AM/PM read, 0: AM, 1: PM
  int ignored = 0;
  for (const Token& token : tokens.list) {
    bool ok = true;
    switch (token.kind) {
      case Tok::Literal:
        ok = text.substr(pos, token.text.size()) == token.text;
        pos += ok ? token.text.size() : 0;
        break;
      case Tok::Day:
        ok = readNumber(text, pos, 1, 2, f.day);
        break;
      case Tok::Day2:
        ok = readNumber(text, pos, 2, 2, f.day);
        break;
      // The day name is redundant with the date; it has to be a name but is not checked against it.
      case Tok::DayName:
        ok = readName(text, pos, kShortDays, 7, ignored);
        break;
      case Tok::DayNameFull:
        ok = readName(text, pos, kDays, 7, ignored);
        break;
      case Tok::Month:
        ok = readNumber(text, pos, 1, 2, f.month);
        break;
      case Tok::Month2:
        ok = readNumber(text, pos, 2, 2, f.month);
        break;
      case Tok::MonthName:
        ok = readName(text, pos, kShortMonths, 12, f.month);
        break;
      case Tok::MonthNameFull:
        ok = readName(text, pos, kMonths, 12, f.month);
        break;
      case Tok::Year2:
        // Two-digit years pivot like POSIX strptime's %y: 69..99 -> 19xx, 00..68 -> 20xx.
        ok = readNumber(text, pos, 2, 2, f.year);
        if (ok) f.year += f.year >= 69 ? 1900 : 2000;
        break;
      case Tok::Year4: {
        const bool negative = pos < text.size() && text[pos] == '-';
        pos += negative;
        ok = readNumber(text, pos, 4, 4, f.year);
        if (negative) f.year = -f.year;
        break;
      }
      case Tok::Hour:
        ok = readNumber(text, pos, 1, 2, f.hour);
        clockHour = true;
        break;
      case Tok::Hour2:
        ok = readNumber(text, pos, 2, 2, f.hour);
        clockHour = true;
        break;
      case Tok::Hour24:
        ok = readNumber(text, pos, 1, 2, f.hour);
        break;
      case Tok::Hour24_2:
        ok = readNumber(text, pos, 2, 2, f.hour);
        break;
      case Tok::Minute:
        ok = readNumber(text, pos, 1, 2, f.minute);
        break;
      case Tok::Minute2:
        ok = readNumber(text, pos, 2, 2, f.minute);
        break;
      case Tok::Second:
        ok = readNumber(text, pos, 1, 2, f.second);
        break;
      case Tok::Second2:
        ok = readNumber(text, pos, 2, 2, f.second);
        break;
      case Tok::Msec:
        ok = readNumber(text, pos, 1, 3, f.msec);
        break;
      case Tok::Msec3:
        ok = readNumber(text, pos, 3, 3, f.msec);
        break;
      case Tok::AmPmUpper:
      case Tok::AmPmLower:
        if (startsWithNoCase(text, pos, "am"))
          pm = 0;
        else if (startsWithNoCase(text, pos, "pm"))
          pm = 1;
        else
          ok = false;
        pos += 2;
        break;
    }
    if (!ok) return false;
  }
  if (pos != text.size()) return false;
  if (clockHour && tokens.twelveHour && pm >= 0) {
    if (f.hour < 1 || f.hour > 12)
      f.hour = -1;
    else
      f.hour = f.hour % 12 + (pm ? 12 : 0);
  }
  fields = f;
  return true;
}

namespace {

// Appends text as literal regular-expression text.
void appendRegExpLiteral(std::string& out, std::string_view text) {
  for (const char c : text) {
    if (std::string_view("\\^$.|?*+()[]{}/-").find(c) != std::string_view::npos) out += '\\';
    out += c;
  }
}

// Appends a case-insensitive match of word: [jJ][aA][nN] (the rest of the pattern keeps
// its case, so the expression cannot use the i flag).
void appendNoCase(std::string& out, std::string_view word) {
  for (const char c : word) {
    const char l = lower(c);
    if (l >= 'a' && l <= 'z') {
      out += '[';
      out += l;
      out += static_cast<char>(l - 'a' + 'A');
      out += ']';
    } else {
      out += c;
    }
  }
}

// Appends an atomic alternation of names, tried in order as readName() does.
void appendNames(std::string& out, const char* const* names, int count) {
  out += "(?=(";
  for (int i = 0; i < count; ++i) {
    if (i) out += '|';
    appendNoCase(out, names[i]);
  }
  out += "))\\";
}

}  // namespace

std::string formatRegExp(std::string_view format, int parts, std::string& fields) {
  const Tokens tokens = tokenize(format, parts);
  std::string out = "^";
  fields.clear();
  int group = 0;
  // A field read by a greedy run of digits, or names: an atomic group and its back reference.
  auto atomic = [&](const char* body, char field) {
    out += "(?=(";
    out += body;
    out += "))\\";
    out += std::to_string(++group);
    fields += field;
  };
  auto names = [&](const char* const* list, int count, char field) {
    appendNames(out, list, count);
    out += std::to_string(++group);
    fields += field;
  };
  for (const Token& token : tokens.list) {
    switch (token.kind) {
      case Tok::Literal:
        appendRegExpLiteral(out, token.text);
        break;
      case Tok::Day:
        atomic("\\d{1,2}", 'd');
        break;
      case Tok::Day2:
        atomic("\\d{2}", 'd');
        break;
      case Tok::DayName:
        names(kShortDays, 7, 'D');
        break;
      case Tok::DayNameFull:
        names(kDays, 7, 'D');
        break;
      case Tok::Month:
        atomic("\\d{1,2}", 'M');
        break;
      case Tok::Month2:
        atomic("\\d{2}", 'M');
        break;
      case Tok::MonthName:
        names(kShortMonths, 12, 'N');
        break;
      case Tok::MonthNameFull:
        names(kMonths, 12, 'N');
        break;
      case Tok::Year2:
        atomic("\\d{2}", 'Y');
        break;
      case Tok::Year4:
        atomic("-?\\d{4}", 'y');
        break;
      case Tok::Hour:
        atomic("\\d{1,2}", tokens.twelveHour ? 'h' : 'H');
        break;
      case Tok::Hour2:
        atomic("\\d{2}", tokens.twelveHour ? 'h' : 'H');
        break;
      case Tok::Hour24:
        atomic("\\d{1,2}", 'H');
        break;
      case Tok::Hour24_2:
        atomic("\\d{2}", 'H');
        break;
      case Tok::Minute:
        atomic("\\d{1,2}", 'm');
        break;
      case Tok::Minute2:
        atomic("\\d{2}", 'm');
        break;
      case Tok::Second:
        atomic("\\d{1,2}", 's');
        break;
      case Tok::Second2:
        atomic("\\d{2}", 's');
        break;
      case Tok::Msec:
        atomic("\\d{1,3}", 'z');
        break;
      case Tok::Msec3:
        atomic("\\d{3}", 'z');
        break;
      case Tok::AmPmUpper:
      case Tok::AmPmLower:
        out += "([aApP][mM])";
        ++group;
        fields += 'a';
        break;
    }
  }
  out += '$';
  return out;
}

}  // namespace Wt::detail
