// From wire to seam and back: the parser's settings, what a parse error answers, the request
// target, the RequestData made from a parsed request, and the response message written out.
// No I/O here, so the fuzz target runs the same code the connections run.
#pragma once

#include <array>
#include <boost/asio/ip/address.hpp>
#include <boost/asio/ip/network_v4.hpp>
#include <boost/asio/ip/network_v6.hpp>
#include <boost/beast/core/buffers_range.hpp>
#include <boost/beast/core/error.hpp>
#include <boost/beast/core/file.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/optional.hpp>
#include <cstdint>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "http/detail/RequestData.h"
#include "http/detail/SessionDispatcher.h"
#include "http/server/Options.h"
#include "http/server/WtConfig.h"

namespace Wt::httpd {

namespace beast = boost::beast;
namespace http = boost::beast::http;
namespace net = boost::asio;

/// A response body: text, or a part of an open file read as it is written.
struct OutBody {
  /// The body itself.
  struct value_type {
    std::string text;          ///< the bytes, unless fromFile
    beast::file file;          ///< the open file, when fromFile
    std::uint64_t offset = 0;  ///< where the part starts in the file
    std::uint64_t length = 0;  ///< how long the part is
    bool fromFile = false;     ///< whether the body is the file part
  };

  /// Returns the number of bytes of the body.
  static std::uint64_t size(const value_type& body) {
    return body.fromFile ? body.length : body.text.size();
  }

  /// Hands the serializer the body's buffers.
  class writer {
   public:
    using const_buffers_type = net::const_buffer;

    template <bool isRequest, class Fields>
    writer(http::header<isRequest, Fields>&, value_type& body) : body_(body) {}

    void init(beast::error_code& ec);
    boost::optional<std::pair<const_buffers_type, bool>> get(beast::error_code& ec);

   private:
    value_type& body_;
    std::uint64_t remaining_ = 0;
    bool textSent_ = false;
    // File pieces pass through here; allocated for file bodies only, so that the
    // serializer every connection holds stays small.
    std::unique_ptr<char[]> chunk_;
  };
};

/// The body of an upload: each piece goes to the web layer's sink as it arrives.
struct SinkBody {
  /// The sink the pieces go to.
  using value_type = std::shared_ptr<Http::detail::UploadSink>;

  /// Hands the parser's pieces to the sink.
  class reader {
   public:
    template <bool isRequest, class Fields>
    reader(http::header<isRequest, Fields>&, value_type& body) : body_(body) {}

    void init(const boost::optional<std::uint64_t>&, beast::error_code& ec) { ec = {}; }

    template <class ConstBufferSequence>
    std::size_t put(const ConstBufferSequence& buffers, beast::error_code& ec) {
      std::size_t taken = 0;
      for (const auto piece : beast::buffers_range_ref(buffers)) {
        if (!body_ || !body_->write(static_cast<const char*>(piece.data()), piece.size())) {
          ec = http::error::body_limit;  // the sink's refusal() says which answer
          return taken;
        }
        taken += piece.size();
      }
      ec = {};
      return taken;
    }

    void finish(beast::error_code& ec) { ec = {}; }

   private:
    value_type& body_;
  };
};

/// A request as the parser reads it.
using WireRequest = http::request<http::string_body>;
/// The parser of one request.
using RequestParser = http::request_parser<http::string_body>;
/// The parser of an upload's body, made from a RequestParser once the head is read.
using UploadParser = http::request_parser<SinkBody>;
/// A response as it is written.
using WireResponse = http::response<OutBody>;

/// A response on its way out, before the head is finished.
struct Outgoing {
  int status = 200;                         ///< the status code
  Http::Response::HeaderList headers;       ///< without Content-Length
  OutBody::value_type body;                 ///< the body (empty for HEAD)
  std::optional<std::uint64_t> headLength;  ///< for HEAD: the length a GET would carry
};

/// Turns what a resource or the web layer answered into a response to send.
Outgoing fromResponseData(Http::detail::ResponseData data);

/// A short plain-text answer for a status (an error page).
Outgoing statusResponse(int status);

/// Sets the parser's limits: the head's size, and a body limit (reset once the head says
/// which limit applies).
void configureParser(RequestParser& parser, std::size_t headerLimit, std::uint64_t bodyLimit);

/// How many empty lines before a request line are ignored (HTTP/1.1 asks a server to ignore
/// at least one); the next one reaches the parser, which refuses it.
inline constexpr int kEmptyLinesBeforeRequest = 4;

/// Gives the parser what buffer holds and consumes what it used; need_more asks for more.
/// Before the request line, empty lines (CRLF, or a bare LF) are dropped while emptyLines,
/// the count dropped so far for this request, is below kEmptyLinesBeforeRequest.
/// A chunk's size line, or the trailers, longer than chunkLineLimit without their end is
/// bad_chunk.
template <class Parser>
beast::error_code feedParser(Parser& parser, beast::flat_buffer& buffer, std::size_t chunkLineLimit,
                             int& emptyLines);

/// The status to answer a failed parse with (400, 413, 431), or 0 when the connection just
/// ends (the peer closed, or stopped half-way).
int statusForParseError(const beast::error_code& ec);

/// The body limit that applies to a request with these headers: maxFormDataSize for
/// multipart/form-data, maxRequestSize for anything else.
std::uint64_t bodyLimitFor(const WireRequest& head, std::uint64_t maxRequestSize,
                           std::uint64_t maxFormDataSize);

/// Checks a parsed head and sets the parser's body limit; returns the status to refuse the
/// request with (505: not HTTP/1.x; 400: HTTP/1.1 without Host, a body whose end is
/// unclear, or more than one Host line; 501: a transfer coding other than chunked; 413: a
/// declared length beyond the limit), or 0 to read on.
int checkHead(RequestParser& parser, std::uint64_t maxRequestSize, std::uint64_t maxFormDataSize);

/// A request target split into its decoded path and its raw query.
struct Target {
  std::string path;   ///< percent-decoded, starting with '/'
  std::string query;  ///< as received, without '?'
};

/// Splits and decodes a target (origin form, or absolute form); nothing for a target that
/// is not a path, or whose path holds a NUL or a ".." segment once decoded.
std::optional<Target> parseTarget(std::string_view target);

/// The peers whose X-Forwarded-For and X-Forwarded-Proto headers are believed.
class TrustedProxies {
 public:
  /// Parses the trust settings; throws WServer::Exception for an address that does not parse.
  explicit TrustedProxies(const ProxyTrust& trust = ProxyTrust());

  /// The client's address and the scheme, given the direct peer and the request's headers.
  std::pair<std::string, std::string> resolve(const net::ip::address& peer,
                                              const WireRequest& request,
                                              const std::string& scheme) const;

 private:
  bool trusts(const net::ip::address& address) const;

  bool trustAll_ = false;
  std::string header_;
  std::vector<net::ip::network_v4> v4_;
  std::vector<net::ip::network_v6> v6_;
};

/// What a connection knows about itself.
struct ConnectionInfo {
  net::ip::address peer;   ///< the direct peer
  std::string serverName;  ///< --servername, or the local address
  std::string serverPort;  ///< the local port
  std::string scheme;      ///< "http" or "https"
};

/// Makes the seam's request; its path and pathInfo are left for the router to fill.
Http::detail::RequestData toRequestData(WireRequest&& request, const Target& target,
                                        const ConnectionInfo& connection,
                                        const TrustedProxies& proxies);

/// Makes the message to write: status, the headers that are safe to send, Date, Server,
/// Content-Length, Connection; no body for HEAD, 1xx, 204 and 304.
WireResponse makeResponse(Outgoing&& out, bool headRequest, unsigned version, bool keepAlive,
                          std::time_t now);

/// The Server header's value.
inline constexpr const char* kServerSignature = "korvel";

}  // namespace Wt::httpd
