// Sections: exchange | routing | connection (start, read, answer, write, close) | factory
//
// A connection reads one request, then reads ahead only into its buffer (up to
// pipelineLimit) while a worker answers it, which both keeps pipelined requests in order and
// notices a client that goes away during a long poll. All of its state lives on its context,
// which one worker thread runs: other threads post onto it. An upload's body is read only
// into room its sink holds: when the spool's threads fall behind the disk, the connection
// stops reading until they call it back, and never waits on the disk itself.
#include "http/server/Connection.h"

#include <Wt/WResource.h>

#include <algorithm>
#include <array>
#include <boost/asio/dispatch.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl/stream.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/stream_traits.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/serializer.hpp>
#include <boost/beast/http/write.hpp>
#include <chrono>
#include <ctime>
#include <limits>
#include <optional>
#include <type_traits>
#include <utility>

#include "http/detail/FormParsing.h"
#include "http/detail/HeaderText.h"
#include "http/server/RequestTrace.h"
#include "http/server/WebSocket.h"

namespace Wt::httpd {

using Http::detail::requestKind;

namespace ssl = boost::asio::ssl;
using tcp = boost::asio::ip::tcp;
using Http::detail::RequestData;
using Http::detail::ResponseData;

// --- exchange --------------------------------------------------------------------------------

namespace {

// A request handed to the web layer. The first respond() counts; one destroyed unanswered
// answers 503, so no client is left waiting.
class ServerExchange final : public Http::detail::Exchange {
 public:
  ServerExchange(RequestData request, std::weak_ptr<ConnectionBase> connection, std::uint64_t seq,
                 std::shared_ptr<const std::atomic<bool>> gone)
      : request_(std::move(request)),
        connection_(std::move(connection)),
        seq_(seq),
        gone_(std::move(gone)) {}

  ~ServerExchange() override {
    if (answered_.exchange(true)) return;
    try {
      send(statusResponse(503));
    } catch (...) {
      // Nothing more can be done from a destructor.
    }
  }

  const RequestData& request() const override { return request_; }

  void respond(ResponseData response) override {
    if (answered_.exchange(true)) return;
    send(fromResponseData(std::move(response)));
  }

  bool clientGone() const override { return gone_->load(); }

 private:
  void send(Outgoing answer) {
    if (auto connection = connection_.lock()) connection->deliver(seq_, std::move(answer));
  }

  const RequestData request_;
  const std::weak_ptr<ConnectionBase> connection_;
  const std::uint64_t seq_;
  const std::shared_ptr<const std::atomic<bool>> gone_;
  std::atomic<bool> answered_{false};
};

}  // namespace

// --- routing ---------------------------------------------------------------------------------

namespace {

// Whether serveRequest() answers path and query with none of the application's code: a
// static file, one of the toolkit's resources, the runtime script (in serveRequest()'s
// order). Such a request is never held behind the application's work.
bool servedByToolkit(const ServerCore& core, const std::string& path, std::string_view query) {
  const Route route = core.router->match(path);
  if (route.mount && route.mount->resource) return false;
  if (core.listsStatic(path)) return true;
  if (route.mount && route.mount->entry && core.dispatcher) return requestKind(query) == "script";
  return true;
}

}  // namespace

void serveRequest(const std::shared_ptr<ServerCore>& core,
                  const std::shared_ptr<ConnectionBase>& connection, std::uint64_t seq,
                  RequestData request, const std::string& path,
                  const std::shared_ptr<const std::atomic<bool>>& clientGone) {
  try {
    Route route = core->router->match(path);
    if (route.mount && route.mount->resource) {
      request.path = route.path;
      request.pathInfo = route.pathInfo;
      const Http::Request parsed = Http::detail::makeRequest(std::move(request));
      ResponseData response = Http::detail::serveResource(*route.mount->resource, parsed);
      if (!response.error.empty())
        logError("the resource at " + route.path + " threw: " + response.error);
      connection->deliver(seq, fromResponseData(std::move(response)));
      return;
    }
    if (auto listed = core->serveListedStatic(path, request)) {
      connection->deliver(seq, std::move(*listed));
      return;
    }
    if (route.mount && route.mount->entry && core->dispatcher) {
      request.path = route.path;
      request.pathInfo = route.pathInfo;
      auto exchange =
          std::make_shared<ServerExchange>(std::move(request), connection, seq, clientGone);
      try {
        core->dispatcher->handle(*route.mount->entry, exchange);
      } catch (const std::exception& e) {
        logError("the entry point at " + route.path + " threw: " + e.what());
        exchange->respond(ResponseData{500, {{"Content-Length", "0"}}, {}, {}});
      } catch (...) {
        logError("the entry point at " + route.path + " threw an unknown exception");
        exchange->respond(ResponseData{500, {{"Content-Length", "0"}}, {}, {}});
      }
      return;
    }
    connection->deliver(seq, core->serveDocRoot(path, request));
  } catch (const std::exception& e) {
    logError("serving " + path + " failed: " + e.what());
    connection->deliver(seq, statusResponse(500));
  } catch (...) {
    logError("serving " + path + " failed with an unknown exception");
    connection->deliver(seq, statusResponse(500));
  }
}

// --- connection ------------------------------------------------------------------------------

namespace {

template <typename Stream>
constexpr bool isTls = !std::is_same_v<Stream, tcp::socket>;

constexpr std::size_t kSmallRead = 2 * 1024;  // what a read of a head takes at most

// Where a plain connection's read of a head lands: the worker thread's buffer, filled once
// the socket is readable and copied on before the handler returns.
char* threadIncoming() {
  thread_local std::array<char, kSmallRead> buffer;
  return buffer.data();
}

template <typename Stream>
class Connection final : public ConnectionBase {
 public:
  Connection(std::shared_ptr<ServerCore> core, Stream stream)
      : core_(std::move(core)),
        stream_(std::move(stream)),
        deadline_(stream_.get_executor()),
        buffer_(core_->limits.headerLimit + core_->limits.pipelineLimit + 8192),
        gone_(std::make_shared<std::atomic<bool>>(false)) {}

  void start() override {
    net::dispatch(stream_.get_executor(), [self = shared()] { self->onStart(); });
  }

  void close() override {
    net::post(stream_.get_executor(), [self = shared()] { self->closeNow(); });
  }

  void deliver(std::uint64_t seq, Outgoing answer) override {
    std::optional<RequestTrace::Clock::time_point> answered;
    if (core_->trace) answered = RequestTrace::Clock::now();
    std::lock_guard<std::mutex> lock(core_->ioMutex);
    if (!core_->ioAlive) return;
    net::post(stream_.get_executor(),
              [self = shared(), seq, answer = std::move(answer), answered]() mutable {
                self->onAnswer(seq, std::move(answer), answered);
              });
  }

 private:
  enum class Phase {
    Starting,     // TLS handshake
    ReadingHead,  // the whole head must arrive within headerTimeout (also while idle)
    ReadingBody,  // each piece within bodyTimeout
    Handling,     // a worker or the web layer has the request
    Writing,
    Lingering,  // answered for the last time; draining what the client still sends
  };

  std::shared_ptr<Connection> shared() {
    return std::static_pointer_cast<Connection>(shared_from_this());
  }

  tcp::socket& socket() { return beast::get_lowest_layer(stream_); }

  // --- start

  void onStart() {
    if (!core_->enroll(id_, shared_from_this())) return closeNow();
    enrolled_ = true;
    beast::error_code ec;
    const auto local = socket().local_endpoint(ec);
    const auto remote = socket().remote_endpoint(ec);
    if (ec) return closeNow();
    info_.peer = remote.address();
    info_.serverName =
        core_->options.serverName.empty() ? local.address().to_string() : core_->options.serverName;
    info_.serverPort = std::to_string(local.port());
    info_.scheme = isTls<Stream> ? "https" : "http";
    if constexpr (!isTls<Stream>) {
      socket().non_blocking(true, ec);  // the read after a readable wait must not block
      if (ec) return closeNow();
    }
    if constexpr (isTls<Stream>) {
      phase_ = Phase::Starting;
      arm(core_->limits.handshakeTimeout);
      stream_.async_handshake(
          ssl::stream_base::server,
          [self = shared()](const beast::error_code& ec) { self->onHandshake(ec); });
    } else {
      startRequest();
    }
  }

  void onHandshake(const beast::error_code& ec) {
    if (closed_) return;
    if (ec) return closeNow();  // not TLS, or a failed handshake: nobody to answer
    startRequest();
  }

  // --- read
  //
  // One read is in flight at a time, whatever the phase: while a request is answered it
  // reads ahead into the buffer (up to pipelineLimit), which keeps pipelined requests in
  // order and notices a client that goes away. The parser only ever sees the buffer.

  void startRequest() {
    phase_ = Phase::ReadingHead;
    upload_.reset();
    uploadHead_.reset();
    parser_.emplace();
    emptyLines_ = 0;
    // No body limit while the head is read: onHead() weighs the declared length (an
    // upload's in the web layer, once the request has shown it comes from its page, so that
    // the page learns why it is refused) and sets the limit before a byte of the body.
    configureParser(*parser_, core_->limits.headerLimit, std::numeric_limits<std::uint64_t>::max());
    parser_->eager(false);  // stop after the head, to look at it first
    arm(core_->limits.headerTimeout);
    parse();
  }

  void readSome() {
    if (readPending_ || closed_ || spoolWait_) return;
    const bool answering = phase_ == Phase::Handling || phase_ == Phase::Writing;
    if (answering && buffer_.size() >= core_->limits.pipelineLimit) return;  // until answered
    // Heads and idle connections read into a small buffer; bodies into a large one
    // that exists only while a body is read, so that an idle connection stays small.
    const bool large = phase_ == Phase::ReadingBody || phase_ == Phase::Lingering;
    if (large && !largeIncoming_) largeIncoming_ = std::make_unique<char[]>(kLargeRead);
    if (!large) largeIncoming_.reset();  // no read is pending: nothing points into it
    const std::size_t capacity = large ? kLargeRead : kSmallRead;
    const std::size_t room = phase_ == Phase::Lingering
                                 ? capacity
                                 : std::min(capacity, buffer_.max_size() - buffer_.size());
    if (room == 0) return;
    readPending_ = true;
    if (Http::detail::UploadSink* sink = bodySink()) {
      bodyRoom_ = room;
      if constexpr (!isTls<Stream>) {
        // Holding no room while the client takes its time: only once there is something
        // to read.
        sink->reserve(0, nullptr);
        return awaitBody();
      }
      if (!sink->reserve(room, spoolReady(&Connection::onBodyRoom))) {
        spoolWait_ = true;
        return;
      }
    }
    if constexpr (!isTls<Stream>) {
      // A plain connection waits for its next head holding no buffer (an open page keeps
      // one such connection for its whole life), then reads into the thread's.
      if (!large) return awaitReadable(room);
    } else {
      if (!large && !tlsIncoming_) tlsIncoming_ = std::make_unique<char[]>(kSmallRead);
    }
    incoming_ = large ? largeIncoming_.get() : tlsIncoming_.get();
    // Into a buffer of its own: the parser consumes buffer_ while this read is pending.
    stream_.async_read_some(
        net::buffer(incoming_, room),
        [self = shared()](const beast::error_code& ec, std::size_t n) { self->onRead(ec, n); });
  }

  void awaitReadable(std::size_t room) {
    socket().async_wait(tcp::socket::wait_read, [self = shared(),
                                                 room](const beast::error_code& ec) {
      if (ec || self->closed_) return self->onRead(ec, 0);
      self->incoming_ = threadIncoming();
      beast::error_code readError;
      const std::size_t n = self->socket().read_some(net::buffer(self->incoming_, room), readError);
      if (readError == net::error::would_block || readError == net::error::try_again)
        return self->awaitReadable(room);  // woken for nothing
      self->onRead(readError, n);
    });
  }

  // The sink of the upload whose body is being read, or null.
  Http::detail::UploadSink* bodySink() const {
    return phase_ == Phase::ReadingBody && upload_ ? upload_->get().body().get() : nullptr;
  }

  // A plain connection's next piece of an upload's body: once the socket is readable and
  // the sink holds room for bodyRoom_ bytes, read at once.
  void awaitBody() {
    socket().async_wait(tcp::socket::wait_read, [self = shared()](const beast::error_code& ec) {
      if (ec || self->closed_) return self->onRead(ec, 0);
      if (!self->bodySink()->reserve(self->bodyRoom_, self->spoolReady(&Connection::onBodyRoom))) {
        self->spoolWait_ = true;
        return;
      }
      self->readBody();
    });
  }

  void readBody() {
    incoming_ = largeIncoming_.get();
    if constexpr (!isTls<Stream>) {
      beast::error_code readError;
      const std::size_t n = socket().read_some(net::buffer(incoming_, bodyRoom_), readError);
      if (readError == net::error::would_block || readError == net::error::try_again) {
        bodySink()->reserve(0, nullptr);
        return awaitBody();  // woken for nothing
      }
      onRead(readError, n);
    } else {
      stream_.async_read_some(
          net::buffer(incoming_, bodyRoom_),
          [self = shared()](const beast::error_code& ec, std::size_t n) { self->onRead(ec, n); });
    }
  }

  // The sink holds the room a read of the body waited for.
  void onBodyRoom() {
    spoolWait_ = false;
    if (closed_) return;
    bodyProgress_ = net::steady_timer::clock_type::now();
    readBody();
  }

  // The sink holds the room what is buffered waited for.
  void onBufferRoom() {
    spoolWait_ = false;
    if (closed_) return;
    bodyProgress_ = net::steady_timer::clock_type::now();
    parse();
  }

  // What a spool thread calls once an upload's sink is ready: then() runs on this
  // connection's context, unless the connection or the server's contexts have gone.
  std::function<void()> spoolReady(void (Connection::*then)()) {
    return [core = core_, executor = stream_.get_executor(), weak = weak_from_this(), then] {
      std::lock_guard<std::mutex> lock(core->ioMutex);
      if (!core->ioAlive) return;
      net::post(executor, [weak, then] {
        if (auto self = weak.lock()) (static_cast<Connection*>(self.get())->*then)();
      });
    };
  }

  void onRead(const beast::error_code& ec, std::size_t n) {
    readPending_ = false;
    if (closed_) return;
    if (ec) {
      // The client closed, or the stream failed: whatever is being answered goes nowhere.
      gone_->store(true);
      keepAlive_ = false;
      if (phase_ != Phase::Handling && phase_ != Phase::Writing) closeNow();
      return;
    }
    if (phase_ == Phase::Lingering) {
      if ((drained_ += n) > core_->limits.lingerLimit) return closeNow();
      return readSome();
    }
    // A body read into nothing still buffered goes to its parser from where it was read;
    // only what the parser leaves (the start of a pipelined request) is kept.
    std::size_t used = 0;
    if (phase_ == Phase::ReadingBody && buffer_.size() == 0 && !continuing_) {
      beast::error_code ec;
      used = upload_ ? putBody(*upload_, n, ec) : putBody(*parser_, n, ec);
      if (ec && ec != http::error::need_more) return failRead(ec);
    }
    net::buffer_copy(buffer_.prepare(n - used), net::buffer(incoming_ + used, n - used));
    buffer_.commit(n - used);
    switch (phase_) {
      case Phase::ReadingBody:
        // Progress: a stalled body is dropped, a slow one not. Only noted here (re-arming
        // the timer for every piece cost two system calls and a handler per read); the
        // deadline moves on when it falls due.
        bodyProgress_ = net::steady_timer::clock_type::now();
        [[fallthrough]];
      case Phase::ReadingHead:
        return parse();
      default:
        return readSome();
    }
  }

  // Gives a body of known length what the last read brought; the bytes it used. A chunked
  // body goes through feedParser, which bounds its size lines.
  template <class Parser>
  std::size_t putBody(Parser& parser, std::size_t n, beast::error_code& ec) {
    if (!parser.is_header_done() || parser.chunked() || parser.is_done()) return 0;
    return parser.put(net::buffer(incoming_, n), ec);
  }

  void parse() {
    while (!continuing_ && !spoolWait_) {
      if (upload_ && upload_->is_done()) return onUploadBody();
      if (!upload_ && phase_ == Phase::ReadingBody && parser_->is_done()) return onRequest();
      // What is buffered goes to an upload's sink only into room it holds.
      if (upload_ && buffer_.size() > 0 &&
          !upload_->get().body()->reserve(buffer_.size(), spoolReady(&Connection::onBufferRoom))) {
        spoolWait_ = true;
        return;
      }
      const beast::error_code ec =
          upload_ ? feedParser(*upload_, buffer_, core_->limits.headerLimit, emptyLines_)
                  : feedParser(*parser_, buffer_, core_->limits.headerLimit, emptyLines_);
      if (ec == http::error::need_more) {
        if (buffer_.size() >= buffer_.max_size()) return answerAndClose(431);
        return readSome();
      }
      if (ec) return failRead(ec);
      if (!upload_ && phase_ == Phase::ReadingHead && parser_->is_header_done() && !onHead())
        return;
    }
  }

  // Looks at a complete head; false when it was answered (and the connection is closing).
  bool onHead() {
    const WireRequest& head = parser_->get();  // parser_ is gone once an upload's sink took it
    version_ = head.version();
    method_ = std::string(head.method_string());
    target_ = std::string(head.target());
    const std::shared_ptr<const Http::detail::EntryPoint> uploadEntry = uploadEntryOf(head);
    // An upload's size is weighed by the web layer (the length declared, once admitted)
    // and by its sink on the bytes that arrive, so the head is checked for its framing only.
    constexpr std::uint64_t kUnbounded = std::numeric_limits<std::uint64_t>::max();
    if (const int refused = uploadEntry ? checkHead(*parser_, kUnbounded, kUnbounded)
                                        : checkHead(*parser_, core_->settings.maxRequestSize,
                                                    core_->settings.maxFormDataSize)) {
      answerAndClose(refused);
      return false;
    }
    if (uploadEntry && !openUpload(*uploadEntry)) return false;
    if (!upload_) parser_->eager(true);
    phase_ = Phase::ReadingBody;
    if (upload_ ? upload_->is_done() : parser_->is_done()) return true;

    arm(core_->limits.bodyTimeout);
    bodyProgress_ = net::steady_timer::clock_type::now();
    const auto& fields = upload_ ? upload_->get().base() : parser_->get().base();
    const auto expect = Http::detail::trimWhitespace(fields[http::field::expect]);
    if (version_ >= 11 && Http::detail::equalsIgnoreCase(expect, "100-continue")) {
      // The client waits for this before it sends the body; parsing waits for the write.
      static constexpr char kContinue[] = "HTTP/1.1 100 Continue\r\n\r\n";
      continuing_ = true;
      net::async_write(stream_, net::buffer(kContinue, sizeof kContinue - 1),
                       [self = shared()](const beast::error_code& ec, std::size_t) {
                         self->continuing_ = false;
                         if (self->closed_) return;
                         if (ec) return self->closeNow();
                         self->parse();
                       });
    }
    return true;
  }

  // The entry point an upload request's head is for (a POST with request=upload), or null.
  std::shared_ptr<const Http::detail::EntryPoint> uploadEntryOf(const WireRequest& head) const {
    if (head.method() != http::verb::post || !core_->dispatcher) return nullptr;
    const std::optional<Target> target = parseTarget(target_);
    if (!target || !isUploadQuery(target->query)) return nullptr;
    const Route route = core_->router->match(target->path);
    if (!route.mount || route.mount->resource || !route.mount->entry) return nullptr;
    return route.mount->entry;
  }

  static bool isUploadQuery(std::string_view query) { return requestKind(query) == "upload"; }

  // Asks the web layer for the upload's sink and turns the parser into one that hands it the
  // body; false when refused (and answered).
  bool openUpload(const Http::detail::EntryPoint& entry) {
    const std::optional<Target> target = parseTarget(target_);
    uploadHead_ = std::make_unique<RequestData>(
        toRequestData(WireRequest(parser_->get()), *target, info_, core_->proxies));
    uploadHead_->path = entry.path;
    int refusal = 404;
    std::shared_ptr<Http::detail::UploadSink> sink =
        core_->dispatcher->openUpload(entry, *uploadHead_, refusal);
    if (!sink) {
      logClient_ = uploadHead_->clientAddress;
      answerAndClose(refusal ? refusal : 403);
      return false;
    }
    upload_ = std::make_unique<UploadParser>(std::move(*parser_));
    parser_.reset();
    upload_->body_limit(boost::none);
    upload_->eager(true);
    upload_->get().body() = std::move(sink);
    return true;
  }

  void onUploadBody() {
    disarm();
    traceArrived();
    keepAlive_ = upload_->get().keep_alive();
    std::shared_ptr<Http::detail::UploadSink> sink = std::move(upload_->get().body());
    upload_.reset();
    RequestData data = std::move(*uploadHead_);
    uploadHead_.reset();
    logClient_ = data.clientAddress;
    phase_ = Phase::Handling;
    const std::uint64_t seq = ++seq_;
    self_ = shared_from_this();
    readSome();
    settling_ = std::make_unique<Settling>();
    settling_->sink = std::move(sink);
    settling_->exchange =
        std::make_shared<ServerExchange>(std::move(data), shared_from_this(), seq, gone_);
    // Finished once its files are on disk: the spool's threads say when.
    if (settling_->sink->complete(spoolReady(&Connection::onSettled))) onSettled();
  }

  // The sink of an upload has settled: its files are on disk (it is finished on a worker),
  // or removed (its refusal is answered).
  void onSettled() {
    spoolWait_ = false;
    if (closed_ || !settling_) return;
    std::unique_ptr<Settling> settled = std::move(settling_);
    if (!settled->exchange) {
      const int status = settled->status;
      settled.reset();  // the sink goes: its outcome is queued, if it had none
      if (status == 0) return closeNow();
      return answerAndClose(status);
    }
    // Only a traced upload keeps its connection for the worker: the exchange holds it weakly.
    std::shared_ptr<Connection> traced;
    if (traceId_) {
      traceTimes_.queued = RequestTrace::Clock::now();
      traced = shared();
    }
    core_->pool->post(
        [sink = std::move(settled->sink), exchange = std::move(settled->exchange),
         traced = std::move(traced)]() mutable {
          if (traced) traced->traceStarted_.set();
          try {
            sink->finish(std::move(exchange));
          } catch (const std::exception& e) {
            logError(std::string("finishing an upload failed: ") + e.what());
          }
        },
        IoPool::Overflow::Own);
  }

  void failRead(const beast::error_code& ec) {
    int status = statusForParseError(ec);
    if (upload_) {
      std::shared_ptr<Http::detail::UploadSink> sink = std::move(upload_->get().body());
      upload_.reset();
      if (sink) {
        if (const int refused = sink->refusal())
          status = refused;
        else if (ec == http::error::body_limit)
          status = 413;
        // Answered once what it spooled is removed, so that the client finds it gone.
        settling_ = std::make_unique<Settling>();
        settling_->sink = std::move(sink);
        settling_->status = status;
        if (settling_->sink->abandon(spoolReady(&Connection::onSettled))) return onSettled();
        spoolWait_ = true;
        return;
      }
    }
    if (status == 0) return closeNow();
    answerAndClose(status);
  }

  // Drops the sink of an upload that will not be finished once what it spooled is removed
  // (then its outcome is queued): on this connection's context, whatever has become of the
  // connection by then.
  void retire(std::shared_ptr<Http::detail::UploadSink> sink) {
    auto held = std::make_shared<std::shared_ptr<Http::detail::UploadSink>>(sink);
    sink->abandon([core = core_, executor = stream_.get_executor(), held] {
      std::lock_guard<std::mutex> lock(core->ioMutex);
      if (core->ioAlive) net::post(executor, [sink = std::move(*held)] {});
    });
  }

  // --- answer

  void onRequest() {
    disarm();
    traceArrived();
    WireRequest request = parser_->release();
    parser_.reset();
    keepAlive_ = request.keep_alive();
    headRequest_ = request.method() == http::verb::head;

    const std::optional<Target> target = parseTarget(target_);
    if (!target) return answerAndClose(400);

    if (core_->settings.webSockets && request.method() == http::verb::get &&
        request.count(http::field::upgrade) > 0) {
      const RequestData data = toRequestData(WireRequest(request), *target, info_, core_->proxies);
      if (auto upgrade = decideUpgrade(*core_, request, *target, data)) {
        if (upgrade->status) {
          logClient_ = data.clientAddress;  // the refusal's log line names the client
          return answerAndClose(upgrade->status);
        }
        // The socket takes the stream: nothing may be pending on it, nor read ahead.
        if (readPending_ || continuing_ || buffer_.size() > 0) return answerAndClose(400);
        return handOver(std::move(request), data, *upgrade->entry);
      }
    }

    RequestData data = toRequestData(std::move(request), *target, info_, core_->proxies);
    logClient_ = data.clientAddress;
    phase_ = Phase::Handling;
    const std::uint64_t seq = ++seq_;
    self_ = shared_from_this();  // until answered: the web layer holds only a weak pointer
    readSome();

    // Not inside this handler: the read ahead is under way first, and an idle worker takes
    // the request if this connection's own is busy.
    // The mark lives as long as self, which the task holds.
    RequestTrace::StartMark* started = nullptr;
    if (traceId_) {
      traceTimes_.queued = RequestTrace::Clock::now();
      started = &traceStarted_;
    }
    const IoPool::Work work = servedByToolkit(*core_, target->path, target->query)
                                  ? IoPool::Work::Toolkit
                                  : IoPool::Work::Application;
    core_->pool->post(
        [core = core_, self = shared_from_this(), seq, data = std::move(data), path = target->path,
         gone = gone_, started]() mutable {
          if (started) started->set();
          serveRequest(core, self, seq, std::move(data), path, gone);
        },
        IoPool::Overflow::Own, work);
  }

  // Gives the stream to the runtime's WebSocket; this connection is done.
  void handOver(WireRequest upgrade, const RequestData& data,
                const Http::detail::EntryPoint& entry) {
    closed_ = true;
    gone_->store(true);
    deadline_.cancel();
    if (enrolled_) core_->leave(id_);
    enrolled_ = false;
    self_.reset();
    traceFinish(101, 0);
    if constexpr (!isTls<Stream>) {
      beast::error_code ignored;
      socket().non_blocking(false, ignored);  // as the socket came
    }
    startWebSocket(core_, std::move(stream_), std::move(upgrade), data, entry);
  }

  void answerAndClose(int status) {
    keepAlive_ = false;
    ++seq_;
    startWrite(statusResponse(status));
  }

  void onAnswer(std::uint64_t seq, Outgoing answer,
                std::optional<RequestTrace::Clock::time_point> answered) {
    if (closed_ || phase_ != Phase::Handling || seq != seq_) return;
    traceTimes_.answered = answered;
    if (gone_->load()) return closeNow();  // nobody left to read it
    startWrite(std::move(answer));
  }

  // --- write

  void startWrite(Outgoing answer) {
    phase_ = Phase::Writing;
    status_ = answer.status;
    response_ = std::make_unique<WireResponse>(makeResponse(
        std::move(answer), headRequest_, version_ ? version_ : 11, keepAlive_, std::time(nullptr)));
    bytes_ = OutBody::size(response_->body());
    serializer_ = std::make_unique<http::response_serializer<OutBody>>(*response_);
    doWrite();
  }

  void doWrite() {
    arm(core_->limits
            .writeTimeout);  // again for every piece: a client that stops reading is dropped
    http::async_write_some(
        stream_, *serializer_,
        [self = shared()](const beast::error_code& ec, std::size_t) { self->onWrite(ec); });
  }

  void onWrite(const beast::error_code& ec) {
    const bool sent = !ec && serializer_->is_done();
    if (sent && core_->accessLog) {
      // Also when the connection was closed meanwhile (a stop): the answer went out.
      core_->accessLog->log(logClient_.empty() ? info_.peer.to_string() : logClient_,
                            method_.empty() ? "-" : method_, target_.empty() ? "-" : target_,
                            version_ ? version_ : 11, status_, headRequest_ ? 0 : bytes_);
    }
    if (sent) traceFinish(status_, headRequest_ ? 0 : bytes_);
    if (closed_) return;
    if (ec) return closeNow();
    if (!sent) return doWrite();

    serializer_.reset();
    response_.reset();
    self_.reset();
    method_.clear();
    target_.clear();
    logClient_.clear();
    headRequest_ = false;

    if (!keepAlive_ || gone_->load() || core_->stopping()) return linger();
    startRequest();  // from what is buffered already, or once the pending read brings more
  }

  // After the last answer: stop sending, and read what the client still sends until it
  // closes, so that closing does not reset the connection before it has read the answer.
  void linger() {
    phase_ = Phase::Lingering;
    beast::error_code ignored;
    socket().shutdown(tcp::socket::shutdown_send, ignored);
    arm(core_->limits.lingerTimeout);
    drained_ = 0;
    readSome();
  }

  // --- trace
  //
  // A request counts as arrived once the server has all of it: how long its body takes
  // to come is up to the client.

  void traceArrived() {
    if (!core_->trace) return;
    traceId_ = core_->trace->arrive(method_, target_);
    traceTimes_ = {};
    traceStarted_.reset();
  }

  void traceFinish(int status, std::uint64_t bytes) {
    if (!traceId_) return;
    traceTimes_.started = traceStarted_.get();
    core_->trace->finish(std::exchange(traceId_, 0), traceTimes_, status, bytes);
  }

  // --- deadline

  void arm(std::chrono::milliseconds timeout) {
    deadline_.expires_after(timeout);
    deadline_.async_wait([self = shared()](const beast::error_code& ec) { self->onDeadline(ec); });
  }

  void disarm() { deadline_.expires_at(net::steady_timer::time_point::max()); }

  void onDeadline(const beast::error_code& ec) {
    if (ec == net::error::operation_aborted) return;  // re-armed or disarmed
    if (closed_) return;
    const auto now = net::steady_timer::clock_type::now();
    if (deadline_.expiry() > now) return;  // re-armed since
    // A body waiting for room in its sink waits on the spool, not on the client.
    if (phase_ == Phase::ReadingBody &&
        (spoolWait_ || bodyProgress_ + core_->limits.bodyTimeout > now)) {
      deadline_.expires_at((spoolWait_ ? now : bodyProgress_) + core_->limits.bodyTimeout);
      deadline_.async_wait(
          [self = shared()](const beast::error_code& ec) { self->onDeadline(ec); });
      return;
    }
    closeNow();  // a stalled read or write, an idle keep-alive, or the end of lingering
  }

  // --- close

  void closeNow() {
    if (closed_) return;
    closed_ = true;
    traceFinish(0, 0);  // unanswered, or cut off while written
    // An upload cut short, or not yet finished: what it spooled is removed.
    if (upload_ && upload_->get().body()) retire(std::move(upload_->get().body()));
    upload_.reset();
    if (settling_) retire(std::move(settling_->sink));
    settling_.reset();
    gone_->store(true);
    deadline_.cancel();
    beast::error_code ignored;
    socket().shutdown(tcp::socket::shutdown_both, ignored);
    socket().close(ignored);
    if (enrolled_) core_->leave(id_);
    self_.reset();
  }

  const std::shared_ptr<ServerCore> core_;
  Stream stream_;
  net::steady_timer deadline_;
  beast::flat_buffer buffer_;  // what was read and not yet parsed
  static constexpr std::size_t kLargeRead = 256 * 1024;
  std::unique_ptr<char[]> tlsIncoming_;    // what a read of a head fills, over TLS
  std::unique_ptr<char[]> largeIncoming_;  // what a read of a body fills, while one is read
  char* incoming_ = nullptr;               // the one the pending read fills
  std::optional<RequestParser> parser_;
  // What exists only while an upload arrives or an answer is written is allocated then, so
  // that an idle keep-alive connection (one for every open page) stays small.
  std::unique_ptr<UploadParser> upload_;     // instead of parser_ while an upload's body arrives
  std::unique_ptr<RequestData> uploadHead_;  // that upload's request, without its body
  // An upload whose sink settles: its files go to disk before it is finished (exchange), or
  // are removed before its refusal (status; 0 closes) is answered.
  struct Settling {
    std::shared_ptr<Http::detail::UploadSink> sink;
    std::shared_ptr<Http::detail::Exchange> exchange;
    int status = 0;
  };
  std::unique_ptr<Settling> settling_;
  std::size_t bodyRoom_ = 0;  // what the next read of an upload's body may bring
  int emptyLines_ = 0;        // ignored before this request's line
  net::steady_timer::time_point bodyProgress_{};  // when a piece of the body last arrived
  std::unique_ptr<WireResponse> response_;
  std::unique_ptr<http::response_serializer<OutBody>> serializer_;
  const std::shared_ptr<std::atomic<bool>> gone_;
  std::shared_ptr<ConnectionBase> self_;

  ConnectionInfo info_;
  Phase phase_ = Phase::Starting;
  std::uint64_t id_ = 0;
  std::uint64_t seq_ = 0;
  bool enrolled_ = false;
  bool readPending_ = false;
  bool continuing_ = false;  // writing "100 Continue"
  bool spoolWait_ = false;   // waiting for room in an upload's sink, or for it to settle
  bool closed_ = false;
  bool keepAlive_ = false;
  bool headRequest_ = false;
  unsigned version_ = 0;
  int status_ = 0;
  std::uint64_t bytes_ = 0;
  std::size_t drained_ = 0;
  std::string method_, target_, logClient_;  // for the access log
  std::uint64_t traceId_ = 0;                // the request's number in the trace, 0 for none
  RequestTrace::Times traceTimes_;
  RequestTrace::StartMark traceStarted_;  // set by the worker that takes the request
};

}  // namespace

// --- factory ---------------------------------------------------------------------------------

std::shared_ptr<ConnectionBase> makeConnection(std::shared_ptr<ServerCore> core, tcp::socket socket,
                                               ssl::context* tls) {
  if (tls)
    return std::make_shared<Connection<ssl::stream<tcp::socket>>>(
        std::move(core), ssl::stream<tcp::socket>(std::move(socket), *tls));
  return std::make_shared<Connection<tcp::socket>>(std::move(core), std::move(socket));
}

}  // namespace Wt::httpd
