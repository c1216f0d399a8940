// A frame is an event when it has a seq field (every event has one, a keep-alive never), and
// a keep-alive otherwise. Answers go back as one text frame each:
//
//   200            the answer's JSON, as over HTTP (it carries "seq")
//   409            {"seq":<n>,"error":...}: refused, the page goes on
//   400 403 404 413  the socket closes with 1008 (policy violation); the page falls back to
//                  HTTP, where the same request gets the same refusal
//   anything else  the socket closes with 1011; the page re-sends the event over HTTP
#include "web/SocketChannel.h"

#include <mutex>
#include <string>
#include <string_view>
#include <utility>

#include "web/Admission.h"
#include "web/Session.h"

namespace Wt::web {

using Http::detail::RequestData;
using Http::detail::ResponseData;
using Http::detail::RuntimeSocket;
using Http::detail::SocketHandler;

namespace {

bool hasField(std::string_view body, std::string_view name) {
  while (!body.empty()) {
    const std::size_t amp = body.find('&');
    const std::string_view field = body.substr(0, amp);
    if (field.size() > name.size() && field.substr(0, name.size()) == name &&
        field[name.size()] == '=')
      return true;
    if (amp == std::string_view::npos) break;
    body.remove_prefix(amp + 1);
  }
  return false;
}

// An event that came as a frame: its answer goes back over the socket.
class SocketExchange final : public Http::detail::Exchange {
 public:
  SocketExchange(std::shared_ptr<const RequestData> request, std::shared_ptr<RuntimeSocket> socket,
                 std::uint64_t seq)
      : request_(std::move(request)), socket_(std::move(socket)), seq_(seq) {}

  ~SocketExchange() override {
    // Dropped unanswered (the server is stopping): the page re-sends it over HTTP.
    if (!answered_.exchange(true)) socket_->closeWith(RuntimeSocket::kInternalError);
  }

  const RequestData& request() const override { return *request_; }

  void respond(ResponseData response) override {
    if (answered_.exchange(true)) return;
    switch (response.status) {
      case 200:
        socket_->send(std::move(response.body));
        break;
      case 409: {
        // {"error":...} becomes {"seq":<n>,"error":...}
        std::string body = "{\"seq\":" + std::to_string(seq_);
        if (response.body.size() > 2)
          body += ',' + response.body.substr(1);
        else
          body += '}';
        socket_->send(std::move(body));
        break;
      }
      case 400:
      case 403:
      case 404:
      case 413:
        socket_->closeWith(RuntimeSocket::kPolicyViolation);
        break;
      default:
        socket_->closeWith(RuntimeSocket::kInternalError);
        break;
    }
  }

  bool clientGone() const override { return !socket_->isOpen(); }

 private:
  const std::shared_ptr<const RequestData> request_;
  const std::shared_ptr<RuntimeSocket> socket_;
  const std::uint64_t seq_;
  std::atomic<bool> answered_{false};
};

class SocketChannel final : public SocketHandler {
 public:
  SocketChannel(std::shared_ptr<DispatcherCore> core, const RequestData& upgrade,
                std::shared_ptr<RuntimeSocket> socket)
      : core_(std::move(core)), socket_(std::move(socket)) {
    // What an event's exchange shows of its request: the upgrade's, as a POST of the frame's
    // kind (the body is not kept: nothing reads it once decoded). Its cookies are the
    // upgrade's, which every frame is checked against.
    auto request = std::make_shared<RequestData>(upgrade);
    request->method = "POST";
    request->queryString = "request=event";
    request->body.clear();
    eventRequest_ = std::move(request);
  }

  void message(std::string frame) override {
    const RuntimeRequestKind kind =
        hasField(frame, "seq") ? RuntimeRequestKind::Event : RuntimeRequestKind::KeepAlive;
    Admission admitted = admitRuntimeRequest(*core_, kind, frame, *eventRequest_);
    if (admitted.refusal) return socket_->closeWith(RuntimeSocket::kPolicyViolation);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (closed_) return;
      if (std::shared_ptr<Session> bound = session_.lock()) {
        // One socket, one session: a frame of another session is refused.
        if (bound != admitted.session) return socket_->closeWith(RuntimeSocket::kPolicyViolation);
      } else if (bound_) {
        return socket_->closeWith(RuntimeSocket::kPolicyViolation);  // its session is gone
      } else {
        bound_ = true;
        session_ = admitted.session;
        admitted.session->attachSocket(socket_);
      }
    }
    if (kind == RuntimeRequestKind::Event) {
      const std::uint64_t seq = admitted.request.seq;
      admitted.session->event(std::make_shared<SocketExchange>(eventRequest_, socket_, seq),
                              std::move(admitted.request));
    }
  }

  void closed() override {
    std::shared_ptr<Session> session;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      closed_ = true;
      session = session_.lock();
    }
    if (session) session->detachSocket(socket_.get());
  }

 private:
  const std::shared_ptr<DispatcherCore> core_;
  const std::shared_ptr<RuntimeSocket> socket_;
  std::shared_ptr<const RequestData> eventRequest_;  // also the carrier of the cookies

  std::mutex mutex_;  // session_, bound_, closed_
  std::weak_ptr<Session> session_;
  bool bound_ = false;
  bool closed_ = false;
};

}  // namespace

std::shared_ptr<SocketHandler> makeSocketChannel(std::shared_ptr<DispatcherCore> core,
                                                 const RequestData& upgrade,
                                                 std::shared_ptr<RuntimeSocket> socket) {
  return std::make_shared<SocketChannel>(std::move(core), upgrade, std::move(socket));
}

}  // namespace Wt::web
