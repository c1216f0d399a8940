// The seam between the server (routing, static files, mounted resources) and
// the web layer (sessions and their applications).
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "http/detail/Exchange.h"

namespace Wt {
class WApplication;
class WEnvironment;
enum class EntryPointType;
}  // namespace Wt

namespace Wt::web {

/// The settings of a server that the web layer uses (from options and wt_config.xml).
struct ServerSettings {
  std::string appRoot;                            ///< --approot
  std::string docRoot;                            ///< --docroot
  std::string resourcesDir;                       ///< --resources-dir
  std::string deployPath = "/";                   ///< --deploy-path
  std::chrono::seconds sessionTimeout{600};       ///< <session-timeout>
  std::chrono::seconds serverPushTimeout{50};     ///< <server-push-timeout>
  bool cookieTracking = false;                    ///< <tracking>: true unless URL tracking
  std::size_t maxRequestSize = 128 * 1024;        ///< <max-request-size>, in bytes
  std::size_t maxFormDataSize = 5 * 1024 * 1024;  ///< <max-formdata-size>, in bytes
  std::map<std::string, std::string> properties;  ///< <properties>
  std::string serverSignature;                    ///< what WEnvironment::serverSignature() says
};

/// An application entry point: requests at and under `path` belong to its sessions.
struct EntryPoint {
  EntryPointType type;
  std::function<std::unique_ptr<WApplication>(const WEnvironment&)> create;
  std::string path;  ///< normalised: starts with '/', no trailing '/' except for "/"
  std::string favicon;
};

/// The web layer, as the server sees it. All members may be called from any thread.
class SessionDispatcher {
 public:
  virtual ~SessionDispatcher() = default;

  /// Handles a request for entry point `entry` (bootstrap page, events, polls, session resources).
  virtual void handle(const EntryPoint& entry,
                      std::shared_ptr<Http::detail::Exchange> exchange) = 0;

  /// Runs function within the session's event loop, or fallback when there is no such session.
  virtual void post(const std::string& sessionId, std::function<void()> function,
                    std::function<void()> fallback) = 0;

  /// Runs a copy of function within every session that exists now.
  virtual void postAll(std::function<void()> function) = 0;

  /// Ends every session (their applications are destroyed) and answers pending requests;
  /// returns when that is done. Called by WServer::stop() before the threads are joined.
  virtual void shutdown() = 0;
};

/// Makes the web layer for a server that runs its work on executor.
std::unique_ptr<SessionDispatcher> makeSessionDispatcher(Http::detail::Executor& executor,
                                                         const ServerSettings& settings);

}  // namespace Wt::web
