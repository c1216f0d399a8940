#include "core/detail/internal_path.h"

#include <vector>

namespace Wt::detail {

std::string normaliseInternalPath(std::string_view path) {
  std::vector<std::string_view> segments;
  bool directory = false;  // ends in '/', or in a segment that names a directory
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == path.npos) end = path.size();
    const std::string_view segment = path.substr(start, end - start);
    const bool last = end == path.size();
    if (segment == "..") {
      if (!segments.empty()) segments.pop_back();
      directory = last;
    } else if (segment == ".") {
      directory = last;
    } else if (segment.empty() && segments.empty()) {
      directory = last;  // leading slashes: the one in front of the result is enough
    } else {
      segments.push_back(segment);
      directory = false;
    }
    start = end + 1;
  }
  std::string out;
  out.reserve(path.size() + 1);
  for (const std::string_view segment : segments) out.append("/").append(segment);
  if (out.empty() || directory) out += '/';
  return out;
}

void appendPathEncoded(std::string& out, std::string_view text) {
  static constexpr std::string_view kKept = "-._~!$&'()*+,;=:@/";
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (const char c : text) {
    const bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (alnum || kKept.find(c) != kKept.npos) {
      out += c;
    } else {
      const auto byte = static_cast<unsigned char>(c);
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 0xF];
    }
  }
}

}  // namespace Wt::detail
