#include "http/server/ServerCore.h"

#include <algorithm>
#include <cstdint>

#include "http/server/DefaultResources.h"

namespace Wt::httpd {

Http::detail::ServerSettings settingsFor(const ServerOptions& options, const WtConfig& config,
                                         const ConnectionLimits& limits) {
  Http::detail::ServerSettings settings;
  settings.earlyEventWait = limits.earlyEventWait;
  settings.sessionTimeout = config.sessionTimeout;
  settings.serverPushTimeout = config.serverPushTimeout;
  settings.cookieTracking = config.cookieTracking;
  settings.maxRequestSize = config.maxRequestSize;
  settings.maxFormDataSize = config.maxFormDataSize;
  settings.webSockets = config.webSockets;
  settings.maxSessions = config.maxSessions;
  settings.bootstrapTimeout = config.bootstrapTimeout;
  settings.spooledFiles = limits.spooledFiles;
  settings.spooledBytes = limits.spooledBytes
                              ? limits.spooledBytes
                              : std::max<std::uint64_t>(std::uint64_t{1} << 30,
                                                        std::uint64_t{2} * config.maxRequestSize);
  settings.properties = config.properties;
  auto property = [&](const char* name) {
    auto it = settings.properties.find(name);
    return it == settings.properties.end() ? std::string() : it->second;
  };
  settings.appRoot = options.appRoot.empty() ? property("appRoot") : options.appRoot;
  if (!settings.appRoot.empty() && !settings.appRoot.ends_with('/')) settings.appRoot += '/';
  settings.docRoot = options.docRoot.empty() ? property("docRoot") : options.docRoot;
  settings.resourcesDir = options.resourcesDir;
  settings.deployPath = options.deployPath;
  settings.serverSignature = kServerSignature;
  return settings;
}

ServerCore::ServerCore(ServerOptions o, ConnectionLimits l, WtConfig config,
                       std::shared_ptr<Router> r)
    : options(std::move(o)),
      limits(l),
      settings(settingsFor(options, config, limits)),
      proxies(config.proxy),
      router(std::move(r)),
      docRoot(settings.docRoot),
      resourcesRoot(options.resourcesDir.empty() ? defaultResourcesDir() : options.resourcesDir) {
  if (!settings.docRoot.empty() && !docRoot.valid())
    logWarning("document root '" + settings.docRoot + "' is not a directory: no static files");
  if (!options.resourcesDir.empty() && !resourcesRoot.valid())
    logWarning("resources directory '" + options.resourcesDir + "' is not a directory");
  if (!options.accessLog.empty()) accessLog = std::make_unique<AccessLog>(options.accessLog);
  trace = RequestTrace::fromEnvironment();
}

namespace {

// Serves the file urlPath names under root (404 when it names none).
Outgoing serveFrom(const StaticRoot& root, std::string_view urlPath,
                   const Http::detail::RequestData& request, const std::string& cacheControl) {
  const auto file = root.resolve(urlPath);
  if (!file) return statusResponse(404);
  return serveStaticFile(*file, request, cacheControl);
}

}  // namespace

bool ServerCore::listsStatic(const std::string& path) const {
  if (resourcesRoot.valid() && pathIsUnder(path, "/resources")) return true;
  return std::any_of(options.staticPaths.begin(), options.staticPaths.end(),
                     [&](const std::string& listed) { return pathIsUnder(path, listed); });
}

std::optional<Outgoing> ServerCore::serveListedStatic(
    const std::string& path, const Http::detail::RequestData& request) const {
  if (resourcesRoot.valid() && pathIsUnder(path, "/resources"))
    return serveFrom(resourcesRoot, pathBelow(path, "/resources"), request,
                     options.staticCacheControl);
  for (const std::string& listed : options.staticPaths)
    if (pathIsUnder(path, listed)) return serveDocRoot(path, request);
  return std::nullopt;
}

Outgoing ServerCore::serveDocRoot(const std::string& path,
                                  const Http::detail::RequestData& request) const {
  return serveFrom(docRoot, path, request, options.staticCacheControl);
}

bool ServerCore::enroll(std::uint64_t& id, const std::shared_ptr<ConnectionBase>& connection) {
  std::lock_guard<std::mutex> lock(connectionsMutex_);
  if (stopping_) return false;
  id = nextId_++;
  connections_.emplace(id, connection);
  return true;
}

void ServerCore::leave(std::uint64_t id) {
  std::lock_guard<std::mutex> lock(connectionsMutex_);
  connections_.erase(id);
}

void ServerCore::closeAll() {
  std::vector<std::weak_ptr<ConnectionBase>> open;
  {
    std::lock_guard<std::mutex> lock(connectionsMutex_);
    stopping_ = true;
    for (const auto& [id, connection] : connections_) open.push_back(connection);
  }
  for (const auto& weak : open)
    if (auto connection = weak.lock()) connection->close();
}

}  // namespace Wt::httpd
