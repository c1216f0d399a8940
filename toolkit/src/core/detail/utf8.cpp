#include "core/detail/utf8.h"

#include <cstdint>
#include <cstring>

namespace Wt::detail {

namespace {

constexpr char32_t kIllFormed = 0xFFFFFFFF;
constexpr char kReplacement[] = "\xEF\xBF\xBD";

struct Step {
  char32_t codePoint;  // kIllFormed for an ill-formed subsequence
  std::size_t length;  // bytes consumed, at least 1
};

// Decodes the sequence starting at p. An ill-formed sequence consumes its maximal subpart: the
// lead byte and the continuation bytes that were still acceptable, so that the next byte is
// examined again as a possible lead (the Unicode "substitution of maximal subparts" practice,
// which is what browsers and Python's errors="replace" do).
Step decodeOne(const unsigned char* p, std::size_t available) noexcept {
  const unsigned char lead = p[0];
  if (lead < 0x80) return {lead, 1};

  std::size_t continuations;
  char32_t codePoint;
  // The first continuation byte's range excludes overlongs (E0, F0), surrogates (ED) and
  // values above U+10FFFF (F4); later ones are always 80..BF.
  unsigned char low = 0x80, high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    continuations = 1;
    codePoint = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    continuations = 2;
    codePoint = lead & 0x0F;
    if (lead == 0xE0)
      low = 0xA0;
    else if (lead == 0xED)
      high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    continuations = 3;
    codePoint = lead & 0x07;
    if (lead == 0xF0)
      low = 0x90;
    else if (lead == 0xF4)
      high = 0x8F;
  } else {
    return {kIllFormed, 1};
  }

  for (std::size_t i = 1; i <= continuations; ++i) {
    if (i >= available || p[i] < low || p[i] > high) return {kIllFormed, i};
    low = 0x80;
    high = 0xBF;
    codePoint = (codePoint << 6) | (p[i] & 0x3F);
  }
  return {codePoint, continuations + 1};
}

// Length of the leading run of ASCII bytes, tested eight at a time.
std::size_t asciiPrefix(const unsigned char* p, std::size_t n) noexcept {
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, p + i, 8);
    if (word & 0x8080808080808080ULL) break;
  }
  while (i < n && p[i] < 0x80) ++i;
  return i;
}

}  // namespace

bool isValidUtf8(std::string_view text) noexcept {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  std::size_t i = 0;
  while (i < n) {
    i += asciiPrefix(p + i, n - i);
    if (i == n) break;
    const Step step = decodeOne(p + i, n - i);
    if (step.codePoint == kIllFormed) return false;
    i += step.length;
  }
  return true;
}

std::string repairUtf8(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  std::string out;
  out.reserve(n);
  std::size_t i = 0;
  std::size_t runStart = 0;  // start of the pending well-formed run, copied in one go
  while (i < n) {
    i += asciiPrefix(p + i, n - i);
    if (i == n) break;
    const Step step = decodeOne(p + i, n - i);
    if (step.codePoint == kIllFormed) {
      out.append(text.data() + runStart, i - runStart);
      out.append(kReplacement, 3);
      i += step.length;
      runStart = i;
    } else {
      i += step.length;
    }
  }
  out.append(text.data() + runStart, n - runStart);
  return out;
}

bool appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    if (c >= 0xD800 && c <= 0xDFFF) return false;
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c <= 0x10FFFF) {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    return false;
  }
  return true;
}

std::u32string decodeUtf8(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  std::u32string out;
  out.reserve(n);
  for (std::size_t i = 0; i < n;) {
    const Step step = decodeOne(p + i, n - i);
    out += step.codePoint == kIllFormed ? U'\uFFFD' : step.codePoint;
    i += step.length;
  }
  return out;
}

void decodeUtf8(std::string_view text, std::size_t limit, std::wstring& out) {
  static_assert(sizeof(wchar_t) >= sizeof(char32_t), "a wchar_t holds a code point");
  out.clear();
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n && out.size() < limit;) {
    const Step step = decodeOne(p + i, n - i);
    out += static_cast<wchar_t>(step.codePoint == kIllFormed ? U'\uFFFD' : step.codePoint);
    i += step.length;
  }
}

}  // namespace Wt::detail
