// The web layer: routes the requests of an entry point by their `request` query parameter.
//
//   (none)      GET of a page at the entry point or under it: a new session and its page
//   script      GET of the browser runtime (cached for long: its URL carries its version)
//   event       POST from the runtime: one browser event, answered with the changes
//   poll        POST from the runtime: the long poll of server push
//   keepalive   POST from the runtime: the page is still open
//   resource    GET (or any method) of a session-private resource, by its key
//   ws          GET with a WebSocket upgrade (the server handles it, see openSocket()): the
//               page's events and pushes over one socket
#include "http/detail/SessionDispatcher.h"

#include <Wt/WResource.h>
#include <Wt/WServer.h>

#include <atomic>
#include <exception>
#include <utility>

#include "core/detail/log.h"
#include "http/detail/FormParsing.h"
#include "http/detail/RequestData.h"
#include "web/Admission.h"
#include "web/Environment.h"
#include "web/Random.h"
#include "web/ResourceKeys.h"
#include "web/Responses.h"
#include "web/RuntimeRequest.h"
#include "web/RuntimeScript.h"
#include "web/Session.h"
#include "web/SocketChannel.h"
#include "web/Upload.h"

namespace Wt::web {

using Http::detail::EntryPoint;
using Http::detail::Exchange;
using Http::detail::RequestData;
using Http::detail::ResponseData;
using Http::detail::RuntimeSocket;
using Http::detail::ServerSettings;
using Http::detail::SessionDispatcher;
using Http::detail::SocketHandler;

namespace {

std::string headerOf(const RequestData& request, std::string_view name) {
  const std::string* value = Http::detail::findHeader(request, name);
  return value ? *value : std::string();
}

// A page load, as opposed to an image, a script or a style sheet the browser asks for at a
// path under the entry point (a favicon.ico, say): only a page load starts a session.
bool isPageLoad(const RequestData& request) {
  const std::string dest = headerOf(request, "Sec-Fetch-Dest");
  if (!dest.empty()) return dest == "document" || dest == "iframe" || dest == "frame";
  const std::string accept = headerOf(request, "Accept");
  return accept.empty() || accept == "*/*" || accept.find("text/html") != std::string::npos;
}

ResponseData plain(int status, const char* text) {
  ResponseData response;
  response.status = status;
  response.headers.emplace_back("Content-Type", "text/plain; charset=utf-8");
  response.body = text;
  return response;
}

ResponseData notFound() { return plain(404, "Not found\n"); }

class Dispatcher final : public SessionDispatcher {
 public:
  Dispatcher(Http::detail::Executor& executor, const ServerSettings& settings)
      : core_(std::make_shared<DispatcherCore>(executor, settings)) {
    ResourceKeys::install();
  }

  ~Dispatcher() override {
    for (const auto& session : core_->takeAll()) session->end();
  }

  void handle(const EntryPoint& entry, std::shared_ptr<Exchange> exchange) override {
    const RequestData& request = exchange->request();
    Http::detail::FormLimits limits;
    limits.maxParameters = 32;
    Http::detail::FormData query;
    Http::detail::addUrlEncoded(query, request.queryString, limits);
    const auto first = [&query](const char* name) -> const std::string* {
      const auto it = query.parameters.find(name);
      return it == query.parameters.end() || it->second.empty() ? nullptr : &it->second.front();
    };

    const std::string* kind = first("request");
    if (!kind) return page(entry, exchange);
    if (*kind == "script") return script(exchange, first("ver"));
    if (*kind == "event") return runtimeRequest(RuntimeRequestKind::Event, exchange);
    if (*kind == "poll") return runtimeRequest(RuntimeRequestKind::Poll, exchange);
    if (*kind == "keepalive") return runtimeRequest(RuntimeRequestKind::KeepAlive, exchange);
    if (*kind == "resource") return resource(exchange, first("rk"), first("ver"));
    exchange->respond(notFound());
  }

  void post(const std::string& sessionId, std::function<void()> function,
            std::function<void()> fallback) override {
    if (shutDown_.load()) {
      // The executor stops right after shutdown(); a task posted now might never run.
      if (fallback) detail::logged("a fallback function", fallback);
      return;
    }
    std::shared_ptr<Session> session = core_->find(sessionId);
    if (!session || session->isEnding()) {
      if (fallback)
        core_->executor.post(
            [fallback = std::move(fallback)] { detail::logged("a fallback function", fallback); });
      return;
    }
    session->whenLocked(std::move(function), std::move(fallback));
  }

  std::shared_ptr<SocketHandler> openSocket(const EntryPoint& entry, const RequestData& upgrade,
                                            std::shared_ptr<RuntimeSocket> socket) override {
    if (!core_->settings.webSockets || entry.type != EntryPointType::Application) return nullptr;
    return makeSocketChannel(core_, upgrade, std::move(socket));
  }

  std::shared_ptr<Http::detail::UploadSink> openUpload(const EntryPoint& entry,
                                                       const RequestData& head,
                                                       int& refusal) override {
    if (entry.type != EntryPointType::Application) {
      refusal = 404;
      return nullptr;
    }
    return web::openUpload(*core_, head, refusal);
  }

  void postAll(std::function<void()> function) override {
    if (!function) return;
    for (const auto& session : core_->snapshot()) session->whenLocked(function, nullptr);
  }

  void shutdown() override {
    std::vector<std::shared_ptr<Session>> sessions = core_->takeAll();
    for (const auto& session : sessions) session->end();
  }

  bool waitForSessions(std::chrono::steady_clock::time_point deadline) override {
    if (!core_->waitForSessions(deadline)) return false;
    shutDown_.store(true);
    return true;
  }

  std::vector<std::string> remainingSessions() override {
    std::vector<std::string> names;
    for (const std::uint64_t number : core_->unfinishedSessions())
      names.push_back(Session::nameOf(number));
    return names;
  }

 private:
  void page(const EntryPoint& entry, const std::shared_ptr<Exchange>& exchange) {
    const RequestData& request = exchange->request();
    if (request.method == "HEAD") {
      ResponseData response;
      response.headers.emplace_back("Content-Type", "text/html; charset=utf-8");
      response.headers.emplace_back("Cache-Control", "no-store");
      exchange->respond(std::move(response));
      return;
    }
    if (request.method != "GET") {
      ResponseData response = plain(405, "Method not allowed\n");
      response.headers.emplace_back("Allow", "GET, HEAD");
      exchange->respond(std::move(response));
      return;
    }
    if (entry.type != EntryPointType::Application) {
      exchange->respond(plain(501, "This kind of entry point is not supported.\n"));
      return;
    }
    if (!isPageLoad(request)) {
      exchange->respond(notFound());
      return;
    }
    std::shared_ptr<Session> session;
    try {
      // A browser that has a secret keeps it (its other tabs' sessions are bound to it).
      std::string secret;
      if (core_->settings.cookieTracking) {
        secret = browserSecretOf(request);
        if (secret.empty()) secret = randomHex(16);
      }
      session = std::make_shared<Session>(
          core_, entry.path,
          EnvironmentAccess::fromRequest(request, entry.path, core_->settings.serverSignature),
          std::move(secret));
    } catch (const std::exception& e) {
      detail::logError(std::string("a session could not be created: ") + e.what());
      exchange->respond(errorPage(500, "Internal error", "The session could not be created."));
      return;
    }
    switch (core_->add(session)) {
      case DispatcherCore::Refusal::None:
        break;
      case DispatcherCore::Refusal::ShuttingDown:
        exchange->respond(errorPage(503, "Unavailable", "The server is shutting down."));
        return;
      case DispatcherCore::Refusal::Full: {
        ResponseData busy =
            errorPage(503, "Server busy", "The server is busy. Please try again later.");
        busy.headers.emplace_back("Retry-After", "30");
        exchange->respond(std::move(busy));
        return;
      }
    }
    session->start(entry, exchange);
  }

  void script(const std::shared_ptr<Exchange>& exchange, const std::string* version) {
    const RequestData& request = exchange->request();
    if (request.method != "GET" && request.method != "HEAD") {
      exchange->respond(plain(405, "Method not allowed\n"));
      return;
    }
    ResponseData response;
    response.headers.emplace_back("Content-Type", "text/javascript; charset=utf-8");
    const bool current = version && *version == runtimeScriptVersion();
    response.headers.emplace_back("Cache-Control",
                                  current ? "public, max-age=31536000, immutable" : "no-cache");
    if (request.method == "GET") response.body = std::string(runtimeScript());
    exchange->respond(std::move(response));
  }

  void runtimeRequest(RuntimeRequestKind kind, const std::shared_ptr<Exchange>& exchange) {
    const RequestData& request = exchange->request();
    if (request.method != "POST") {
      ResponseData response = errorResponse(405, "method not allowed");
      response.headers.emplace_back("Allow", "POST");
      exchange->respond(std::move(response));
      return;
    }
    Admission admitted = admitRuntimeRequest(*core_, kind, request.body, request);
    if (admitted.refusal) {
      exchange->respond(std::move(*admitted.refusal));
      return;
    }
    switch (kind) {
      case RuntimeRequestKind::Event:
        admitted.session->event(exchange, std::move(admitted.request));
        break;
      case RuntimeRequestKind::Poll:
        admitted.session->poll(exchange, admitted.request.ack);
        break;
      case RuntimeRequestKind::KeepAlive:
        exchange->respond(jsonResponse(200, "{}"));
        break;
    }
  }

  void resource(const std::shared_ptr<Exchange>& exchange, const std::string* key,
                const std::string* version) {
    if (!key || !isWellFormedSecret(*key)) {
      exchange->respond(notFound());
      return;
    }
    std::shared_ptr<Session> session = ResourceKeys::sessionOf(*key);
    if (!session || session->isEnding()) {
      exchange->respond(notFound());
      return;
    }
    if (core_->settings.cookieTracking && !carriesBrowserCookie(exchange->request(), *session)) {
      exchange->respond(notFound());
      return;
    }
    session->touch();
    std::string ver = version ? *version : std::string();
    core_->executor.post([key = *key, ver = std::move(ver), exchange] {
      ResourceKeys::Pin pin = ResourceKeys::pin(key);
      if (!pin.resource()) return exchange->respond(notFound());
      if (!pin.resource()->takesUpdateLock()) return serve(pin, ver, exchange);
      // Not pinned while waiting: the session may delete the resource meanwhile, and its
      // deletion would wait for this request, which would wait for the session.
      std::shared_ptr<Session> owner = pin.session();
      { ResourceKeys::Pin released = std::move(pin); }
      owner->whenLocked(
          [key, ver, exchange] {
            ResourceKeys::Pin again = ResourceKeys::pin(key);
            if (!again.resource()) return exchange->respond(notFound());
            serve(again, ver, exchange);
          },
          [exchange] { exchange->respond(notFound()); });
    });
  }

  static void serve(const ResourceKeys::Pin& pin, const std::string& version,
                    const std::shared_ptr<Exchange>& exchange) {
    WResource& resource = *pin.resource();
    if (resource.invalidAfterChanged() && version != std::to_string(resource.version()))
      return exchange->respond(notFound());
    ResponseData response;
    try {
      const Http::Request request = Http::detail::makeRequest(exchange->request());
      response = Http::detail::serveResource(resource, request);
    } catch (const std::exception& e) {
      response = ResponseData{500, {}, {}, e.what()};
    }
    if (!response.error.empty()) detail::logError("a session resource threw: " + response.error);
    exchange->respond(std::move(response));
  }

  std::shared_ptr<DispatcherCore> core_;
  std::atomic<bool> shutDown_{false};
};

}  // namespace

}  // namespace Wt::web

namespace Wt::Http::detail {

// The web layer's door in the seam: the server declares it, this layer answers it.
std::unique_ptr<SessionDispatcher> makeSessionDispatcher(Executor& executor,
                                                         const ServerSettings& settings) {
  return std::make_unique<web::Dispatcher>(executor, settings);
}

}  // namespace Wt::Http::detail
