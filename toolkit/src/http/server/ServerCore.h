// What every connection of a running server shares: configuration, routes, static roots,
// the access log and request trace, the web layer, and the registry of open connections.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "http/detail/SessionDispatcher.h"
#include "http/server/IoPool.h"
#include "http/server/Log.h"
#include "http/server/Message.h"
#include "http/server/Options.h"
#include "http/server/RequestTrace.h"
#include "http/server/Router.h"
#include "http/server/StaticFiles.h"
#include "http/server/WtConfig.h"

namespace Wt::httpd {

/// A connection, as the server and an Exchange see it.
class ConnectionBase : public std::enable_shared_from_this<ConnectionBase> {
 public:
  virtual ~ConnectionBase() = default;

  /// Starts serving (the handshake, then the first request).
  virtual void start() = 0;

  /// Closes the connection at once; from any thread.
  virtual void close() = 0;

  /// Answers request number seq; from any thread. An answer to anything but the request
  /// being handled, or to a closed connection, is dropped.
  virtual void deliver(std::uint64_t seq, Outgoing answer) = 0;
};

/// What the web layer is given: wt_config.xml's settings with the paths from the options
/// (or from the appRoot and docRoot properties).
Http::detail::ServerSettings settingsFor(const ServerOptions& options, const WtConfig& config,
                                         const ConnectionLimits& limits = ConnectionLimits());

/// The shared state of a running server.
struct ServerCore {
  ServerCore(ServerOptions options, ConnectionLimits limits, WtConfig config,
             std::shared_ptr<Router> router);

  const ServerOptions options;
  const ConnectionLimits limits;
  const Http::detail::ServerSettings settings;  ///< what the web layer was given
  const TrustedProxies proxies;
  const std::shared_ptr<Router> router;
  const StaticRoot docRoot;
  const StaticRoot resourcesRoot;                         ///< --resources-dir, served at /resources
  std::unique_ptr<AccessLog> accessLog;                   ///< null for none
  std::unique_ptr<RequestTrace> trace;                    ///< null unless KORVEL_REQUEST_TRACE
  Http::detail::SessionDispatcher* dispatcher = nullptr;  ///< set before the first connection
  IoPool* pool = nullptr;                                 ///< where work is posted

  /// Whether path is one of --docroot's static paths or lies under /resources (with
  /// --resources-dir): what serveListedStatic() serves.
  bool listsStatic(const std::string& path) const;

  /// Serves path from a static root if it is one of --docroot's static paths or lies under
  /// /resources (with --resources-dir); nothing otherwise.
  std::optional<Outgoing> serveListedStatic(const std::string& path,
                                            const Http::detail::RequestData& request) const;

  /// Serves path from the document root (404 when it names no file there).
  Outgoing serveDocRoot(const std::string& path, const Http::detail::RequestData& request) const;

  /// Adds a connection to the registry; false once the server is stopping.
  bool enroll(std::uint64_t& id, const std::shared_ptr<ConnectionBase>& connection);
  /// Removes a connection from the registry.
  void leave(std::uint64_t id);
  /// Refuses new connections and closes every open one.
  void closeAll();
  /// Whether the server is stopping.
  bool stopping() const { return stopping_.load(); }

  /// Guards posting onto a connection's context from outside the server's threads.
  std::mutex ioMutex;
  bool ioAlive = true;  ///< false once the contexts are about to go

 private:
  std::mutex connectionsMutex_;
  std::map<std::uint64_t, std::weak_ptr<ConnectionBase>> connections_;
  std::uint64_t nextId_ = 1;
  std::atomic<bool> stopping_{false};
};

}  // namespace Wt::httpd
