#include "core/detail/number.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>

namespace Wt::detail {

namespace {

// Large enough for any double in fixed notation: 309 integer digits, or "0." and up to 1074
// fraction digits for the smallest subnormals (shortest round-trip needs at most 327 of them).
constexpr std::size_t kBufferSize = 400;

}  // namespace

std::string formatPlain(double value) {
  if (value == 0.0) return "0";  // also for -0.0
  char buffer[kBufferSize];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  if (result.ec != std::errc()) return "0";
  return std::string(buffer, result.ptr);
}

void appendNumber(std::string& out, double value) {
  if (value == 0.0) {
    out += '0';
    return;
  }
  if (!std::isfinite(value)) {
    out += std::isnan(value) ? "NaN" : (value > 0 ? "Infinity" : "-Infinity");
    return;
  }
  // From 1e-6 to 2^53 Number#toString writes plain notation, with the shortest round-trip
  // digits; below 2^53 those are the exact integer part and the fewest fraction digits, which
  // is what std::to_chars writes in fixed notation.
  const double magnitude = std::fabs(value);
  if (magnitude >= 1e-6 && magnitude < 9007199254740992.0) {
    if (value == std::trunc(value)) {
      appendInt(out, static_cast<long long>(value));
    } else {
      char plain[64];
      const auto result =
          std::to_chars(plain, plain + sizeof plain, value, std::chars_format::fixed);
      out.append(plain, result.ptr);
    }
    return;
  }

  // Shortest digits and decimal exponent, from "d.ddde+XX".
  char buffer[64];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
  if (text.front() == '-') {
    out += '-';
    text.remove_prefix(1);
  }
  const std::size_t e = text.find('e');
  char digitBuffer[32];
  std::size_t k = 0;
  for (char c : text.substr(0, e))
    if (c != '.') digitBuffer[k++] = c;
  const std::string_view digits(digitBuffer, k);
  int exponent = 0;
  std::string_view expText = text.substr(e + 1);
  if (expText.front() == '+') expText.remove_prefix(1);
  std::from_chars(expText.data(), expText.data() + expText.size(), exponent);

  // value = 0.digits * 10^n
  const int n = exponent + 1;
  const auto count = static_cast<int>(k);
  if (count <= n && n <= 21) {
    out += digits;
    out.append(static_cast<std::size_t>(n - count), '0');
  } else if (0 < n && n <= 21) {
    out += digits.substr(0, static_cast<std::size_t>(n));
    out += '.';
    out += digits.substr(static_cast<std::size_t>(n));
  } else if (-6 < n && n <= 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-n), '0');
    out += digits;
  } else {
    out += digits[0];
    if (count > 1) {
      out += '.';
      out += digits.substr(1);
    }
    out += 'e';
    out += n - 1 < 0 ? '-' : '+';
    appendInt(out, std::abs(n - 1));
  }
}

std::string formatNumber(double value) {
  std::string out;
  appendNumber(out, value);
  return out;
}

void appendInt(std::string& out, long long value, int minDigits) {
  char buffer[32];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  char* digits = buffer;
  if (value < 0) {
    out += '-';
    ++digits;
  }
  const auto length = static_cast<int>(result.ptr - digits);
  if (length < minDigits) out.append(static_cast<std::size_t>(minDigits - length), '0');
  out.append(digits, result.ptr);
}

std::string formatInt(long long value) {
  std::string out;
  appendInt(out, value);
  return out;
}

bool parseInt(std::string_view text, int& value) noexcept {
  if (text.empty()) return false;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

bool parseDouble(std::string_view text, double& value) noexcept {
  if (text.empty()) return false;
  double parsed = 0;
  const auto result =
      std::from_chars(text.data(), text.data() + text.size(), parsed, std::chars_format::general);
  if (result.ec != std::errc() || result.ptr != text.data() + text.size() || !std::isfinite(parsed))
    return false;
  value = parsed;
  return true;
}

}  // namespace Wt::detail
