// Numbers in __repr__ texts: "%f", as the standard library's conversion writes it, whatever the
// process locale.
#pragma once

#include <array>
#include <charconv>
#include <cmath>
#include <string>

namespace korvel {

/// Fixed notation with six decimals and no exponent ("1.500000", "-0.250000"); "nan", "inf"
/// and "-inf" for values that are not finite.
inline std::string fixed6(double value) {
  if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  std::array<char, 400> buffer;  // the largest double has 309 digits before the point
  auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                 std::chars_format::fixed, 6);
  if (ec != std::errc()) return "nan";
  return std::string(buffer.data(), end);
}

}  // namespace korvel
