// Checks on the header text the client sends, shared by Message and the request writer.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace Wt::Http::detail {

/// Whether two header names are the same, compared without ASCII case.
inline bool sameHeaderName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

/// Whether text may go into a header line: no CR, LF or NUL, which would end the line early
/// and let the rest be read as another header or request.
inline bool isHeaderText(std::string_view text) {
  return text.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

/// Whether text is a header name: a token (letters, digits and !#$%&'*+-.^_`|~), not empty.
inline bool isHeaderName(std::string_view text) {
  if (text.empty()) return false;
  for (unsigned char c : text) {
    const bool alnum = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (!alnum &&
        std::string_view("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) == std::string_view::npos)
      return false;
  }
  return true;
}

/// Throws std::invalid_argument when a header's name or value cannot be sent as it is.
inline void checkHeader(std::string_view name, std::string_view value) {
  if (!isHeaderText(name) || !isHeaderText(value))
    throw std::invalid_argument("an HTTP header name or value may not contain CR, LF or NUL");
  if (!isHeaderName(name))
    throw std::invalid_argument(
        "an HTTP header name must be a token: letters, digits and "
        "!#$%&'*+-.^_`|~, not empty");
}

}  // namespace Wt::Http::detail
