// Numbers in __repr__ texts: "%f" (six decimals, never an exponent), independent of the
// process locale.
#pragma once

#include <array>
#include <charconv>
#include <string>

namespace korvel {

inline std::string fixed6(double value) {
  std::array<char, 512> buffer;  // the longest double in fixed notation fits
  auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                 std::chars_format::fixed, 6);
  if (ec != std::errc()) return "nan";
  return std::string(buffer.data(), end);
}

}  // namespace korvel
