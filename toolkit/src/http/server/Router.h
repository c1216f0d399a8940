// What is mounted where: resources and application entry points, matched by the longest
// prefix that ends on a '/' boundary. Readers take a snapshot; writers swap in a new table.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "http/detail/SessionDispatcher.h"

namespace Wt {
class WResource;
}  // namespace Wt

namespace Wt::httpd {

/// One mount: a resource or an entry point.
struct Mount {
  std::string path;                     ///< normalised
  bool atDeployPath = false;            ///< added with an empty path: follows the deploy path
  std::shared_ptr<WResource> resource;  ///< for a resource
  std::shared_ptr<Http::detail::EntryPoint> entry;  ///< for an entry point
};

/// The mounts at one moment.
using MountTable = std::vector<std::shared_ptr<const Mount>>;

/// A match: the mount, and the request path split into its path and the rest.
struct Route {
  std::shared_ptr<const MountTable> table;  ///< keeps the mount alive
  const Mount* mount = nullptr;             ///< null when nothing matched
  std::string path;                         ///< the mount's path
  std::string pathInfo;                     ///< "" or "/..."
};

/// Whether path is prefix itself or lies below it on a '/' boundary; "/" holds everything.
bool pathIsUnder(std::string_view path, std::string_view prefix);

/// The part of path below prefix ("" or "/..."), for a path that pathIsUnder(prefix).
std::string pathBelow(std::string_view path, std::string_view prefix);

/// The server's mounts. All members may be called from any thread.
class Router {
 public:
  Router();

  /// Mounts a resource at path (normalised), replacing what was mounted there.
  void addResource(std::shared_ptr<WResource> resource, const std::string& path);

  /// Adds an entry point at path ("" for the deploy path), replacing one at that path.
  void addEntryPoint(std::shared_ptr<Http::detail::EntryPoint> entry, const std::string& path);

  /// Removes what is mounted at path.
  void remove(const std::string& path);

  /// Moves the entry points added with an empty path to deployPath; only while not serving.
  void setDeployPath(const std::string& deployPath);

  /// Finds what serves path: the longest matching resource, else the longest entry point.
  Route match(const std::string& path) const;

 private:
  std::shared_ptr<const MountTable> snapshot() const;

  mutable std::mutex mutex_;  // table_ only; tables are dropped after unlocking
  std::shared_ptr<const MountTable> table_;
  std::string deployPath_ = "/";
};

}  // namespace Wt::httpd
