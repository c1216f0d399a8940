#include "http/detail/HeaderText.h"

#include <charconv>
#include <limits>

#include "core/detail/utf8.h"

namespace Wt::Http::detail {

namespace {

char lowerAscii(char c) noexcept {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool isTokenChar(unsigned char c) noexcept {
  if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return true;
  return std::string_view("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) != std::string_view::npos;
}

// RFC 5987 attr-char: what filename* may carry without a percent escape.
bool isAttrChar(unsigned char c) noexcept {
  if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return true;
  return std::string_view("!#$&+-.^_`|~").find(static_cast<char>(c)) != std::string_view::npos;
}

void appendPercentByte(std::string& out, unsigned char c) {
  static constexpr char hex[] = "0123456789ABCDEF";
  out += '%';
  out += hex[c >> 4];
  out += hex[c & 0xF];
}

// Parses a run of digits; a value that does not fit saturates, which every caller
// treats as "beyond any entity".
bool parseOffset(std::string_view text, std::uint64_t& value) noexcept {
  if (text.empty()) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec == std::errc::result_out_of_range) value = std::numeric_limits<std::uint64_t>::max();
  return end == text.data() + text.size();
}

}  // namespace

bool equalsIgnoreCase(std::string_view a, std::string_view b) noexcept {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
  return true;
}

std::string_view trimWhitespace(std::string_view text) noexcept {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

bool isToken(std::string_view text) noexcept {
  if (text.empty()) return false;
  for (char c : text)
    if (!isTokenChar(static_cast<unsigned char>(c))) return false;
  return true;
}

bool hasControlCharacter(std::string_view text) noexcept {
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if ((c < 0x20 && c != '\t') || c == 0x7F) return true;
  }
  return false;
}

std::vector<std::string_view> splitList(std::string_view text) {
  std::vector<std::string_view> items;
  while (true) {
    const std::size_t comma = text.find(',');
    const std::string_view item = trimWhitespace(text.substr(0, comma));
    if (!item.empty()) items.push_back(item);
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  return items;
}

const std::string* ValueWithParameters::param(std::string_view name) const {
  for (const auto& [n, v] : params)
    if (equalsIgnoreCase(n, name)) return &v;
  return nullptr;
}

ValueWithParameters parseValueWithParameters(std::string_view text) {
  ValueWithParameters result;
  std::size_t pos = text.find(';');
  result.value = std::string(trimWhitespace(text.substr(0, pos)));
  while (pos != std::string_view::npos && pos < text.size()) {
    ++pos;  // past ';'
    const std::size_t eq = text.find_first_of("=;", pos);
    if (eq == std::string_view::npos || text[eq] == ';') {
      // A parameter without a value: skip it.
      pos = eq;
      continue;
    }
    std::string name(trimWhitespace(text.substr(pos, eq - pos)));
    pos = eq + 1;
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) ++pos;
    std::string value;
    if (pos < text.size() && text[pos] == '"') {
      ++pos;
      while (pos < text.size() && text[pos] != '"') {
        if (text[pos] == '\\' && pos + 1 < text.size() &&
            (text[pos + 1] == '"' || text[pos + 1] == '\\'))
          ++pos;
        value += text[pos++];
      }
      // An unterminated quote runs to the end of the text.
      pos = text.find(';', pos);
    } else {
      const std::size_t end = text.find(';', pos);
      value = std::string(
          trimWhitespace(text.substr(pos, end == std::string_view::npos ? end : end - pos)));
      pos = end;
    }
    if (!name.empty()) result.params.emplace_back(std::move(name), std::move(value));
  }
  return result;
}

std::string contentDispositionValue(ContentDisposition disposition, std::string_view fileName) {
  std::string result;
  switch (disposition) {
    case ContentDisposition::None:
      return result;
    case ContentDisposition::Attachment:
      result = "attachment";
      break;
    case ContentDisposition::Inline:
      result = "inline";
      break;
  }
  if (fileName.empty()) return result;

  // The quoted name is the ASCII fallback: one '_' per non-ASCII character or control
  // character, quotes and backslashes escaped.
  const std::string name = Wt::detail::repairUtf8(fileName);
  bool ascii = true;
  result += "; filename=\"";
  for (std::size_t i = 0; i < name.size(); ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    if (c >= 0x80) {
      ascii = false;
      if ((c & 0xC0) != 0x80) result += '_';  // one per character, not per byte
    } else if (c < 0x20 || c == 0x7F) {
      result += '_';
    } else {
      if (c == '"' || c == '\\') result += '\\';
      result += static_cast<char>(c);
    }
  }
  result += '"';
  if (!ascii) {
    result += "; filename*=UTF-8''";
    for (char ch : name) {
      const auto c = static_cast<unsigned char>(ch);
      if (isAttrChar(c))
        result += ch;
      else
        appendPercentByte(result, c);
    }
  }
  return result;
}

ByteRangeSpecifier parseByteRanges(std::string_view header, std::uint64_t size) {
  ByteRangeSpecifier none;
  std::string_view text = trimWhitespace(header);
  const std::size_t eq = text.find('=');
  if (eq == std::string_view::npos ||
      !equalsIgnoreCase(trimWhitespace(text.substr(0, eq)), "bytes"))
    return none;
  text.remove_prefix(eq + 1);

  const std::vector<std::string_view> items = splitList(text);  // empty elements are allowed
  if (items.empty()) return none;
  ByteRangeSpecifier result;
  for (const std::string_view item : items) {
    const std::size_t dash = item.find('-');
    if (dash == std::string_view::npos) return none;
    const std::string_view firstText = trimWhitespace(item.substr(0, dash));
    const std::string_view lastText = trimWhitespace(item.substr(dash + 1));
    std::uint64_t first = 0;
    std::uint64_t last = 0;
    if (firstText.empty()) {
      // "-N": the last N bytes.
      if (!parseOffset(lastText, last)) return none;
      if (last > 0 && size > 0) result.emplace_back(size - std::min(last, size), size - 1);
    } else {
      if (!parseOffset(firstText, first)) return none;
      if (lastText.empty()) {
        last = std::numeric_limits<std::uint64_t>::max();
      } else if (!parseOffset(lastText, last) || last < first) {
        return none;
      }
      if (first < size) result.emplace_back(first, std::min(last, size - 1));
    }
  }
  result.setSatisfiable(!result.empty());
  return result;
}

}  // namespace Wt::Http::detail
