// Client::parseUrl: the http and https URLs the client accepts.
#include <Wt/Http/Client.h>

#include <cctype>
#include <charconv>
#include <string_view>

namespace Wt::Http {

namespace {

// Folds only ASCII A–Z, whatever the locale, so "HTTPS" and "Http" match the scheme checks below.
std::string lowered(std::string_view text) {
  std::string result(text);
  for (char& c : result)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return result;
}

// No byte of a URL is a space or a control character: they would reach the request line.
bool printable(std::string_view text) {
  // Bytes are read unsigned, so only 0x00–0x20 and DEL fail; bytes of 0x80 and up pass.
  for (unsigned char c : text)
    if (c <= 0x20 || c == 0x7f) return false;
  return true;
}

bool parsePort(std::string_view text, int& port) {
  // At most five digits keeps the int from overflowing. from_chars takes a leading '-' but the
  // value then fails the range check, and "080" yields 80.
  if (text.empty() || text.size() > 5) return false;
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return false;
  if (value < 1 || value > 65535) return false;
  port = value;
  return true;
}

bool hostName(std::string_view host) {
  if (host.empty()) return false;
  for (char c : host)
    if (c == '[' || c == ']' || c == '@' || c == '/' || c == '\\') return false;
  return true;
}

}  // namespace

bool Client::parseUrl(const std::string& url, URL& parsedUrl) {
  const std::string_view text(url);
  if (!printable(text)) return false;
  const std::size_t schemeEnd = text.find("://");
  if (schemeEnd == std::string_view::npos) return false;
  URL result;
  result.protocol = lowered(text.substr(0, schemeEnd));
  if (result.protocol == "http")
    result.port = 80;
  else if (result.protocol == "https")
    result.port = 443;
  else
    return false;

  std::string_view rest = text.substr(schemeEnd + 3);
  const std::size_t authorityEnd = rest.find_first_of("/?#");
  std::string_view authority = rest.substr(0, authorityEnd);
  std::string_view target =
      authorityEnd == std::string_view::npos ? std::string_view() : rest.substr(authorityEnd);
  if (const std::size_t fragment = target.find('#'); fragment != std::string_view::npos)
    target = target.substr(0, fragment);

  // The last '@' ends the user part, so "u@x@host" gives auth "u@x" and host "host"; auth is kept
  // as written.
  if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) {
    result.auth = std::string(authority.substr(0, at));
    authority = authority.substr(at + 1);
  }

  std::string_view host = authority;
  std::string_view port;
  bool hasPort = false;
  // A bracketed literal such as "[::1]:8080" gives host "::1" and port "8080"; "[]", or any text
  // after ']' other than ":port", is rejected.
  if (!authority.empty() && authority.front() == '[') {
    const std::size_t close = authority.find(']');
    if (close == std::string_view::npos || close == 1) return false;
    host = authority.substr(1, close - 1);
    const std::string_view after = authority.substr(close + 1);
    if (!after.empty()) {
      if (after.front() != ':') return false;
      port = after.substr(1);
      hasPort = true;
    }
    for (char c : host)
      if (!(std::isxdigit(static_cast<unsigned char>(c)) || c == ':' || c == '.')) return false;
  } else {
    // The last ':' starts the port, so "a.b:8080" gives host "a.b". A bare "::1" leaves host ":"
    // and is rejected, and "a.b:" fails in parsePort.
    if (const std::size_t colon = authority.rfind(':'); colon != std::string_view::npos) {
      host = authority.substr(0, colon);
      port = authority.substr(colon + 1);
      hasPort = true;
    }
    if (!hostName(host) || host.find(':') != std::string_view::npos) return false;
  }
  // Without an explicit port the scheme's default of 80 or 443 stays.
  if (hasPort && !parsePort(port, result.port)) return false;
  result.host = std::string(host);

  if (target.empty())
    result.path = "/";
  else if (target.front() == '?')
    result.path = "/" + std::string(target);
  else
    result.path = std::string(target);

  // parsedUrl changes only on success; every failing return leaves it as it was.
  parsedUrl = std::move(result);
  return true;
}

}  // namespace Wt::Http
