#include "web/ResourceKeys.h"

#include <Wt/WApplication.h>
#include <Wt/WResource.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "http/detail/MessageImpl.h"
#include "web/ApplicationState.h"
#include "web/Current.h"
#include "web/Random.h"
#include "web/Session.h"

namespace Wt::web {

namespace {

struct Entry {
  WResource* resource = nullptr;
  std::weak_ptr<Session> session;
};

struct Registry {
  std::mutex mutex;  // everything below; no session is dropped under it
  std::unordered_map<std::string, Entry> byKey;
  std::map<std::pair<const WResource*, const Session*>, std::string> byPair;
  std::unordered_map<const Session*, std::vector<std::string>> bySession;
};

Registry& registry() {
  static Registry* instance = new Registry();  // never destroyed: resources die at exit too
  return *instance;
}

bool sessionUrl(WResource& resource, std::string& url) {
  WApplication* app = currentApplication();
  Session* session = app ? ApplicationAccess::state(*app).session : nullptr;
  if (!session) return false;

  std::string key;
  {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    const auto found = r.byPair.find({&resource, session});
    if (found != r.byPair.end()) {
      key = found->second;
    } else {
      key = randomHex(16);
      r.byKey[key] = Entry{&resource, session->weak_from_this()};
      r.byPair.emplace(std::make_pair(&resource, session), key);
      r.bySession[session].push_back(key);
    }
  }

  // The plain URL is "/<internal path>?ver=N" or "?request=resource&resource=ID&ver=N".
  const std::string& entry = session->entryPath();
  std::string routed;
  if (!url.empty() && url[0] == '/') {
    if (entry != "/") routed = entry;
    routed.append(url, 0, url.find('?'));
  } else {
    routed = entry;
  }
  routed += "?request=resource&rk=";
  routed += key;
  routed += "&ver=";
  routed += std::to_string(resource.version());
  url = std::move(routed);
  return true;
}

void resourceDeleted(WResource& resource) noexcept {
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  auto it = r.byPair.lower_bound({&resource, nullptr});
  while (it != r.byPair.end() && it->first.first == &resource) {
    const std::string& key = it->second;
    r.byKey.erase(key);
    const auto keys = r.bySession.find(it->first.second);
    if (keys != r.bySession.end()) {
      auto& list = keys->second;
      list.erase(std::remove(list.begin(), list.end(), key), list.end());
    }
    it = r.byPair.erase(it);
  }
}

}  // namespace

ResourceKeys::Pin::~Pin() {
  if (resource_) Http::detail::ResourceAccess::leave(*resource_);
}

ResourceKeys::Pin::Pin(Pin&& other) noexcept
    : resource_(std::exchange(other.resource_, nullptr)), session_(std::move(other.session_)) {}

void ResourceKeys::install() {
  static std::once_flag once;
  std::call_once(once, [] { WResource::setSessionHooks(&sessionUrl, &resourceDeleted); });
}

std::shared_ptr<Session> ResourceKeys::sessionOf(const std::string& key) {
  std::shared_ptr<Session> session;  // dropped after the lock
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  const auto it = r.byKey.find(key);
  if (it != r.byKey.end()) session = it->second.session.lock();
  return session;
}

ResourceKeys::Pin ResourceKeys::pin(const std::string& key) {
  std::shared_ptr<Session> session;  // dropped after the lock
  WResource* resource = nullptr;
  {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    const auto it = r.byKey.find(key);
    if (it == r.byKey.end()) return Pin();
    session = it->second.session.lock();
    if (!session || session->isEnding()) return Pin();
    // Entered under the registry's mutex: the resource cannot be unregistered, and so not
    // freed, before this counts as a running request that its deletion waits for.
    if (!Http::detail::ResourceAccess::enter(*it->second.resource)) return Pin();
    resource = it->second.resource;
  }
  return Pin(resource, std::move(session));
}

void ResourceKeys::forgetSession(const Session& session) {
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  const auto keys = r.bySession.find(&session);
  if (keys == r.bySession.end()) return;
  for (const std::string& key : keys->second) {
    const auto it = r.byKey.find(key);
    if (it == r.byKey.end()) continue;
    r.byPair.erase({it->second.resource, &session});
    r.byKey.erase(it);
  }
  r.bySession.erase(keys);
}

}  // namespace Wt::web
