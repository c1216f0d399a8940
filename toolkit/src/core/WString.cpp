#include <Wt/WString.h>

#include <ostream>

#include "core/detail/number.h"
#include "core/detail/utf8.h"

namespace Wt {

namespace {

// Replaces each {n} (n from 1 to args.size()) by the n-th argument, in one pass, so text that
// an argument brings in is never substituted again. Other braces are kept as they are.
std::string substitute(const std::string& text, const std::vector<WString>& args) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t open = text.find('{', i);
    if (open == std::string::npos) break;
    const std::size_t close = text.find('}', open + 1);
    if (close == std::string::npos) break;
    int n = 0;
    const std::string_view number(text.data() + open + 1, close - open - 1);
    const bool digits = !number.empty() && number.find_first_not_of("0123456789") == number.npos;
    if (digits && detail::parseInt(number, n) && n >= 1 &&
        static_cast<std::size_t>(n) <= args.size()) {
      out.append(text, i, open - i);
      out += args[static_cast<std::size_t>(n) - 1].toUTF8();
      i = close + 1;
    } else {
      out.append(text, i, open + 1 - i);
      i = open + 1;
    }
  }
  out.append(text, i);
  return out;
}

}  // namespace

const WString WString::Empty;

WString::WString() = default;

WString::WString(const char* utf8) : utf8_(utf8 ? utf8 : "") {}

WString::WString(const std::string& utf8) : utf8_(utf8) {}

WString WString::fromUTF8(const std::string& utf8, bool checkValid) {
  if (checkValid && !detail::isValidUtf8(utf8)) return WString(detail::repairUtf8(utf8));
  return WString(utf8);
}

WString WString::fromUTF8(const char* utf8, bool checkValid) {
  return fromUTF8(std::string(utf8 ? utf8 : ""), checkValid);
}

WString WString::tr(const std::string& key) {
  WString result;
  result.utf8_ = key;
  result.localized_ = true;
  return result;
}

std::string WString::toUTF8() const {
  // No message bundle is consulted (yet): a key shows as ??key??, which is how an unresolved
  // key looks in Wt.
  std::string text = localized_ ? "??" + utf8_ + "??" : utf8_;
  if (args_.empty()) return text;
  return substitute(text, args_);
}

std::u32string WString::toUTF32() const { return detail::decodeUtf8(toUTF8()); }

bool WString::empty() const {
  if (!localized_ && args_.empty()) return utf8_.empty();
  return toUTF8().empty();
}

bool WString::literal() const { return !localized_; }

const std::string& WString::key() const {
  static const std::string none;
  return localized_ ? utf8_ : none;
}

WString& WString::arg(const WString& value) {
  args_.push_back(value);
  return *this;
}

WString& WString::arg(const std::string& value) { return arg(WString(value)); }
WString& WString::arg(const char* value) { return arg(WString(value)); }
WString& WString::arg(int value) { return arg(WString(detail::formatInt(value))); }
WString& WString::arg(unsigned value) { return arg(WString(detail::formatInt(value))); }
WString& WString::arg(long value) { return arg(WString(detail::formatInt(value))); }
WString& WString::arg(long long value) { return arg(WString(detail::formatInt(value))); }
WString& WString::arg(double value) { return arg(WString(detail::formatNumber(value))); }

WString& WString::arg(unsigned long value) { return arg(static_cast<unsigned long long>(value)); }

WString& WString::arg(unsigned long long value) {
  // formatInt() takes a signed value; the top half of the unsigned range needs its own digits.
  std::string digits;
  do {
    digits.insert(digits.begin(), static_cast<char>('0' + value % 10));
    value /= 10;
  } while (value != 0);
  return arg(WString(digits));
}

const std::vector<WString>& WString::args() const { return args_; }

bool WString::operator==(const WString& other) const { return toUTF8() == other.toUTF8(); }
bool WString::operator!=(const WString& other) const { return !(*this == other); }
bool WString::operator<(const WString& other) const { return toUTF8() < other.toUTF8(); }

WString& WString::operator+=(const WString& other) {
  std::string text = toUTF8() + other.toUTF8();
  utf8_ = std::move(text);
  args_.clear();
  localized_ = false;
  return *this;
}

WString& WString::operator+=(const std::string& other) { return *this += WString(other); }
WString& WString::operator+=(const char* other) { return *this += WString(other); }

WString operator+(const WString& lhs, const WString& rhs) {
  WString result(lhs);
  result += rhs;
  return result;
}

WString operator+(const WString& lhs, const std::string& rhs) { return lhs + WString(rhs); }
WString operator+(const std::string& lhs, const WString& rhs) { return WString(lhs) + rhs; }
WString operator+(const WString& lhs, const char* rhs) { return lhs + WString(rhs); }
WString operator+(const char* lhs, const WString& rhs) { return WString(lhs) + rhs; }

std::ostream& operator<<(std::ostream& out, const WString& s) { return out << s.toUTF8(); }

}  // namespace Wt
