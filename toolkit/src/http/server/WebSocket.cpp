// Sections: the upgrade | the socket (accept, read, write, close) | starting
//
// All of a socket's state lives on the context of the connection it came from, which one
// worker thread runs.
// One read is in flight at a time, and the next starts once the web layer has taken the
// frame, so frames reach it in order; writes go out one at a time from a queue.
#include "http/server/WebSocket.h"

#include <boost/asio/dispatch.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/stream_traits.hpp>
#include <boost/beast/websocket/rfc6455.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <boost/beast/websocket/stream.hpp>
#include <chrono>
#include <deque>
#include <exception>
#include <string>

#include "http/detail/FormParsing.h"
#include "http/detail/HeaderText.h"

namespace Wt::httpd {

using Http::detail::requestKind;

namespace websocket = boost::beast::websocket;
namespace ssl = boost::asio::ssl;
using tcp = boost::asio::ip::tcp;
using Http::detail::RequestData;

namespace {

// A socket that receives nothing for this long is closed; a ping goes out half-way.
constexpr std::chrono::seconds kIdleTimeout{60};
// Answers waiting to be written beyond this: the peer does not read, and the socket closes.
constexpr std::size_t kMaxQueuedBytes = 8 * 1024 * 1024;

bool asksForRuntimeSocket(std::string_view query) { return requestKind(query) == "ws"; }

std::string_view headerOf(const RequestData& data, std::string_view name) {
  const std::string* value = Http::detail::findHeader(data, name);
  return value ? std::string_view(*value) : std::string_view();
}

// host[:port] without the scheme's default port, lower-cased.
std::string authority(std::string_view hostPort, std::string_view scheme) {
  std::string out(Http::detail::trimWhitespace(hostPort));
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const std::string_view defaultPort = scheme == "https" ? ":443" : ":80";
  if (out.size() > defaultPort.size() && out.ends_with(defaultPort))
    out.resize(out.size() - defaultPort.size());
  return out;
}

}  // namespace

// --- the upgrade -----------------------------------------------------------------------------

bool isSameOrigin(std::string_view origin, std::string_view scheme, std::string_view host) {
  origin = Http::detail::trimWhitespace(origin);
  const std::size_t sep = origin.find("://");
  if (sep == std::string_view::npos || host.empty()) return false;
  if (!Http::detail::equalsIgnoreCase(origin.substr(0, sep), scheme)) return false;
  const std::string_view rest = origin.substr(sep + 3);
  if (rest.empty() || rest.find_first_of("/?#@") != std::string_view::npos) return false;
  return authority(rest, scheme) == authority(host, scheme);
}

std::optional<UpgradeDecision> decideUpgrade(const ServerCore& core, const WireRequest& request,
                                             const Target& target, const RequestData& data) {
  if (!core.settings.webSockets || !core.dispatcher || !websocket::is_upgrade(request) ||
      !asksForRuntimeSocket(target.query))
    return std::nullopt;
  const Route route = core.router->match(target.path);
  if (!route.mount || route.mount->resource || !route.mount->entry) return std::nullopt;
  UpgradeDecision decision;
  // A browser sends the page's origin with every WebSocket; the cookie alone must not let
  // another site's page open one.
  if (!isSameOrigin(headerOf(data, "Origin"), data.urlScheme, headerOf(data, "Host")))
    decision.status = 403;
  else
    decision.entry = route.mount->entry;
  return decision;
}

// --- the socket ------------------------------------------------------------------------------

namespace {

template <typename Stream>
class SocketConnection final : public ConnectionBase, public Http::detail::RuntimeSocket {
 public:
  SocketConnection(std::shared_ptr<ServerCore> core, Stream stream, WireRequest upgrade,
                   std::string client)
      : core_(std::move(core)),
        ws_(std::move(stream)),
        deadline_(ws_.get_executor()),
        upgrade_(std::move(upgrade)),
        client_(std::move(client)) {
    if (core_->trace) traceTarget_ = std::string(upgrade_.target());
  }

  void setHandler(std::shared_ptr<Http::detail::SocketHandler> handler) {
    handler_ = std::move(handler);
  }

  // --- ConnectionBase

  void start() override {
    net::dispatch(ws_.get_executor(), [self = shared()] { self->onStart(); });
  }

  // The server stops: see goAway().
  void close() override {
    net::post(ws_.get_executor(), [self = shared()] { self->goAway(); });
  }

  void deliver(std::uint64_t, Outgoing) override {}  // no HTTP answers on a socket

  // --- Http::detail::RuntimeSocket

  void send(std::string text) override {
    onStrand(
        [text = std::move(text)](SocketConnection& self) mutable { self.onSend(std::move(text)); });
  }

  void closeWith(std::uint16_t code) override {
    onStrand([code](SocketConnection& self) { self.onCloseWith(code); });
  }

  bool isOpen() const override { return open_.load(); }

 private:
  std::shared_ptr<SocketConnection> shared() {
    return std::static_pointer_cast<SocketConnection>(shared_from_this());
  }

  // Runs f on the socket's context (posted from any thread).
  template <typename F>
  void onStrand(F f) {
    std::lock_guard<std::mutex> lock(core_->ioMutex);
    if (!core_->ioAlive) return;
    net::post(ws_.get_executor(), [self = shared(), f = std::move(f)]() mutable { f(*self); });
  }

  // --- accept

  void onStart() {
    if (!core_->enroll(id_, shared_from_this())) return closeNow();
    enrolled_ = true;
    if (!handler_) {
      // The web layer refused it: an HTTP answer, as for any request it does not serve.
      static constexpr char kRefused[] =
          "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
      arm(core_->limits.writeTimeout);
      net::async_write(ws_.next_layer(), net::buffer(kRefused, sizeof kRefused - 1),
                       [self = shared()](const beast::error_code& ec, std::size_t) {
                         if (!ec) self->logUpgrade(404, 0);
                         self->closeNow();
                       });
      return;
    }
    websocket::stream_base::timeout timeouts;
    timeouts.handshake_timeout = core_->limits.handshakeTimeout;  // the opening and the closing
    timeouts.idle_timeout = kIdleTimeout;
    timeouts.keep_alive_pings = true;
    ws_.set_option(timeouts);
    // Beast calls it for the answer it writes, the 101 or its refusal of a malformed upgrade;
    // the stream it belongs to is a member, so this outlives it.
    ws_.set_option(websocket::stream_base::decorator([this](websocket::response_type& response) {
      response.set(http::field::server, kServerSignature);
      answerStatus_ = response.result_int();
      answerBytes_ = response.body().size();
    }));
    ws_.read_message_max(core_->settings.maxRequestSize);
    ws_.auto_fragment(false);
    ws_.async_accept(upgrade_,
                     [self = shared()](const beast::error_code& ec) { self->onAccept(ec); });
  }

  void onAccept(const beast::error_code& ec) {
    // A WebSocket error is Beast's refusal, written out; any other one, a failed write.
    if (!ec || ec.category() == websocket::make_error_code(websocket::error::closed).category())
      logUpgrade(answerStatus_, answerBytes_);
    upgrade_ = WireRequest();
    if (closed_) return;
    if (ec) return closeNow();
    open_ = true;
    read();
  }

  // One access-log line for the upgrade, as a connection writes one for each answer.
  void logUpgrade(unsigned status, std::uint64_t bytes) {
    if (!core_->accessLog || status == 0) return;
    core_->accessLog->log(client_, upgrade_.method_string(), upgrade_.target(), upgrade_.version(),
                          static_cast<int>(status), bytes);
  }

  // --- read

  void read() {
    if (closed_ || closeCode_) return;
    ws_.async_read(
        buffer_, [self = shared()](const beast::error_code& ec, std::size_t) { self->onRead(ec); });
  }

  void onRead(const beast::error_code& ec) {
    if (closed_) return;
    // The peer closed, the stream failed, or a frame was too large (answered with 1009).
    if (ec) return closeNow();
    if (!ws_.got_text()) {
      buffer_.clear();
      return onCloseWith(static_cast<std::uint16_t>(websocket::close_code::unknown_data));
    }
    std::string frame = beast::buffers_to_string(buffer_.data());
    buffer_.clear();
    // In the trace, a frame is answered once the web layer has handled it.
    std::uint64_t traceId = 0;
    RequestTrace::Times times;
    if (core_->trace) {
      traceId = core_->trace->arrive("WS", traceTarget_);
      times.queued = RequestTrace::Clock::now();
    }
    // Placed as a request is: this socket's own worker when it is idle, else an idle one.
    core_->pool->post(
        [self = shared(), handler = handler_, frame = std::move(frame), traceId, times]() mutable {
          if (traceId) times.started = RequestTrace::Clock::now();
          const std::size_t size = frame.size();
          try {
            handler->message(std::move(frame));
          } catch (const std::exception& e) {
            logError(std::string("a socket frame could not be handled: ") + e.what());
            self->closeWith(Http::detail::RuntimeSocket::kInternalError);
          }
          if (traceId) {
            times.answered = RequestTrace::Clock::now();
            self->core_->trace->finish(traceId, times, 0, size);
          }
          self->onStrand([](SocketConnection& s) { s.read(); });
        },
        IoPool::Overflow::Own);
  }

  // --- write

  void onSend(std::string text) {
    if (closed_ || closeCode_ || !open_) return;
    queuedBytes_ += text.size();
    if (queuedBytes_ > kMaxQueuedBytes) {
      logWarning("a WebSocket peer is not reading its answers; closing it");
      return closeNow();
    }
    queue_.push_back(std::move(text));
    writeNext();
  }

  void writeNext() {
    if (writing_ || closed_) return;
    if (queue_.empty()) {
      if (closeCode_ && !closing_) startClose();
      return;
    }
    writing_ = true;
    ws_.text(true);
    arm(core_->limits.writeTimeout);  // a peer that stops reading is dropped
    ws_.async_write(
        net::buffer(queue_.front()),
        [self = shared()](const beast::error_code& ec, std::size_t) { self->onWrite(ec); });
  }

  void onWrite(const beast::error_code& ec) {
    writing_ = false;
    disarm();
    if (closed_) return;
    if (ec) return closeNow();
    queuedBytes_ -= queue_.front().size();
    queue_.pop_front();
    writeNext();
  }

  // --- close

  void onCloseWith(std::uint16_t code) {
    if (closed_ || closeCode_) return;
    closeCode_ = code;
    open_ = false;
    if (!writing_) writeNext();
  }

  // What is queued has gone out: the closing handshake, then the connection goes.
  void startClose() {
    closing_ = true;
    arm(core_->limits.handshakeTimeout);
    ws_.async_close(websocket::close_reason(closeCode_),
                    [self = shared()](const beast::error_code&) { self->closeNow(); });
  }

  // The server stops. An open socket closes as it would for its page (what is queued first),
  // with 1001 unless a close is under way already, so that the page hears why; dropping the
  // connection instead is a close without a frame (1006 in a browser). Within the limits'
  // goingAwayWait (a second), whatever the peer does: a page answers at once. A socket not
  // open yet (or refused) has nothing to say.
  void goAway() {
    if (closed_) return;
    if (!open_ && !closeCode_) return closeNow();
    goneBy_ = net::steady_timer::clock_type::now() + core_->limits.goingAwayWait;
    if (!closeCode_) onCloseWith(Http::detail::RuntimeSocket::kGoingAway);
    if (writing_ || closing_) armAt(goneBy_);  // sooner than the write or close time-out
  }

  void arm(std::chrono::milliseconds timeout) {
    armAt(net::steady_timer::clock_type::now() + timeout);
  }

  // Closes the socket at `at`, or at goneBy_ if that comes first.
  void armAt(net::steady_timer::time_point at) {
    deadline_.expires_at(std::min(at, goneBy_));
    deadline_.async_wait([self = shared()](const beast::error_code& ec) {
      if (ec == net::error::operation_aborted || self->closed_) return;
      if (self->deadline_.expiry() > net::steady_timer::clock_type::now()) return;
      self->closeNow();
    });
  }

  void disarm() { deadline_.expires_at(net::steady_timer::time_point::max()); }

  void closeNow() {
    if (closed_) return;
    closed_ = true;
    open_ = false;
    deadline_.cancel();
    beast::error_code ignored;
    auto& socket = beast::get_lowest_layer(ws_);
    socket.shutdown(tcp::socket::shutdown_both, ignored);
    socket.close(ignored);
    queue_.clear();
    if (enrolled_) core_->leave(id_);
    if (auto handler = std::move(handler_)) handler->closed();
  }

  const std::shared_ptr<ServerCore> core_;
  websocket::stream<Stream> ws_;
  net::steady_timer deadline_;
  WireRequest upgrade_;        // until accepted
  const std::string client_;   // for the access log
  std::string traceTarget_;    // the upgrade's target, for the request trace
  unsigned answerStatus_ = 0;  // of the answer to the upgrade
  std::uint64_t answerBytes_ = 0;
  std::shared_ptr<Http::detail::SocketHandler> handler_;
  beast::flat_buffer buffer_;
  std::deque<std::string> queue_;  // frames to write; the first is being written
  std::size_t queuedBytes_ = 0;
  std::atomic<bool> open_{false};
  std::uint16_t closeCode_ = 0;  // closing once the queue is written
  // Once the server stops, when the socket goes whatever the peer does.
  net::steady_timer::time_point goneBy_ = net::steady_timer::time_point::max();
  std::uint64_t id_ = 0;
  bool enrolled_ = false;
  bool writing_ = false;
  bool closing_ = false;  // the closing handshake is under way
  bool closed_ = false;
};

template <typename Stream>
void start(std::shared_ptr<ServerCore> core, Stream stream, WireRequest upgrade,
           const RequestData& data, const Http::detail::EntryPoint& entry) {
  Http::detail::SessionDispatcher* dispatcher = core->dispatcher;
  std::string client = data.clientAddress;
  if (client.empty()) {
    beast::error_code ignored;
    client = beast::get_lowest_layer(stream).remote_endpoint(ignored).address().to_string();
  }
  auto socket = std::make_shared<SocketConnection<Stream>>(core, std::move(stream),
                                                           std::move(upgrade), std::move(client));
  if (dispatcher) {
    try {
      socket->setHandler(dispatcher->openSocket(entry, data, socket));
    } catch (const std::exception& e) {
      logError(std::string("the web layer could not take a WebSocket: ") + e.what());
    }
  }
  socket->start();
}

}  // namespace

// --- starting --------------------------------------------------------------------------------

void startWebSocket(std::shared_ptr<ServerCore> core, tcp::socket stream, WireRequest upgrade,
                    const RequestData& data, const Http::detail::EntryPoint& entry) {
  start(std::move(core), std::move(stream), std::move(upgrade), data, entry);
}

void startWebSocket(std::shared_ptr<ServerCore> core, ssl::stream<tcp::socket> stream,
                    WireRequest upgrade, const RequestData& data,
                    const Http::detail::EntryPoint& entry) {
  start(std::move(core), std::move(stream), std::move(upgrade), data, entry);
}

}  // namespace Wt::httpd
