#include "http/server/HttpServer.h"

#include <Wt/WServer.h>
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <boost/asio/ip/tcp.hpp>
#include <chrono>
#include <csignal>
#include <fstream>
#include <sstream>

#include "http/server/Listener.h"
#include "http/server/ServerCore.h"
#include "http/server/Tls.h"

namespace Wt::httpd {

using tcp = boost::asio::ip::tcp;
using Clock = std::chrono::steady_clock;

namespace {

// While stop() waits for what it cannot stop, it says so this often.
constexpr std::chrono::seconds kStillWaitingReport{5};

// "session 3", "session 3 and session 8", "session 3, session 8 and session 9".
std::string listed(const std::vector<std::string>& names) {
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) text += i + 1 == names.size() ? " and " : ", ";
    text += names[i];
  }
  return text;
}

std::string secondsSince(Clock::time_point start) {
  return std::to_string(
             std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - start).count()) +
         " s";
}

std::chrono::milliseconds until(Clock::time_point deadline) {
  return std::max(std::chrono::milliseconds(0),
                  std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()));
}

// The worker threads leave the shutdown signals to the application's threads (and to
// WServer::waitForShutdown()), so that a signal never runs a handler on a worker.
class SignalsBlocked {
 public:
  SignalsBlocked() {
    sigset_t set;
    sigemptyset(&set);
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&set, signal);
    pthread_sigmask(SIG_BLOCK, &set, &saved_);
  }
  ~SignalsBlocked() { pthread_sigmask(SIG_SETMASK, &saved_, nullptr); }
  SignalsBlocked(const SignalsBlocked&) = delete;
  SignalsBlocked& operator=(const SignalsBlocked&) = delete;

 private:
  sigset_t saved_;
};

// Stands in for the web layer in tests: entry point requests go to a function.
class HandlerDispatcher final : public Http::detail::SessionDispatcher {
 public:
  using Handler = ServerAccess::EntryHandler;
  explicit HandlerDispatcher(Handler handler) : handler_(std::move(handler)) {}

  void handle(const Http::detail::EntryPoint& entry,
              std::shared_ptr<Http::detail::Exchange> exchange) override {
    handler_(entry.path, std::move(exchange));
  }
  void post(const std::string&, std::function<void()>, std::function<void()> fallback) override {
    if (fallback) fallback();
  }
  void postAll(std::function<void()>) override {}
  void shutdown() override {}
  bool waitForSessions(std::chrono::steady_clock::time_point) override { return true; }
  std::vector<std::string> remainingSessions() override { return {}; }

 private:
  Handler handler_;
};

}  // namespace

void HttpServer::replaceWebLayer(ServerAccess::EntryHandler handler) {
  entryHandler_ = std::move(handler);
}

HttpServer::HttpServer(ServerOptions options, ConnectionLimits limits, WtConfig config,
                       std::shared_ptr<Router> router)
    : core_(std::make_shared<ServerCore>(std::move(options), limits, std::move(config),
                                         std::move(router))),
      pool_(static_cast<std::size_t>(core_->options.threads > 0 ? core_->options.threads : 10)),
      executor_(pool_) {
  core_->pool = &pool_;
}

HttpServer::~HttpServer() {
  if (started_ && !stopped_) stop();
  std::lock_guard<std::mutex> lock(core_->ioMutex);
  core_->ioAlive = false;
}

std::shared_ptr<Http::detail::SessionDispatcher> HttpServer::dispatcher() const {
  std::lock_guard<std::mutex> lock(dispatcherMutex_);
  return dispatcher_;
}

bool HttpServer::onWorkerThread() const { return pool_.onPoolThread(); }

void HttpServer::listenAll(const std::vector<ListenAddress>& addresses, bool tls) {
  for (const ListenAddress& address : addresses) {
    boost::system::error_code ec;
    std::vector<tcp::endpoint> endpoints;
    const auto ip = net::ip::make_address(address.host, ec);
    if (!ec) {
      endpoints.emplace_back(ip, address.port);
    } else {
      tcp::resolver resolver(pool_.listenerContext());
      const auto results =
          resolver.resolve(address.host, std::to_string(address.port), tcp::resolver::passive, ec);
      if (ec) throw WServer::Exception("cannot resolve '" + address.host + "': " + ec.message());
      for (const auto& entry : results) endpoints.push_back(entry.endpoint());
    }
    for (const auto& endpoint : endpoints) {
      auto listener = std::make_shared<Listener>(pool_, core_, tls ? tls_.get() : nullptr);
      ec = listener->listen(endpoint);
      if (ec) {
        std::ostringstream where;
        where << endpoint;
        throw WServer::Exception("cannot listen on " + where.str() + ": " + ec.message());
      }
      int& first = tls ? httpsPort_ : httpPort_;
      if (first == 0) first = listener->port();
      const std::string host = endpoint.address().to_string();
      urls_.push_back((tls ? "https://" : "http://") +
                      (endpoint.address().is_v6() ? "[" + host + "]" : host) + ":" +
                      std::to_string(listener->port()));
      listeners_.push_back(std::move(listener));
    }
  }
}

void HttpServer::start() {
  const ServerOptions& options = core_->options;
  const auto http = options.httpEndpoints();
  const auto https = options.httpsEndpoints();
  if (http.empty() && https.empty()) throw WServer::Exception("nothing to listen on");
  if (!https.empty()) tls_ = makeTlsContext(options);

  try {
    listenAll(http, false);
    listenAll(https, true);
  } catch (...) {
    listeners_.clear();  // what was bound is let go: a later start() may bind it again
    urls_.clear();
    throw;
  }

  std::shared_ptr<Http::detail::SessionDispatcher> dispatcher =
      entryHandler_ ? std::make_shared<HandlerDispatcher>(entryHandler_)
                    : std::shared_ptr<Http::detail::SessionDispatcher>(
                          Http::detail::makeSessionDispatcher(executor_, core_->settings));
  core_->dispatcher = dispatcher.get();
  {
    std::lock_guard<std::mutex> lock(dispatcherMutex_);
    dispatcher_ = std::move(dispatcher);
  }

  if (!options.pidFile.empty()) {
    std::ofstream pid(options.pidFile, std::ios::trunc);
    pid << ::getpid() << '\n';
    if (!pid) logWarning("cannot write the pid file '" + options.pidFile + "'");
  }

  {
    SignalsBlocked blocked;  // the threads inherit the mask, and the threads they start
    pool_.start([](const char* what) {
      logError(what ? std::string("a server task threw: ") + what
                    : std::string("a server task threw an unknown exception"));
    });
  }
  started_ = true;
  for (const auto& listener : listeners_) listener->run();
  std::string line = "started server:";
  for (const std::string& url : urls_) line += " " + url;
  logInfo(line);
}

void HttpServer::stop() {
  if (!started_ || stopped_) return;
  stopped_ = true;
  const Clock::time_point start = Clock::now();
  const ConnectionLimits& limits = core_->limits;
  // What stop() can stop is done within the grace: the sessions end by its last second
  // (goingAwayWait), the sockets' peers have that second to answer their close.
  const Clock::time_point graceEnd = start + limits.stopGrace;

  // No new connections; then the sessions, whose pending requests are answered while the
  // connections still exist. A session whose work is running (a slot that sleeps) ends once
  // that work returns.
  for (const auto& listener : listeners_) listener->close();
  auto web = this->dispatcher();
  bool sessionsGone = true;
  if (web) {
    logged("ending the sessions", [&web] { web->shutdown(); });
    sessionsGone = web->waitForSessions(std::max(start, graceEnd - limits.goingAwayWait));
  }
  core_->closeAll();

  // What nothing can stop: work still running in a session (a slot, a posted function, an
  // UpdateLock a thread holds). It is waited for however long it takes, its sessions named
  // every few seconds: returning under it would leave it to come back into a server that is
  // gone, or into Python after the interpreter has exited.
  while (!sessionsGone) {
    const std::vector<std::string> names = web->remainingSessions();
    if (!names.empty())
      logWarning("stopping the server: waiting for " + listed(names) +
                 ", whose running work (a slot, a posted function, a held UpdateLock) cannot "
                 "be stopped; " +
                 secondsSince(start) + " so far");
    sessionsGone = web->waitForSessions(Clock::now() + kStillWaitingReport);
  }
  web.reset();  // destroyed below, unless a WServer::post() holds it
  executor_.stop();
  pool_.release();

  // Let what was already under way finish (the workers return once nothing is left), but
  // not past the grace, or past a second (goingAwayWait) after the last session went when
  // that was later: whatever still waits then is abandoned.
  const Clock::time_point drained = std::max(graceEnd, Clock::now() + limits.goingAwayWait);
  if (!pool_.waitForThreads(until(drained))) {
    logWarning("work still pending after the grace period; stopping the workers");
    pool_.stopAll();
    // A resource's handler that is still running cannot be stopped either.
    while (!pool_.waitForThreads(kStillWaitingReport))
      logWarning(
          "stopping the server: waiting for a request's handler that still runs on a "
          "worker, which cannot be stopped; " +
          secondsSince(start) + " so far");
  }
  pool_.join();

  // The web layer goes here unless a concurrent WServer::post() still holds it.
  std::shared_ptr<Http::detail::SessionDispatcher> dispatcher;
  {
    std::lock_guard<std::mutex> lock(dispatcherMutex_);
    dispatcher.swap(dispatcher_);
  }
  core_->dispatcher = nullptr;
  logged("destroying the web layer", [&dispatcher] { dispatcher.reset(); });
  listeners_.clear();

  if (!core_->options.pidFile.empty()) ::unlink(core_->options.pidFile.c_str());
}

}  // namespace Wt::httpd
