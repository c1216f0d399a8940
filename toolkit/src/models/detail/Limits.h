// The largest geometry a model accepts. A request beyond it is a mistake (a negative count
// turned unsigned, a typo of a few zeros), refused with an error instead of exhausting memory.
#pragma once

#include <Wt/WException.h>

#include <cstdint>
#include <string>

namespace Wt::detail {

inline constexpr std::int64_t MaxModelRows = std::int64_t{1} << 24;
inline constexpr std::int64_t MaxModelColumns = std::int64_t{1} << 16;
inline constexpr std::int64_t MaxModelCells = std::int64_t{1} << 26;

/// Throws unless rows x columns (both >= 0) is a geometry a model may hold.
inline void checkModelGeometry(std::int64_t rows, std::int64_t columns) {
  if (rows < 0 || columns < 0) throw WException("a model cannot have a negative size");
  if (rows > MaxModelRows || columns > MaxModelColumns || rows * columns > MaxModelCells)
    throw WException("a model of " + std::to_string(rows) + " rows and " + std::to_string(columns) +
                     " columns is too large");
}

}  // namespace Wt::detail
