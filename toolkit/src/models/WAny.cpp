/*
 * Converts type-erased cpp17::any values into text and numbers, and orders them, for models whose
 * data has no fixed type. asString() and asNumber() test the known types one after another and
 * return empty text or NaN for anything else. An optional printf-style format applies only when it
 * has exactly one integer or floating conversion, and falls back to plain text otherwise.
 * compare() sorts values into kinds: same-kind numbers and dates compare natively, and every other
 * pair is compared through asString().
 */
#include <Wt/WAny.h>
#include <Wt/WDate.h>
#include <Wt/WDateTime.h>
#include <Wt/WTime.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <typeinfo>

namespace Wt {

namespace {

template <typename T>
const T* as(const cpp17::any& v) {
  return cpp17::any_cast<T>(&v);
}

// The shortest text that reads back as the same double, independent of the locale.
std::string shortestNumber(double d) {
  if (std::isnan(d)) return "nan";
  if (std::isinf(d)) return d > 0 ? "inf" : "-inf";
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, d);
  // If the 64-byte buffer were too small the result would be an empty string.
  return ec == std::errc() ? std::string(buf, end) : std::string();
}

// Formats a number with a printf-style format that has exactly one conversion of the
// given kind ('d' for integers, 'f' for doubles); anything else falls back to the plain text.
bool formatNumber(const std::string& format, double d, bool integral, long long i,
                  std::string& out) {
  // Scans for conversions, skipping "%%" and the flag, width and precision characters. "%5.2f km"
  // has one conversion, 'f'; "%d of %d" has two and is refused.
  std::size_t pct = std::string::npos;
  int conversions = 0;
  char kind = 0;
  for (std::size_t k = 0; k < format.size(); ++k) {
    if (format[k] != '%') continue;
    if (k + 1 < format.size() && format[k + 1] == '%') {
      ++k;
      continue;
    }
    std::size_t j = k + 1;
    while (j < format.size() && std::string("-+ #0123456789.").find(format[j]) != std::string::npos)
      ++j;
    // A format that ends inside a conversion, such as "50%", is refused.
    if (j >= format.size()) return false;
    kind = format[j];
    pct = k;
    ++conversions;
    k = j;
  }
  if (conversions != 1 || pct == std::string::npos) return false;
  char buf[256];
  int n = -1;
  if (std::string("diouxX").find(kind) != std::string::npos) {
    std::string f = format;
    // Widen the conversion to long long.
    std::size_t at = f.find(kind, pct);
    f.insert(at, "ll");
    // A double printed with an integer conversion is truncated toward zero by the cast.
    n = std::snprintf(buf, sizeof buf, f.c_str(), integral ? i : static_cast<long long>(d));
  } else if (std::string("eEfFgGaA").find(kind) != std::string::npos) {
    n = std::snprintf(buf, sizeof buf, format.c_str(), d);
  } else {
    return false;
  }
  if (n < 0) return false;
  // snprintf reports the full length it wanted, so longer output is cut to the 255 bytes the
  // buffer actually holds.
  out.assign(buf, std::min<std::size_t>(static_cast<std::size_t>(n), sizeof buf - 1));
  return true;
}

template <typename I>
bool integerText(const cpp17::any& v, const std::string& format, std::string& out) {
  const I* p = as<I>(v);
  if (!p) return false;
  // Returns false only when v does not hold an I. A format that does not apply falls back to
  // std::to_string, so the call still succeeds.
  if (format.empty() ||
      !formatNumber(format, static_cast<double>(*p), true, static_cast<long long>(*p), out))
    out = std::to_string(*p);
  return true;
}

}  // namespace

WString asString(const cpp17::any& v, const WString& formatString) {
  if (!v.has_value()) return WString();
  const std::string format = formatString.toUTF8();
  if (auto p = as<WString>(v)) return *p;
  if (auto p = as<std::string>(v)) return WString::fromUTF8(*p);
  if (auto p = as<const char*>(v)) return WString::fromUTF8(*p ? *p : "");
  // bool is tested before the integer types, so true becomes "true".
  if (auto p = as<bool>(v)) return WString(*p ? "true" : "false");
  std::string out;
  if (integerText<int>(v, format, out) || integerText<long>(v, format, out) ||
      integerText<long long>(v, format, out) || integerText<unsigned>(v, format, out) ||
      integerText<unsigned long>(v, format, out) ||
      integerText<unsigned long long>(v, format, out) || integerText<short>(v, format, out) ||
      integerText<unsigned short>(v, format, out))
    return WString::fromUTF8(out);
  if (auto p = as<double>(v)) {
    if (format.empty() || !formatNumber(format, *p, false, 0, out)) out = shortestNumber(*p);
    return WString::fromUTF8(out);
  }
  if (auto p = as<float>(v)) {
    if (format.empty() || !formatNumber(format, *p, false, 0, out))
      out = shortestNumber(static_cast<double>(*p));
    return WString::fromUTF8(out);
  }
  if (auto p = as<WDate>(v)) return format.empty() ? p->toString() : p->toString(formatString);
  if (auto p = as<WTime>(v)) return format.empty() ? p->toString() : p->toString(formatString);
  // Dates and times use the format string itself, not its UTF-8 copy; any type not listed gives
  // empty text.
  if (auto p = as<WDateTime>(v)) return format.empty() ? p->toString() : p->toString(formatString);
  return WString();
}

double asNumber(const cpp17::any& v) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  if (!v.has_value()) return nan;
  if (auto p = as<double>(v)) return *p;
  if (auto p = as<float>(v)) return *p;
  if (auto p = as<int>(v)) return *p;
  if (auto p = as<long>(v)) return static_cast<double>(*p);
  if (auto p = as<long long>(v)) return static_cast<double>(*p);
  if (auto p = as<unsigned>(v)) return *p;
  if (auto p = as<unsigned long>(v)) return static_cast<double>(*p);
  if (auto p = as<unsigned long long>(v)) return static_cast<double>(*p);
  if (auto p = as<short>(v)) return *p;
  if (auto p = as<unsigned short>(v)) return *p;
  if (auto p = as<bool>(v)) return *p ? 1 : 0;
  // Dates become their Julian day number, and invalid dates become NaN.
  if (auto p = as<WDate>(v)) return p->isValid() ? p->toJulianDay() : nan;
  std::string text;
  if (auto p = as<WString>(v))
    text = p->toUTF8();
  else if (auto p = as<std::string>(v))
    text = *p;
  else
    return nan;
  // Trims spaces and tabs, then skips one leading '+', because from_chars does not accept it. The
  // rest has to parse completely: " +2.5 " gives 2.5, while "2.5x" and "" give NaN.
  const char* b = text.data();
  const char* e = b + text.size();
  while (b < e && (*b == ' ' || *b == '\t')) ++b;
  while (e > b && (e[-1] == ' ' || e[-1] == '\t')) --e;
  if (b < e && *b == '+') ++b;
  double d = 0;
  auto [end, ec] = std::from_chars(b, e, d);
  return ec == std::errc() && end == e && b < e ? d : nan;
}

namespace Impl {

namespace {

enum class Kind { Empty, Number, Text, Date, Time, DateTime, Other };

// bool counts as a Number and const char* as Text; any other held type is Other.
Kind kindOf(const cpp17::any& v) {
  if (!v.has_value()) return Kind::Empty;
  const std::type_info& t = v.type();
  if (t == typeid(WString) || t == typeid(std::string) || t == typeid(const char*))
    return Kind::Text;
  if (t == typeid(double) || t == typeid(float) || t == typeid(int) || t == typeid(long) ||
      t == typeid(long long) || t == typeid(unsigned) || t == typeid(unsigned long) ||
      t == typeid(unsigned long long) || t == typeid(short) || t == typeid(unsigned short) ||
      t == typeid(bool))
    return Kind::Number;
  if (t == typeid(WDate)) return Kind::Date;
  if (t == typeid(WTime)) return Kind::Time;
  if (t == typeid(WDateTime)) return Kind::DateTime;
  return Kind::Other;
}

template <typename T>
int order(const T& a, const T& b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

}  // namespace

int compare(const cpp17::any& d1, const cpp17::any& d2) {
  const Kind k1 = kindOf(d1), k2 = kindOf(d2);
  // An empty value sorts before every other value, and two empty values are equal.
  if (k1 == Kind::Empty || k2 == Kind::Empty) return k1 == k2 ? 0 : (k1 == Kind::Empty ? -1 : 1);
  if (k1 == k2) {
    switch (k1) {
      case Kind::Number: {
        // Integers of 64 bits compare exactly; mixed with doubles they compare as doubles.
        if (auto a = as<long long>(d1))
          if (auto b = as<long long>(d2)) return order(*a, *b);
        const double a = asNumber(d1), b = asNumber(d2);
        // A NaN sorts after every other number, and two NaNs are equal.
        if (std::isnan(a) || std::isnan(b))
          return std::isnan(a) == std::isnan(b) ? 0 : (std::isnan(a) ? 1 : -1);
        return order(a, b);
      }
      case Kind::Date:
        return order(*as<WDate>(d1), *as<WDate>(d2));
      case Kind::Time:
        return order(*as<WTime>(d1), *as<WTime>(d2));
      case Kind::DateTime:
        return order(*as<WDateTime>(d1), *as<WDateTime>(d2));
      default:
        break;
    }
  }
  // UTF-8 byte order is code point order.
  const std::string a = asString(d1).toUTF8(), b = asString(d2).toUTF8();
  return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
}

}  // namespace Impl

}  // namespace Wt
