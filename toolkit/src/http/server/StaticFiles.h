// Static files from a directory: which file a URL path names (never one outside the
// directory), its type, and the answer to a request for it (ranges, validators, 304).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "http/detail/RequestData.h"
#include "http/server/Message.h"

namespace Wt::httpd {

/// A file to serve: where it is, and the name the URL gave it (which decides its type).
struct StaticFile {
  std::filesystem::path path;  ///< resolved through symbolic links
  std::string name;            ///< the URL's last segment ("index.html" for a directory)
};

/// A directory whose files are served.
class StaticRoot {
 public:
  /// A root at dir; one that is empty or does not exist serves nothing.
  explicit StaticRoot(const std::string& dir = std::string());

  /// Whether the root exists.
  bool valid() const { return !root_.empty(); }

  /// The file a decoded URL path names, resolved through symbolic links, or nothing when
  /// it would lie outside the root, or the path has a "." or ".." segment, a backslash or a
  /// NUL. A path ending in '/' names the index.html in that directory.
  std::optional<StaticFile> resolve(std::string_view urlPath) const;

 private:
  std::filesystem::path root_;  // canonical
  std::string prefix_;          // root_ with a trailing '/'
};

/// The Content-Type for a file name, by its extension; application/octet-stream if unknown.
std::string mimeTypeFor(std::string_view fileName);

/// Answers a request for a static file: 200 or 206 with the file (or a part), 304 when the
/// client's copy is current, 416 for a range beyond it, 404 when it is not a regular file,
/// 405 for a method other than GET and HEAD.
Outgoing serveStaticFile(const StaticFile& file, const Http::detail::RequestData& request,
                         const std::string& cacheControl);

}  // namespace Wt::httpd
