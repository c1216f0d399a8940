#include "core/detail/js_literal.h"

#include <array>

#include "core/detail/utf8.h"

namespace Wt::detail {

namespace {

// The bytes that are written escaped, or may start a sequence that is: quotes, backslashes,
// controls, the HTML-significant '<', '>' and '&', and 0xE2 (U+2028 and U+2029 start with it).
constexpr auto kSpecial = [] {
  std::array<bool, 256> special{};
  for (int c = 0; c < 0x20; ++c) special[c] = true;
  for (unsigned char c : {'"', '\\', '<', '>', '&'}) special[c] = true;
  special[0xE2] = true;
  return special;
}();

void appendValid(std::string& out, std::string_view text) {
  static constexpr char hex[] = "0123456789abcdef";
  out += '"';
  std::size_t run = 0;  // where the bytes not yet written that need no escape begin
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (!kSpecial[c]) continue;
    if (c == 0xE2 && !(i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x80 &&
                       (static_cast<unsigned char>(text[i + 2]) == 0xA8 ||
                        static_cast<unsigned char>(text[i + 2]) == 0xA9)))
      continue;
    out.append(text.data() + run, i - run);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      case 0xE2:
        out += static_cast<unsigned char>(text[i + 2]) == 0xA8 ? "\\u2028" : "\\u2029";
        i += 2;
        break;
      default:
        out += "\\u00";
        out += hex[c >> 4];
        out += hex[c & 0xF];
    }
    run = i + 1;
  }
  out.append(text.data() + run, text.size() - run);
  out += '"';
}

}  // namespace

void appendJsStringLiteral(std::string& out, std::string_view text) {
  if (isValidUtf8(text))
    appendValid(out, text);
  else
    appendValid(out, repairUtf8(text));
}

std::string jsStringLiteral(std::string_view text) {
  std::string out;
  appendJsStringLiteral(out, text);
  return out;
}

}  // namespace Wt::detail
