// Sections: response body | answers | parsing | proxies | request data | response message
#include "http/server/Message.h"

#include <Wt/WServer.h>

#include <algorithm>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/status.hpp>
#include <charconv>

#include "http/detail/FormParsing.h"
#include "http/detail/HeaderText.h"
#include "http/server/HttpDate.h"

namespace Wt::httpd {

using Http::detail::equalsIgnoreCase;

// --- response body ---------------------------------------------------------------------------

namespace {
constexpr std::size_t kChunkSize = 16 * 1024;  // bytes of a file read per piece
}  // namespace

void OutBody::writer::init(beast::error_code& ec) {
  ec = {};
  if (!body_.fromFile) return;
  remaining_ = body_.length;
  if (remaining_ > 0) {
    chunk_ = std::make_unique<char[]>(kChunkSize);
    body_.file.seek(body_.offset, ec);
  }
}

boost::optional<std::pair<OutBody::writer::const_buffers_type, bool>> OutBody::writer::get(
    beast::error_code& ec) {
  ec = {};
  if (!body_.fromFile) {
    if (textSent_ || body_.text.empty()) return boost::none;
    textSent_ = true;
    return {{net::const_buffer(body_.text.data(), body_.text.size()), false}};
  }
  if (remaining_ == 0) return boost::none;
  const std::size_t want =
      static_cast<std::size_t>(std::min<std::uint64_t>(remaining_, kChunkSize));
  const std::size_t got = body_.file.read(chunk_.get(), want, ec);
  if (ec) return boost::none;
  if (got == 0) {
    // The file shrank since it was measured: the promised length cannot be kept.
    ec = beast::errc::make_error_code(beast::errc::io_error);
    return boost::none;
  }
  remaining_ -= got;
  return {{net::const_buffer(chunk_.get(), got), remaining_ > 0}};
}

// --- answers ---------------------------------------------------------------------------------

Outgoing fromResponseData(Http::detail::ResponseData data) {
  Outgoing out;
  out.status = data.status;
  for (auto& [name, value] : data.headers) {
    if (equalsIgnoreCase(name, "Content-Length")) {
      std::uint64_t length = 0;
      auto [p, ec] = std::from_chars(value.data(), value.data() + value.size(), length);
      if (ec == std::errc() && p == value.data() + value.size()) out.headLength = length;
      continue;
    }
    out.headers.emplace_back(std::move(name), std::move(value));
  }
  out.body.text = std::move(data.body);
  return out;
}

Outgoing statusResponse(int status) {
  Outgoing out;
  out.status = status;
  const auto reason = http::obsolete_reason(static_cast<http::status>(status));
  out.headers.emplace_back("Content-Type", "text/plain; charset=utf-8");
  out.body.text = std::string(reason) + "\n";
  return out;
}

// --- parsing ---------------------------------------------------------------------------------

void configureParser(RequestParser& parser, std::size_t headerLimit, std::uint64_t bodyLimit) {
  parser.header_limit(static_cast<std::uint32_t>(std::min<std::size_t>(headerLimit, UINT32_MAX)));
  parser.body_limit(bodyLimit);
}

namespace {

// Whether the unparsed bytes of a chunked body are "0\r\n" or the start of it: a last chunk
// that came alone, or may still turn out to.
bool mayBeLoneLastChunk(const beast::flat_buffer& buffer) {
  constexpr std::string_view lastChunk = "0\r\n";
  const std::string_view bytes(static_cast<const char*>(buffer.data().data()), buffer.size());
  return lastChunk.starts_with(bytes.substr(0, lastChunk.size()));
}

}  // namespace

template <class Parser>
beast::error_code feedParser(Parser& parser, beast::flat_buffer& buffer, std::size_t chunkLineLimit,
                             int& emptyLines) {
  beast::error_code ec = http::error::need_more;
  // Some clients end a body with a stray CRLF; the parser would take it for a bad request
  // line. Only a few are dropped, so that a stream of them is still refused.
  while (!parser.got_some() && emptyLines < kEmptyLinesBeforeRequest && buffer.size() > 0) {
    const char* bytes = static_cast<const char*>(buffer.data().data());
    if (bytes[0] == '\n') {
      buffer.consume(1);
    } else if (bytes[0] == '\r' && buffer.size() == 1) {
      return ec;  // its LF is still to come
    } else if (bytes[0] == '\r' && bytes[1] == '\n') {
      buffer.consume(2);
    } else {
      break;
    }
    ++emptyLines;
  }
  const bool inChunks = parser.is_header_done() && parser.chunked();
  // Beast 1.81 asserts (in builds with assertions) when a chunked body is resumed with fewer
  // than five bytes after a last chunk that came alone ("0\r\n", then one byte). Only those
  // bytes are held back until there are five: a chunked body cannot end in fewer, and
  // anything else (a malformed size line as short as "z\r\n") goes to the parser at once.
  if (inChunks && buffer.size() < 5 && mayBeLoneLastChunk(buffer)) return ec;
  if (buffer.size() > 0) buffer.consume(parser.put(buffer.data(), ec));
  // The parser consumes chunk data as it comes, so what it leaves is a size line (with its
  // extensions) or the last chunk's trailers, still without their end: bounded like a head.
  if (inChunks && ec == http::error::need_more && buffer.size() > chunkLineLimit)
    ec = http::error::bad_chunk;
  return ec;
}

template beast::error_code feedParser(RequestParser&, beast::flat_buffer&, std::size_t, int&);
template beast::error_code feedParser(UploadParser&, beast::flat_buffer&, std::size_t, int&);

int statusForParseError(const beast::error_code& ec) {
  if (ec == http::error::end_of_stream || ec == http::error::partial_message ||
      ec == net::error::eof || ec == net::error::connection_reset ||
      ec == net::error::operation_aborted)
    return 0;
  if (ec == http::error::header_limit || ec == http::error::buffer_overflow) return 431;
  if (ec == http::error::body_limit) return 413;
  if (ec.category() == http::make_error_code(http::error::bad_method).category()) return 400;
  return 0;  // a transport failure: nobody to answer
}

std::uint64_t bodyLimitFor(const WireRequest& head, std::uint64_t maxRequestSize,
                           std::uint64_t maxFormDataSize) {
  const auto type = Http::detail::parseValueWithParameters(head[http::field::content_type]);
  return equalsIgnoreCase(type.value, "multipart/form-data") ? maxFormDataSize : maxRequestSize;
}

namespace {

// Whether every transfer coding the head lists, on all its Transfer-Encoding lines, is
// chunked: the parser takes off a final chunked only, and the server knows no other coding.
bool onlyChunked(const WireRequest& head) {
  const auto [first, last] = head.equal_range(http::field::transfer_encoding);
  for (auto field = first; field != last; ++field)
    for (const std::string_view coding : Http::detail::splitList(field->value()))
      if (!equalsIgnoreCase(coding, "chunked")) return false;
  return true;
}

}  // namespace

int checkHead(RequestParser& parser, std::uint64_t maxRequestSize, std::uint64_t maxFormDataSize) {
  const WireRequest& head = parser.get();
  if (head.version() / 10 != 1) return 505;
  if (head.version() >= 11 && head.find(http::field::host) == head.end()) return 400;
  if (head.count(http::field::host) > 1) return 400;  // which host is meant is unclear
  // A body whose end is unclear (a coding other than chunked last, or a length beside a
  // coding) could be read differently by a proxy in front: refused.
  if (head.find(http::field::transfer_encoding) != head.end() &&
      (!parser.chunked() || head.find(http::field::content_length) != head.end()))
    return 400;
  // Its end is clear, but a coding before the chunked one would reach the handler still on.
  if (!onlyChunked(head)) return 501;
  const std::uint64_t limit = bodyLimitFor(head, maxRequestSize, maxFormDataSize);
  if (const auto length = parser.content_length(); length && *length > limit) return 413;
  parser.body_limit(limit);
  return 0;
}

std::optional<Target> parseTarget(std::string_view target) {
  // Absolute form: "http://host:port/path?query".
  for (std::string_view scheme : {"http://", "https://"}) {
    if (target.size() >= scheme.size() &&
        equalsIgnoreCase(target.substr(0, scheme.size()), scheme)) {
      target.remove_prefix(scheme.size());
      const auto slash = target.find_first_of("/?");
      if (slash == std::string_view::npos)
        target = "/";
      else
        target.remove_prefix(slash);
      break;
    }
  }
  if (target.starts_with('?')) return std::nullopt;
  if (!target.starts_with('/')) return std::nullopt;

  Target result;
  const auto question = target.find('?');
  if (question != std::string_view::npos) result.query = std::string(target.substr(question + 1));
  result.path = Http::detail::percentDecode(target.substr(0, question), false);
  if (result.path.find('\0') != std::string::npos) return std::nullopt;
  std::string_view rest = result.path;
  while (!rest.empty()) {
    rest.remove_prefix(1);  // the '/'
    const auto end = rest.find('/');
    if (rest.substr(0, end) == "..") return std::nullopt;
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end);
  }
  return result;
}

// --- proxies ---------------------------------------------------------------------------------

TrustedProxies::TrustedProxies(const ProxyTrust& trust)
    : trustAll_(trust.trustAll), header_(trust.originalIpHeader) {
  for (const std::string& text : trust.proxies) {
    beast::error_code ec;
    const auto slash = text.find('/');
    const auto address = net::ip::make_address(text.substr(0, slash), ec);
    unsigned prefix = address.is_v4() ? 32 : 128;
    if (!ec && slash != std::string::npos) {
      const std::string bits = text.substr(slash + 1);
      auto [p, err] = std::from_chars(bits.data(), bits.data() + bits.size(), prefix);
      if (err != std::errc() || p != bits.data() + bits.size() || bits.empty() ||
          prefix > (address.is_v4() ? 32u : 128u))
        ec = net::error::invalid_argument;
    }
    if (ec) throw WServer::Exception("bad trusted proxy address '" + text + "'");
    if (address.is_v4())
      v4_.push_back(
          net::ip::network_v4(address.to_v4(), static_cast<unsigned short>(prefix)).canonical());
    else
      v6_.push_back(
          net::ip::network_v6(address.to_v6(), static_cast<unsigned short>(prefix)).canonical());
  }
}

bool TrustedProxies::trusts(const net::ip::address& given) const {
  if (trustAll_) return true;
  net::ip::address address = given;
  if (address.is_v6() && address.to_v6().is_v4_mapped())
    address = net::ip::make_address_v4(net::ip::v4_mapped, address.to_v6());
  if (address.is_v4()) {
    for (const auto& network : v4_)
      if (net::ip::network_v4(address.to_v4(), network.prefix_length()).canonical() == network)
        return true;
  } else {
    for (const auto& network : v6_)
      if (net::ip::network_v6(address.to_v6(), network.prefix_length()).canonical() == network)
        return true;
  }
  return false;
}

std::pair<std::string, std::string> TrustedProxies::resolve(const net::ip::address& peer,
                                                            const WireRequest& request,
                                                            const std::string& scheme) const {
  std::pair<std::string, std::string> result(peer.to_string(), scheme);
  if ((!trustAll_ && v4_.empty() && v6_.empty()) || !trusts(peer)) return result;

  // "client, proxy1, proxy2": from the right, the first hop that is not a trusted proxy.
  std::vector<std::string_view> hops;
  for (const auto& field : request) {
    if (!equalsIgnoreCase(field.name_string(), header_)) continue;
    const auto listed = Http::detail::splitList(field.value());
    hops.insert(hops.end(), listed.begin(), listed.end());
  }
  for (auto it = hops.rbegin(); it != hops.rend(); ++it) {
    beast::error_code ec;
    const auto address = net::ip::make_address(std::string(*it), ec);
    if (ec) break;  // not an address: believe nothing further left
    result.first = address.to_string();
    if (trustAll_ ? std::next(it) == hops.rend() : !trusts(address)) break;
  }

  const auto proto = Http::detail::trimWhitespace(request["X-Forwarded-Proto"]);
  if (equalsIgnoreCase(proto, "https"))
    result.second = "https";
  else if (equalsIgnoreCase(proto, "http"))
    result.second = "http";
  return result;
}

// --- request data ----------------------------------------------------------------------------

Http::detail::RequestData toRequestData(WireRequest&& request, const Target& target,
                                        const ConnectionInfo& connection,
                                        const TrustedProxies& proxies) {
  Http::detail::RequestData data;
  data.method = std::string(request.method_string());
  data.queryString = target.query;
  for (const auto& field : request)
    data.headers.emplace_back(std::string(field.name_string()), std::string(field.value()));
  auto [client, scheme] = proxies.resolve(connection.peer, request, connection.scheme);
  data.clientAddress = std::move(client);
  data.urlScheme = std::move(scheme);
  data.serverName = connection.serverName;
  data.serverPort = connection.serverPort;
  data.body = std::move(request.body());
  return data;
}

// --- response message ------------------------------------------------------------------------

WireResponse makeResponse(Outgoing&& out, bool headRequest, unsigned version, bool keepAlive,
                          std::time_t now) {
  WireResponse response;
  response.version(version >= 11 ? 11 : 10);  // HTTP/1.x with x > 1 is answered as 1.1
  const int status = (out.status >= 100 && out.status <= 999) ? out.status : 500;
  response.result(static_cast<unsigned>(status));
  if (http::obsolete_reason(static_cast<http::status>(status)) == "<unknown-status>")
    response.reason("Unknown");

  bool hasServer = false, hasDate = false;
  for (const auto& [name, value] : out.headers) {
    // Framing is the server's business; anything that could break the head is dropped.
    if (!Http::detail::isToken(name) || Http::detail::hasControlCharacter(value)) continue;
    if (equalsIgnoreCase(name, "Content-Length") || equalsIgnoreCase(name, "Transfer-Encoding") ||
        equalsIgnoreCase(name, "Connection") || equalsIgnoreCase(name, "Keep-Alive"))
      continue;
    hasServer = hasServer || equalsIgnoreCase(name, "Server");
    hasDate = hasDate || equalsIgnoreCase(name, "Date");
    response.insert(name, value);
  }
  if (!hasDate) response.set(http::field::date, formatHttpDate(now));
  if (!hasServer) response.set(http::field::server, kServerSignature);

  const bool bodyless = status < 200 || status == 204 || status == 304;
  if (bodyless || headRequest) {
    const std::uint64_t length = out.headLength ? *out.headLength : OutBody::size(out.body);
    out.body = OutBody::value_type();
    if (!bodyless) response.set(http::field::content_length, std::to_string(length));
  } else {
    response.set(http::field::content_length, std::to_string(OutBody::size(out.body)));
  }
  response.body() = std::move(out.body);
  response.keep_alive(keepAlive);
  return response;
}

}  // namespace Wt::httpd
