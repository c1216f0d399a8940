#include "http/server/Router.h"

#include <Wt/WResource.h>

#include <utility>

#include "http/server/Options.h"

namespace Wt::httpd {

bool pathIsUnder(std::string_view path, std::string_view prefix) {
  if (prefix == "/") return path.starts_with('/');
  if (!path.starts_with(prefix)) return false;
  return path.size() == prefix.size() || path[prefix.size()] == '/';
}

std::string pathBelow(std::string_view path, std::string_view prefix) {
  if (prefix == "/") return path.size() > 1 ? std::string(path) : std::string();
  return std::string(path.substr(prefix.size()));
}

namespace {

// The mounts of table but the one at path.
std::shared_ptr<MountTable> without(const MountTable& table, const std::string& path) {
  auto rest = std::make_shared<MountTable>();
  for (const auto& m : table)
    if (m->path != path) rest->push_back(m);
  return rest;
}

}  // namespace

Router::Router() : table_(std::make_shared<const MountTable>()) {}

std::shared_ptr<const MountTable> Router::snapshot() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return table_;
}

// Each change builds a new table under the lock and keeps the old one in `old`, declared
// before the lock so that it goes after unlocking: it may hold the last reference to a
// user's resource or application creator.

void Router::addResource(std::shared_ptr<WResource> resource, const std::string& path) {
  auto mount = std::make_shared<Mount>();
  mount->path = normaliseMountPath(path);
  mount->resource = std::move(resource);

  std::shared_ptr<const MountTable> old;
  std::lock_guard<std::mutex> lock(mutex_);
  auto table = without(*table_, mount->path);
  table->push_back(std::move(mount));
  old = std::exchange(table_, std::move(table));
}

void Router::addEntryPoint(std::shared_ptr<Http::detail::EntryPoint> entry,
                           const std::string& path) {
  auto mount = std::make_shared<Mount>();
  mount->atDeployPath = path.empty();
  mount->entry = std::move(entry);

  std::shared_ptr<const MountTable> old;
  std::lock_guard<std::mutex> lock(mutex_);
  mount->path = path.empty() ? deployPath_ : normaliseMountPath(path);
  mount->entry->path = mount->path;
  auto table = without(*table_, mount->path);
  table->push_back(std::move(mount));
  old = std::exchange(table_, std::move(table));
}

void Router::remove(const std::string& path) {
  const std::string normal = normaliseMountPath(path);
  std::shared_ptr<const MountTable> old;
  std::lock_guard<std::mutex> lock(mutex_);
  old = std::exchange(table_, without(*table_, normal));
}

void Router::setDeployPath(const std::string& deployPath) {
  std::shared_ptr<const MountTable> old;
  std::lock_guard<std::mutex> lock(mutex_);
  deployPath_ = normaliseMountPath(deployPath);
  auto table = std::make_shared<MountTable>();
  for (const auto& m : *table_) {
    if (!m->atDeployPath) {
      table->push_back(m);
      continue;
    }
    auto moved = std::make_shared<Mount>(*m);
    moved->path = deployPath_;
    // Not serving: nobody reads the entry point now, so its path may change in place.
    moved->entry->path = deployPath_;
    table->push_back(std::move(moved));
  }
  old = std::exchange(table_, std::move(table));
}

Route Router::match(const std::string& path) const {
  Route route;
  route.table = snapshot();
  const Mount* best = nullptr;
  // Resources first, then entry points; among each, the longest path; on a tie the later one.
  for (int pass = 0; pass < 2 && !best; ++pass) {
    for (const auto& m : *route.table) {
      const bool wanted = pass == 0 ? static_cast<bool>(m->resource) : static_cast<bool>(m->entry);
      if (!wanted || !pathIsUnder(path, m->path)) continue;
      if (!best || m->path.size() >= best->path.size()) best = m.get();
    }
  }
  if (best) {
    route.mount = best;
    route.path = best->path;
    route.pathInfo = pathBelow(path, best->path);
  }
  return route;
}

}  // namespace Wt::httpd
