// Sections: state | configuration | entry points and resources | lifecycle | signals |
// posting | queries | ServerAccess
#include <Wt/WResource.h>
#include <Wt/WServer.h>
#include <pthread.h>

#include <atomic>
#include <condition_variable>
#include <csignal>
#include <ctime>
#include <mutex>
#include <utility>

#include "http/server/HttpServer.h"
#include "http/server/Log.h"
#include "http/server/Options.h"
#include "http/server/Router.h"
#include "http/server/ServerAccess.h"
#include "http/server/ServerCore.h"
#include "http/server/WtConfig.h"

namespace Wt {

// --- state -----------------------------------------------------------------------------------

struct WServer::Impl {
  std::string applicationPath;
  std::string wtConfigurationFile;  // from the constructor; --config replaces it
  std::shared_ptr<httpd::Router> router = std::make_shared<httpd::Router>();

  mutable std::mutex mutex;         // everything below; never held while user code runs
  std::condition_variable changed;  // changing went false
  httpd::ServerOptions options;
  httpd::WtConfig wtConfig;
  httpd::ConnectionLimits limits;
  std::shared_ptr<httpd::HttpServer> server;       // while running
  bool changing = false;                           // a start() or stop() is under way
  httpd::ServerAccess::EntryHandler entryHandler;  // for tests: instead of the web layer

  // Ends a start() or stop(): what runs now (null for nothing).
  void settle(std::shared_ptr<httpd::HttpServer> now) {
    {
      std::lock_guard<std::mutex> lock(mutex);
      server = std::move(now);
      changing = false;
    }
    changed.notify_all();
  }

  std::shared_ptr<httpd::HttpServer> running() const {
    std::lock_guard<std::mutex> lock(mutex);
    return server;
  }
};

namespace {

std::atomic<WServer*> latestServer{nullptr};
std::atomic<bool> shutdownRequested{false};

// The signals run() and waitForShutdown() take as a request to shut down.
sigset_t shutdownSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&signals, signal);
  return signals;
}

httpd::WtConfig readWtConfig(const std::string& file, const std::string& applicationPath) {
  if (file.empty()) return httpd::WtConfig();
  return httpd::parseWtConfig(httpd::readConfigurationFile(file, "configuration file"),
                              applicationPath, file);
}

}  // namespace

WServer::Exception::Exception(const std::string& what) : WException(what) {}

WServer::UsageException::UsageException(const std::string& what, std::string usage,
                                        bool helpRequested)
    : Exception(what), usage_(std::move(usage)), helpRequested_(helpRequested) {}

WServer::WServer(const std::string& applicationPath, const std::string& wtConfigurationFile)
    : impl_(std::make_unique<Impl>()) {
  impl_->applicationPath = applicationPath;
  impl_->wtConfigurationFile = wtConfigurationFile;
  impl_->wtConfig = readWtConfig(wtConfigurationFile, applicationPath);
  latestServer.store(this);
}

WServer::~WServer() {
  try {
    stop();
  } catch (const std::exception& e) {
    httpd::logError(std::string("stopping the server failed: ") + e.what());
  }
  WServer* self = this;
  latestServer.compare_exchange_strong(self, nullptr);
}

// --- configuration ---------------------------------------------------------------------------

void WServer::setServerConfiguration(int argc, char* argv[],
                                     const std::string& serverConfigurationFile) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i)
    if (argv[i]) args.emplace_back(argv[i]);
  std::string program = argc > 0 && argv[0] ? argv[0] : "";
  program.erase(0, program.find_last_of('/') + 1);  // npos + 1 is 0
  const std::string fileText =
      serverConfigurationFile.empty()
          ? std::string()
          : httpd::readConfigurationFile(serverConfigurationFile, "server configuration file");
  httpd::ServerOptions options =
      httpd::parseServerOptions(args, fileText, serverConfigurationFile, program);
  const std::string wtConfigFile =
      options.wtConfig.empty() ? impl_->wtConfigurationFile : options.wtConfig;
  httpd::WtConfig wtConfig = readWtConfig(wtConfigFile, impl_->applicationPath);
  httpd::TrustedProxies check(wtConfig.proxy);  // refuses a bad address now, not at start()

  std::lock_guard<std::mutex> lock(impl_->mutex);
  if (impl_->server) throw Exception("cannot configure a running server");
  impl_->options = std::move(options);
  impl_->wtConfig = std::move(wtConfig);
}

// --- entry points and resources --------------------------------------------------------------

void WServer::addEntryPoint(EntryPointType type, ApplicationCreator callback,
                            const std::string& path, const std::string& favicon) {
  if (type == EntryPointType::WidgetSet)
    throw Exception("WidgetSet entry points are not supported");
  if (type == EntryPointType::StaticResource)
    throw Exception("StaticResource entry points are not supported: use addResource()");
  if (type != EntryPointType::Application) throw Exception("unknown entry point type");
  if (!callback) throw Exception("an entry point needs an application creator");
  auto entry = std::make_shared<Http::detail::EntryPoint>();
  entry->type = type;
  entry->create = std::move(callback);
  entry->favicon = favicon;
  impl_->router->addEntryPoint(std::move(entry), path);
}

void WServer::addResource(const std::shared_ptr<WResource>& resource, const std::string& path) {
  if (!resource) throw Exception("addResource() needs a resource");
  if (path.empty()) throw Exception("addResource() needs a path");
  impl_->router->addResource(resource, path);
}

void WServer::addResource(WResource* resource, const std::string& path) {
  if (!resource) throw Exception("addResource() needs a resource");
  addResource(std::shared_ptr<WResource>(resource, [](WResource*) {}), path);
}

void WServer::removeEntryPoint(const std::string& path) { impl_->router->remove(path); }

// --- lifecycle -------------------------------------------------------------------------------

bool WServer::start() {
  std::shared_ptr<httpd::HttpServer> server;
  {
    std::unique_lock<std::mutex> lock(impl_->mutex);
    impl_->changed.wait(lock, [this] { return !impl_->changing; });
    if (impl_->server) throw Exception("the server is already running");
    impl_->router->setDeployPath(impl_->options.deployPath);
    server = std::make_shared<httpd::HttpServer>(impl_->options, impl_->limits, impl_->wtConfig,
                                                 impl_->router);
    if (impl_->entryHandler) server->replaceWebLayer(impl_->entryHandler);
    impl_->changing = true;
  }
  // Unlocked: making the web layer may call back into this server (appRoot(), say).
  try {
    server->start();
  } catch (...) {
    impl_->settle(nullptr);  // stopped, and startable again
    throw;
  }
  impl_->settle(std::move(server));
  return true;
}

void WServer::stop() {
  std::shared_ptr<httpd::HttpServer> server;
  {
    std::unique_lock<std::mutex> lock(impl_->mutex);
    impl_->changed.wait(lock, [this] { return !impl_->changing; });  // a start() or stop() runs
    if (!impl_->server) return;
    if (impl_->server->onWorkerThread())
      throw Exception("stop() cannot be called from one of the server's own threads");
    server = std::move(impl_->server);
    impl_->changing = true;
  }
  // Unlocked: ending the sessions destroys the applications.
  server->stop();
  server.reset();
  impl_->settle(nullptr);
}

void WServer::run() {
  // Block the shutdown signals before starting, so that one arriving while the
  // server starts is taken by waitForShutdown() instead of ending the process.
  const sigset_t signals = shutdownSignals();
  sigset_t saved;
  pthread_sigmask(SIG_BLOCK, &signals, &saved);
  struct RestoreMask {
    sigset_t mask;
    ~RestoreMask() { pthread_sigmask(SIG_SETMASK, &mask, nullptr); }
  } restore{saved};
  start();  // throws when it cannot listen; the mask is restored on the way out
  waitForShutdown();
  stop();
}

bool WServer::isRunning() const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  return static_cast<bool>(impl_->server);
}

// --- signals ---------------------------------------------------------------------------------

int WServer::waitForShutdown() {
  const sigset_t signals = shutdownSignals();
  // Blocked in this thread only, and only while it waits; sigtimedwait() takes them.
  sigset_t saved;
  pthread_sigmask(SIG_BLOCK, &signals, &saved);
  int result = 0;
  for (;;) {
    if (shutdownRequested.exchange(false)) break;
    const timespec poll{0, 50'000'000};
    const int signal = sigtimedwait(&signals, nullptr, &poll);
    if (signal > 0) {
      result = signal;
      break;
    }
  }
  pthread_sigmask(SIG_SETMASK, &saved, nullptr);
  return result;
}

void WServer::requestShutdown() { shutdownRequested.store(true); }

// --- posting ---------------------------------------------------------------------------------

void WServer::post(const std::string& sessionId, const std::function<void()>& function,
                   const std::function<void()>& fallbackFunction) {
  // The copies are made here, with no lock held; from here on they are only moved.
  std::function<void()> task = function;
  std::function<void()> fallback = fallbackFunction;
  const auto server = impl_->running();
  const auto dispatcher = server ? server->dispatcher() : nullptr;
  if (dispatcher) {
    dispatcher->post(sessionId, std::move(task), std::move(fallback));
  } else if (fallback) {
    // Not running: there is no session of that id.
    httpd::logged("a post() fallback", fallback);
  }
}

void WServer::postAll(const std::function<void()>& function) {
  std::function<void()> task = function;
  const auto server = impl_->running();
  if (const auto dispatcher = server ? server->dispatcher() : nullptr)
    dispatcher->postAll(std::move(task));
}

// --- queries ---------------------------------------------------------------------------------

WServer* WServer::instance() { return latestServer.load(); }

std::string WServer::appRoot() const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  return httpd::settingsFor(impl_->options, impl_->wtConfig).appRoot;
}

std::string WServer::docRoot() const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  return httpd::settingsFor(impl_->options, impl_->wtConfig).docRoot;
}

int WServer::httpPort() const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  if (impl_->server) return impl_->server->httpPort();
  const auto endpoints = impl_->options.httpEndpoints();
  return endpoints.empty() ? 0 : endpoints.front().port;
}

bool WServer::readConfigurationProperty(const std::string& name, std::string& value) const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  const auto& properties = impl_->wtConfig.properties;
  const auto it = properties.find(name);
  if (it == properties.end()) return false;
  value = it->second;
  return true;
}

// --- ServerAccess ----------------------------------------------------------------------------

namespace httpd {

ConnectionLimits& ServerAccess::limits(WServer& server) { return server.impl_->limits; }

const ServerOptions& ServerAccess::options(const WServer& server) { return server.impl_->options; }

const WtConfig& ServerAccess::wtConfig(const WServer& server) { return server.impl_->wtConfig; }

void ServerAccess::handleEntryPoints(WServer& server, EntryHandler handler) {
  std::lock_guard<std::mutex> lock(server.impl_->mutex);
  server.impl_->entryHandler = std::move(handler);
}

bool ServerAccess::idle(const WServer& server) {
  std::lock_guard<std::mutex> lock(server.impl_->mutex);
  return !server.impl_->server && !server.impl_->changing;
}

int ServerAccess::httpsPort(const WServer& server) {
  const auto running = server.impl_->running();
  return running ? running->httpsPort() : 0;
}

}  // namespace httpd

}  // namespace Wt
