// Locale-independent number formatting and parsing shared by the value types.
#pragma once

#include <string>
#include <string_view>

namespace Wt::detail {

/// Shortest round-trip decimal text in plain notation, never an exponent ("0.0001", "1e21" written
/// out in full); negative zero is written "0".
std::string formatPlain(double value);

/// Shortest round-trip decimal text as JavaScript's Number#toString writes it: plain notation for
/// magnitudes in [1e-6, 1e21), otherwise an exponent ("1e+21", "1.5e-7").
std::string formatNumber(double value);

/// Appends formatNumber(value) to out.
void appendNumber(std::string& out, double value);

/// Appends value in decimal, zero-padded to at least minDigits digits (the sign not counted).
void appendInt(std::string& out, long long value, int minDigits = 1);

/// Decimal text of value.
std::string formatInt(long long value);

/// Parses all of text as a decimal integer (optional leading '-'); false on anything else or
/// overflow.
bool parseInt(std::string_view text, int& value) noexcept;

/// Parses all of text as a finite decimal floating point number; false on anything else.
bool parseDouble(std::string_view text, double& value) noexcept;

}  // namespace Wt::detail
