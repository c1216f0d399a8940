// Wt::Http::Client on Beast.
//
//   ClientErrors   the client's own error codes (redirects)
//   ClientImpl     what the client shares with its I/O: the link back, the session, delivery
//   Transfer       one request: resolve, connect, TLS, write, read the head, read the body
//   Client         the public members
//
// Every step of a transfer runs on the thread that runs the client's io_context. The public
// members may be called from any thread: they post to it.
#include <Wt/Http/Client.h>
#include <Wt/WServer.h>
#include <openssl/err.h>
#include <openssl/ssl.h>

#include <array>
#include <atomic>
#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/address.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <cctype>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/detail/base64.h"
#include "core/detail/log.h"
#include "http/client/ClientAccess.h"
#include "http/client/detail/ClientThread.h"
#include "http/client/detail/CurrentSession.h"
#include "http/client/detail/HeaderText.h"

namespace Wt::Http {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace bhttp = boost::beast::http;
namespace ssl = boost::asio::ssl;
using tcp = asio::ip::tcp;
using boost::system::error_code;

namespace {

// --- ClientErrors ----------------------------------------------------------------------------

enum class ClientError { tooManyRedirects = 1, badRedirect = 2, unaskedSwitch = 3 };

class ClientErrorCategory final : public boost::system::error_category {
 public:
  const char* name() const noexcept override { return "Wt.Http.Client"; }
  std::string message(int value) const override {
    switch (static_cast<ClientError>(value)) {
      case ClientError::tooManyRedirects:
        return "too many redirects";
      case ClientError::badRedirect:
        return "redirect to a URL that is not http or https";
      case ClientError::unaskedSwitch:
        return "the server switched protocols (101) without being asked to";
    }
    return "HTTP client error";
  }
};

error_code makeError(ClientError error) {
  static const ClientErrorCategory category;
  return error_code(static_cast<int>(error), category);
}

constexpr std::size_t headLimit = 64 * 1024;
constexpr std::size_t chunkSize = 16 * 1024;

// The user:password of a URL, percent-decoded.
std::string decodedAuth(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() &&
        std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
      out += static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

bhttp::verb verbOf(Method method) {
  switch (method) {
    case Method::Get:
      return bhttp::verb::get;
    case Method::Post:
      return bhttp::verb::post;
    case Method::Put:
      return bhttp::verb::put;
    case Method::Delete:
      return bhttp::verb::delete_;
    case Method::Patch:
      return bhttp::verb::patch;
    case Method::Head:
      return bhttp::verb::head;
  }
  return bhttp::verb::get;
}

bool isIpAddress(const std::string& host) {
  error_code ec;
  asio::ip::make_address(host, ec);
  return !ec;
}

bool sameOrigin(const Client::URL& a, const Client::URL& b) {
  return a.protocol == b.protocol && detail::sameHeaderName(a.host, b.host) && a.port == b.port;
}

// The scheme a URI reference starts with (RFC 3986: a letter, then letters, digits, '+', '-'
// or '.', up to a ':' before any '/', '?' or '#'), lowered; "" for a relative reference.
std::string schemeOf(std::string_view reference) {
  const std::size_t colon = reference.find(':');
  if (colon == std::string_view::npos || colon == 0 || reference.find_first_of("/?#") < colon)
    return std::string();
  std::string scheme;
  for (std::size_t i = 0; i < colon; ++i) {
    const char c = reference[i];
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (!letter && (i == 0 || !((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.')))
      return std::string();
    scheme += static_cast<char>(letter ? (c | 0x20) : c);
  }
  return scheme;
}

// The absolute URL a Location names, seen from the URL that answered it; nothing when it is
// not one to follow: a scheme other than http or https, or a space or control character
// anywhere (a browser drops some of them, so "java\tscript:" would be a script to it).
std::optional<std::string> resolveLocation(const Client::URL& base, const std::string& location) {
  for (const unsigned char c : location)
    if (c <= 0x20 || c == 0x7f) return std::nullopt;
  if (const std::string scheme = schemeOf(location); !scheme.empty()) {
    if (scheme != "http" && scheme != "https") return std::nullopt;
    return location;
  }
  std::string origin = base.protocol + "://";
  if (base.host.find(':') != std::string::npos)
    origin += "[" + base.host + "]";
  else
    origin += base.host;
  origin += ":" + std::to_string(base.port);
  if (location.rfind("//", 0) == 0) return base.protocol + ":" + location;
  if (!location.empty() && location.front() == '/') return origin + location;
  std::string directory = base.path.substr(0, base.path.find('?'));
  directory = directory.substr(0, directory.rfind('/') + 1);
  if (!location.empty() && location.front() == '?')
    return origin + base.path.substr(0, base.path.find('?')) + location;
  return origin + directory + location;
}

bool isRedirect(unsigned status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

}  // namespace

namespace detail {

class Transfer;

// What a request takes from its client when it starts.
struct Settings {
  std::chrono::steady_clock::duration timeout;
  std::size_t maximumResponseSize;
  bool verifyEnabled;
  std::string verifyFile;
  std::string verifyPath;
  bool followRedirect;
  int maxRedirects;
};

// --- ClientImpl ------------------------------------------------------------------------------

// What a client shares with its transfers and with the tasks it posts: they hold this, never
// the client, and reach the client through client_, which the client's destructor clears.
class ClientImpl : public std::enable_shared_from_this<ClientImpl> {
 public:
  ClientImpl(Client* client, asio::io_context* io, std::string sessionId)
      : io_(io), sessionId_(std::move(sessionId)), client_(client) {}

  asio::io_context* io() const { return io_; }

  // Called by the client's destructor: nothing reaches the client from here on.
  void detach() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      client_ = nullptr;
      self_.reset();
    }
    abort();
  }

  // Called when a request starts, from a thread that owns the client: a client held by a
  // shared_ptr is kept alive by each emission, so that it may be released on any thread.
  void adopt(std::weak_ptr<Client> self) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!self.expired()) {
      self_ = std::move(self);
      shared_ = true;
    }
  }

  // Marks the client busy; false when it already was.
  bool begin() {
    if (busy_.exchange(true)) return false;
    activity_.fetch_add(1);
    return true;
  }

  // Whether nothing of the client is under way: no request, no emission queued or running.
  bool idle() const { return activity_.load() == 0; }

  void start(std::shared_ptr<Transfer> transfer);
  void abort();

  // io thread: the current transfer is replaced (a redirect) or ended.
  void replace(std::shared_ptr<Transfer> next);
  void ended(const Transfer* transfer, error_code ec, Message response);

  // Runs emit(client) where the client's signals are emitted: here, or in its session. When
  // that session is gone, origin (the transfer emitting) is aborted if it still runs.
  void deliver(std::function<void(Client&)> emit, std::weak_ptr<Transfer> origin);

 private:
  void emitNow(const std::function<void(Client&)>& emit);

  asio::io_context* io_;
  const std::string sessionId_;
  std::atomic<bool> busy_{false};
  // The request in flight (from begin() to the delivery of its done()) and each delivery not
  // yet over. It only rises from zero on the thread that starts a request.
  std::atomic<int> activity_{0};
  std::shared_ptr<Transfer> current_;  // on the io thread only

  std::mutex mutex_;  // guards client_, self_, shared_; never held while emitting
  Client* client_;
  std::weak_ptr<Client> self_;
  bool shared_ = false;
};

// --- Transfer --------------------------------------------------------------------------------

class Transfer : public std::enable_shared_from_this<Transfer> {
 public:
  Transfer(std::shared_ptr<ClientImpl> impl, Settings settings, Method method, Client::URL url,
           Message request, int redirects)
      : impl_(std::move(impl)),
        settings_(std::move(settings)),
        method_(method),
        url_(std::move(url)),
        request_(std::move(request)),
        redirects_(redirects),
        resolver_(*impl_->io()),
        timer_(*impl_->io()) {}

  void start() {
    buildRequest();
    armTimer();
    resolver_.async_resolve(
        url_.host, std::to_string(url_.port),
        [self = shared_from_this()](error_code ec, tcp::resolver::results_type results) {
          self->onResolve(ec, std::move(results));
        });
  }

  void abort() {
    if (finished_) return;
    aborted_ = true;
    cancelIo();
  }

 private:
  // --- steps ---

  void onResolve(error_code ec, tcp::resolver::results_type results) {
    timer_.cancel();
    if (failed(ec)) return;
    if (url_.protocol == "https") {
      if (!makeSecure()) return;
    } else {
      plain_.emplace(*impl_->io());
    }
    expire();
    lowest().async_connect(
        results,
        [self = shared_from_this()](error_code ec, const tcp::endpoint&) { self->onConnect(ec); });
  }

  void onConnect(error_code ec) {
    if (failed(ec)) return;
    if (secure_) {
      expire();
      secure_->async_handshake(
          ssl::stream_base::client,
          [self = shared_from_this()](error_code ec) { self->onHandshake(ec); });
    } else {
      doWrite();
    }
  }

  void onHandshake(error_code ec) {
    if (failed(ec)) return;
    doWrite();
  }

  void doWrite() {
    expire();
    withStream([this](auto& stream) {
      bhttp::async_write(
          stream, outbound_,
          [self = shared_from_this()](error_code ec, std::size_t) { self->onWrite(ec); });
    });
  }

  void onWrite(error_code ec) {
    if (failed(ec)) return;
    doReadHeader();
  }

  // Reads the head of an answer into a parser of its own; what the interim answers before it
  // took counts against the head limit, so that a peer cannot send them without end.
  void doReadHeader() {
    parser_.emplace();
    parser_->header_limit(static_cast<std::uint32_t>(headLimit - interimBytes_));
    parser_->body_limit(boost::none);
    if (method_ == Method::Head) parser_->skip(true);
    expire();
    withStream([this](auto& stream) {
      bhttp::async_read_header(
          stream, buffer_, *parser_,
          [self = shared_from_this()](error_code ec, std::size_t n) { self->onHeader(ec, n); });
    });
  }

  void onHeader(error_code ec, std::size_t headBytes) {
    if (failed(ec)) return;
    const auto& head = parser_->get();
    const unsigned status = head.result_int();
    // A 1xx is interim (100 Continue, 103 Early Hints, ...): the final answer follows it on
    // the connection. A 101 ends HTTP on it, and the client never asks for that (it sends
    // "Connection: close", no upgrade): what follows is no answer to read.
    if (status == 101) return finish(makeError(ClientError::unaskedSwitch));
    if (status / 100 == 1) {
      interimBytes_ += headBytes;
      return doReadHeader();
    }
    // A redirect without a Location is an answer like any other.
    if (settings_.followRedirect && isRedirect(status) &&
        head.find(bhttp::field::location) != head.end())
      return redirect(head);

    response_.status_ = static_cast<int>(status);
    for (const auto& field : head)
      response_.headers_.emplace_back(
          std::string(field.name_string().data(), field.name_string().size()),
          std::string(field.value().data(), field.value().size()));
    impl_->deliver([head = response_](Client& client) { client.headersReceived().emit(head); },
                   weak_from_this());

    const std::size_t limit = settings_.maximumResponseSize;
    if (limit != 0 && method_ != Method::Head && parser_->content_length() &&
        *parser_->content_length() > limit)
      return finish(asio::error::message_size);
    if (parser_->is_done()) return finish({});
    doReadBody();
  }

  void doReadBody() {
    auto& body = parser_->get().body();
    body.data = chunk_.data();
    body.size = chunk_.size();
    expire();
    withStream([this](auto& stream) {
      // Some, not all: each piece goes out as soon as it is in.
      bhttp::async_read_some(
          stream, buffer_, *parser_,
          [self = shared_from_this()](error_code ec, std::size_t) { self->onBody(ec); });
    });
  }

  void onBody(error_code ec) {
    if (ec == bhttp::error::need_buffer) ec = {};
    // A TLS server that closes without close_notify still ends a body framed by the close.
    if (ec == ssl::error::stream_truncated && parser_->need_eof()) {
      ec = {};
      parser_->put_eof(ec);
    }
    if (failed(ec)) return;
    const std::size_t got = chunk_.size() - parser_->get().body().size;
    if (got > 0) {
      received_ += got;
      const std::size_t limit = settings_.maximumResponseSize;
      if (limit != 0 && received_ > limit) return finish(asio::error::message_size);
      std::string piece(chunk_.data(), got);
      if (limit != 0) response_.body_ += piece;
      impl_->deliver(
          [piece = std::move(piece)](Client& client) { client.bodyDataReceived().emit(piece); },
          weak_from_this());
    }
    if (parser_->is_done()) return finish({});
    doReadBody();
  }

  void redirect(const bhttp::response_parser<bhttp::buffer_body>::value_type& head) {
    const auto location = head.find(bhttp::field::location);
    Client::URL next;
    const std::optional<std::string> target =
        resolveLocation(url_, std::string(location->value().data(), location->value().size()));
    if (!target || !Client::parseUrl(*target, next))
      return finish(makeError(ClientError::badRedirect));
    if (redirects_ >= settings_.maxRedirects)
      return finish(makeError(ClientError::tooManyRedirects));

    Message request = request_;
    Method method = method_;
    if (head.result_int() == 303 && method != Method::Head) {
      method = Method::Get;
      request.body_.clear();
      std::erase_if(request.headers_, [](const Message::Header& h) {
        return sameHeaderName(h.name(), "Content-Type");
      });
    }
    // Credentials go to the origin they were meant for only.
    if (!sameOrigin(url_, next))
      std::erase_if(request.headers_, [](const Message::Header& h) {
        return sameHeaderName(h.name(), "Authorization") || sameHeaderName(h.name(), "Cookie") ||
               sameHeaderName(h.name(), "Proxy-Authorization") || sameHeaderName(h.name(), "Host");
      });

    finished_ = true;
    closeIo();
    auto transfer = std::make_shared<Transfer>(impl_, settings_, method, std::move(next),
                                               std::move(request), redirects_ + 1);
    impl_->replace(transfer);
  }

  // --- helpers ---

  void buildRequest() {
    outbound_.method(verbOf(method_));
    outbound_.target(url_.path);
    outbound_.version(11);
    bool hasHost = false, hasAuthorization = false;
    for (const Message::Header& header : request_.headers()) {
      const std::string& name = header.name();
      if (sameHeaderName(name, "Content-Length") || sameHeaderName(name, "Transfer-Encoding") ||
          sameHeaderName(name, "Connection"))
        continue;  // the client frames the message itself
      hasHost = hasHost || sameHeaderName(name, "Host");
      hasAuthorization = hasAuthorization || sameHeaderName(name, "Authorization");
      outbound_.insert(name, header.value());
    }
    if (!hasHost) {
      std::string host =
          url_.host.find(':') != std::string::npos ? "[" + url_.host + "]" : url_.host;
      const bool defaultPort = (url_.protocol == "http" && url_.port == 80) ||
                               (url_.protocol == "https" && url_.port == 443);
      if (!defaultPort) host += ":" + std::to_string(url_.port);
      outbound_.set(bhttp::field::host, host);
    }
    if (!url_.auth.empty() && !hasAuthorization)
      outbound_.set(bhttp::field::authorization,
                    "Basic " + Wt::detail::base64Encode(decodedAuth(url_.auth)));
    outbound_.set(bhttp::field::connection, "close");
    outbound_.body() = request_.body();
    if (!outbound_.body().empty() || method_ == Method::Post || method_ == Method::Put ||
        method_ == Method::Patch)
      outbound_.content_length(outbound_.body().size());
  }

  bool makeSecure() {
    tls_.emplace(ssl::context::tls_client);
    error_code ec;
    tls_->set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 |
                      ssl::context::no_sslv3 | ssl::context::no_tlsv1 | ssl::context::no_tlsv1_1);
    if (settings_.verifyEnabled) {
      tls_->set_default_verify_paths(ec);
      if (!settings_.verifyFile.empty() && !ec) tls_->load_verify_file(settings_.verifyFile, ec);
      if (!settings_.verifyPath.empty() && !ec) tls_->add_verify_path(settings_.verifyPath, ec);
      if (ec) {
        finish(ec);
        return false;
      }
      tls_->set_verify_mode(ssl::verify_peer);
    } else {
      tls_->set_verify_mode(ssl::verify_none);
    }
    secure_.emplace(*impl_->io(), *tls_);
    // SNI: the server picks its certificate by the name (never for an address).
    if (!isIpAddress(url_.host) &&
        !SSL_set_tlsext_host_name(secure_->native_handle(), url_.host.c_str())) {
      finish(error_code(static_cast<int>(::ERR_get_error()), asio::error::get_ssl_category()));
      return false;
    }
    if (settings_.verifyEnabled)
      secure_->set_verify_callback(ssl::host_name_verification(url_.host));
    return true;
  }

  template <class F>
  void withStream(F&& f) {
    if (secure_)
      f(*secure_);
    else
      f(*plain_);
  }

  beast::tcp_stream& lowest() { return secure_ ? beast::get_lowest_layer(*secure_) : *plain_; }

  // The time-out of the next step.
  void expire() {
    if (settings_.timeout > std::chrono::steady_clock::duration::zero())
      lowest().expires_after(settings_.timeout);
    else
      lowest().expires_never();
  }

  // Resolving has no stream yet: its time-out is a timer.
  void armTimer() {
    if (settings_.timeout <= std::chrono::steady_clock::duration::zero()) return;
    timer_.expires_after(settings_.timeout);
    timer_.async_wait([self = shared_from_this()](error_code ec) {
      if (ec || self->finished_) return;
      self->timedOut_ = true;
      self->resolver_.cancel();
    });
  }

  void cancelIo() {
    resolver_.cancel();
    timer_.cancel();
    if (plain_ || secure_) lowest().cancel();
  }

  void closeIo() {
    resolver_.cancel();
    timer_.cancel();
    if (plain_ || secure_) {
      lowest().cancel();
      error_code ignored;
      lowest().socket().shutdown(tcp::socket::shutdown_both, ignored);
      lowest().close();
    }
  }

  // Ends the transfer when ec (or an abort) says it failed; tells whether it did.
  bool failed(error_code ec) {
    if (finished_) return true;
    if (aborted_) {
      finish(asio::error::operation_aborted);
      return true;
    }
    if (!ec) return false;
    if (ec == beast::error::timeout || timedOut_) ec = asio::error::timed_out;
    finish(ec);
    return true;
  }

  void finish(error_code ec) {
    if (finished_) return;
    finished_ = true;
    closeIo();
    impl_->ended(this, ec, std::move(response_));
  }

  std::shared_ptr<ClientImpl> impl_;
  const Settings settings_;
  const Method method_;
  const Client::URL url_;
  const Message request_;
  const int redirects_;

  tcp::resolver resolver_;
  asio::steady_timer timer_;
  std::optional<ssl::context> tls_;
  std::optional<beast::tcp_stream> plain_;
  std::optional<beast::ssl_stream<beast::tcp_stream>> secure_;
  bhttp::request<bhttp::string_body> outbound_;
  beast::flat_buffer buffer_{headLimit};
  std::optional<bhttp::response_parser<bhttp::buffer_body>> parser_;
  std::array<char, chunkSize> chunk_;
  std::size_t received_ = 0;
  std::size_t interimBytes_ = 0;  // the heads of the interim answers read so far
  Message response_;
  bool aborted_ = false;
  bool timedOut_ = false;
  bool finished_ = false;
};

// --- ClientImpl's members --------------------------------------------------------------------

void ClientImpl::start(std::shared_ptr<Transfer> transfer) {
  asio::post(*io_, [self = shared_from_this(), transfer = std::move(transfer)]() mutable {
    self->current_ = transfer;
    transfer->start();
  });
}

void ClientImpl::abort() {
  if (!io_) return;
  asio::post(*io_, [self = shared_from_this()] {
    if (const auto current = self->current_) current->abort();
  });
}

void ClientImpl::replace(std::shared_ptr<Transfer> next) {
  current_ = next;
  next->start();
}

void ClientImpl::ended(const Transfer* transfer, error_code ec, Message response) {
  if (current_.get() != transfer) return;
  // Released after the emission is on its way: this may be the transfer's last owner.
  const std::shared_ptr<Transfer> done = std::move(current_);
  busy_.store(false);
  deliver(
      [ec, response = std::move(response)](Client& client) { client.done().emit(ec, response); },
      done);
  activity_.fetch_sub(1);  // the request; its done() counts as a delivery until it is over
}

void ClientImpl::deliver(std::function<void(Client&)> emit, std::weak_ptr<Transfer> origin) {
  activity_.fetch_add(1);
  if (sessionId_.empty()) return emitNow(emit);
  // In the session, under its lock. When the session is gone, the emission is dropped and the
  // transfer that made it aborted (a later request of the client is left alone).
  auto abortOrigin = [self = shared_from_this(), origin = std::move(origin)] {
    self->activity_.fetch_sub(1);
    asio::post(*self->io_, [self, origin] {
      const auto transfer = origin.lock();
      if (transfer && self->current_ == transfer) transfer->abort();
    });
  };
  WServer* server = WServer::instance();
  if (!server) return abortOrigin();
  server->post(
      sessionId_, [self = shared_from_this(), emit = std::move(emit)] { self->emitNow(emit); },
      std::move(abortOrigin));
}

void ClientImpl::emitNow(const std::function<void(Client&)>& emit) {
  Client* client;
  std::shared_ptr<Client> keep;
  // Counted down before keep goes: the emission is over, whoever destroys the client.
  struct Over {
    std::atomic<int>& activity;
    ~Over() { activity.fetch_sub(1); }
  } over{activity_};
  {
    std::lock_guard<std::mutex> lock(mutex_);
    client = client_;
    if (!client) return;
    if (shared_) {
      keep = self_.lock();
      if (!keep) return;  // being destroyed on another thread
    }
  }
  Wt::detail::logged("an HTTP client's slot", [&] { emit(*client); });
  // keep goes here, unlocked: it may be the client's last owner.
}

bool ClientAccess::idle(const Client& client) { return client.impl_->idle(); }

}  // namespace detail

// --- Client ----------------------------------------------------------------------------------

Client::Client()
    : impl_(std::make_shared<detail::ClientImpl>(this, detail::clientIoContext(),
                                                 detail::currentSessionId())),
      timeout_(std::chrono::seconds(10)) {}

Client::Client(boost::asio::io_context& io)
    : impl_(std::make_shared<detail::ClientImpl>(this, &io, detail::currentSessionId())),
      timeout_(std::chrono::seconds(10)) {}

Client::~Client() { impl_->detach(); }

void Client::setTimeout(std::chrono::steady_clock::duration timeout) { timeout_ = timeout; }

bool Client::get(const std::string& url) { return request(Method::Get, url, Message()); }

bool Client::get(const std::string& url, const std::vector<Message::Header> headers) {
  return request(Method::Get, url, Message(headers));
}

bool Client::head(const std::string& url) { return request(Method::Head, url, Message()); }

bool Client::post(const std::string& url, const Message& message) {
  return request(Method::Post, url, message);
}

bool Client::put(const std::string& url, const Message& message) {
  return request(Method::Put, url, message);
}

bool Client::deleteRequest(const std::string& url, const Message& message) {
  return request(Method::Delete, url, message);
}

bool Client::patch(const std::string& url, const Message& message) {
  return request(Method::Patch, url, message);
}

bool Client::request(Http::Method method, const std::string& url, const Message& message) {
  for (const Message::Header& header : message.headers())
    detail::checkHeader(header.name(), header.value());
  URL parsed;
  if (!impl_->io() || !parseUrl(url, parsed)) return false;
  if (!impl_->begin()) return false;  // one request at a time
  impl_->adopt(weak_from_this());
  detail::Settings settings{timeout_,    maximumResponseSize_, verifyEnabled_, verifyFile_,
                            verifyPath_, followRedirect_,      maxRedirects_};
  impl_->start(std::make_shared<detail::Transfer>(impl_, std::move(settings), method,
                                                  std::move(parsed), message, 0));
  return true;
}

void Client::abort() { impl_->abort(); }

}  // namespace Wt::Http
