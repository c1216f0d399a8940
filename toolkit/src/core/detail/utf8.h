// UTF-8 checks and repair shared by WString and the web layer.
#pragma once

#include <string>
#include <string_view>

namespace Wt::detail {

/// Whether text is well-formed UTF-8 (no overlongs, surrogates or code points above U+10FFFF).
bool isValidUtf8(std::string_view text) noexcept;

/// Copy of text with every maximal ill-formed subsequence replaced by U+FFFD.
std::string repairUtf8(std::string_view text);

/// Appends the UTF-8 encoding of a Unicode scalar value; returns false (appending nothing)
/// for surrogates and values above U+10FFFF.
bool appendUtf8(std::string& out, char32_t codePoint);

/// Decodes text to code points, ill-formed input decoded as repairUtf8() would repair it.
std::u32string decodeUtf8(std::string_view text);

/// Decodes the first limit code points of text into out (its contents replaced), as
/// decodeUtf8() does: for std::wregex, whose wchar_t holds a code point on this platform.
void decodeUtf8(std::string_view text, std::size_t limit, std::wstring& out);

}  // namespace Wt::detail
