#include "http/server/StaticFiles.h"

#include <Wt/Http/Request.h>
#include <Wt/Http/Response.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "http/detail/HeaderText.h"
#include "http/detail/MessageImpl.h"
#include "http/detail/RangeServing.h"
#include "http/server/HttpDate.h"

namespace Wt::httpd {

namespace fs = std::filesystem;
using Http::detail::equalsIgnoreCase;
using Http::detail::findHeader;

namespace {

std::string entityTag(const struct stat& info) {
  char text[64];
  const auto nanos = static_cast<unsigned long long>(info.st_mtim.tv_sec) * 1000000000ULL +
                     static_cast<unsigned long long>(info.st_mtim.tv_nsec);
  std::snprintf(text, sizeof text, "\"%llx-%llx\"", static_cast<unsigned long long>(info.st_size),
                nanos);
  return text;
}

// If-None-Match: "*" or a list of tags, compared weakly (a W/ prefix does not count).
bool tagMatches(std::string_view header, const std::string& tag) {
  header = Http::detail::trimWhitespace(header);
  if (header == "*") return true;
  for (std::string_view item : Http::detail::splitList(header)) {
    if (item.starts_with("W/")) item.remove_prefix(2);
    if (item == tag) return true;
  }
  return false;
}

// The headers every answer about the file carries.
void addValidators(Outgoing& out, const std::string& tag, const std::string& lastModified,
                   const std::string& cacheControl) {
  out.headers.emplace_back("ETag", tag);
  out.headers.emplace_back("Last-Modified", lastModified);
  if (!cacheControl.empty()) out.headers.emplace_back("Cache-Control", cacheControl);
}

}  // namespace

StaticRoot::StaticRoot(const std::string& dir) {
  if (dir.empty()) return;
  std::error_code ec;
  fs::path root = fs::canonical(dir, ec);
  if (ec || !fs::is_directory(root, ec)) return;
  root_ = std::move(root);
  prefix_ = root_.string();
  if (!prefix_.ends_with('/')) prefix_ += '/';
}

std::optional<StaticFile> StaticRoot::resolve(std::string_view urlPath) const {
  if (!valid() || !urlPath.starts_with('/')) return std::nullopt;
  if (urlPath.find('\\') != std::string_view::npos || urlPath.find('\0') != std::string_view::npos)
    return std::nullopt;

  fs::path candidate = root_;
  std::string name = "index.html";
  std::string_view rest = urlPath;
  while (!rest.empty()) {
    rest.remove_prefix(1);  // the '/'
    const auto end = rest.find('/');
    const std::string_view segment = rest.substr(0, end);
    if (segment == "." || segment == "..") return std::nullopt;
    if (!segment.empty()) {
      candidate /= fs::path(std::string(segment));
      name = std::string(segment);
    }
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end);
  }
  if (urlPath.ends_with('/')) {
    candidate /= "index.html";
    name = "index.html";
  }

  std::error_code ec;
  const fs::path resolved = fs::weakly_canonical(candidate, ec);
  if (ec || !resolved.string().starts_with(prefix_)) return std::nullopt;
  return StaticFile{resolved, std::move(name)};
}

std::string mimeTypeFor(std::string_view fileName) {
  static const struct {
    const char* extension;
    const char* type;
  } types[] = {
      {"html", "text/html; charset=utf-8"},
      {"htm", "text/html; charset=utf-8"},
      {"css", "text/css; charset=utf-8"},
      {"js", "text/javascript; charset=utf-8"},
      {"mjs", "text/javascript; charset=utf-8"},
      {"json", "application/json"},
      {"png", "image/png"},
      {"jpg", "image/jpeg"},
      {"jpeg", "image/jpeg"},
      {"gif", "image/gif"},
      {"svg", "image/svg+xml"},
      {"ico", "image/x-icon"},
      {"txt", "text/plain; charset=utf-8"},
      {"woff", "font/woff"},
      {"woff2", "font/woff2"},
      {"wasm", "application/wasm"},
      {"pdf", "application/pdf"},
      {"xml", "application/xml"},
      {"map", "application/json"},
  };
  const auto slash = fileName.rfind('/');
  if (slash != std::string_view::npos) fileName.remove_prefix(slash + 1);
  const auto dot = fileName.rfind('.');
  if (dot != std::string_view::npos && dot > 0) {
    const std::string_view extension = fileName.substr(dot + 1);
    for (const auto& t : types)
      if (equalsIgnoreCase(extension, t.extension)) return t.type;
  }
  return "application/octet-stream";
}

Outgoing serveStaticFile(const StaticFile& file, const Http::detail::RequestData& request,
                         const std::string& cacheControl) {
  // The resolved path has no links left, so O_NOFOLLOW only refuses a link put there since.
  const int fd = ::open(file.path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return statusResponse(404);
  beast::file opened;
  opened.native_handle(fd);  // closes it from now on

  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return statusResponse(404);

  const bool get = request.method == "GET", head = request.method == "HEAD";
  if (!get && !head) {
    Outgoing out = statusResponse(405);
    out.headers.emplace_back("Allow", "GET, HEAD");
    return out;
  }

  const std::string tag = entityTag(info);
  const std::string lastModified = formatHttpDate(info.st_mtim.tv_sec);

  // If-None-Match wins over If-Modified-Since when both are sent.
  bool current = false;
  if (const std::string* match = findHeader(request, "If-None-Match")) {
    current = tagMatches(*match, tag);
  } else if (const std::string* since = findHeader(request, "If-Modified-Since")) {
    const auto date = parseHttpDate(Http::detail::trimWhitespace(*since));
    current = date && info.st_mtim.tv_sec <= *date;
  }
  if (current) {
    Outgoing out;
    out.status = 304;
    addValidators(out, tag, lastModified, cacheControl);
    return out;
  }

  // A range counts only while If-Range, if sent, still names this version.
  Http::detail::RequestData forRanges;
  forRanges.method = request.method;
  for (const auto& [name, value] : request.headers)
    if (equalsIgnoreCase(name, "Range")) forRanges.headers.emplace_back(name, value);
  if (const std::string* ifRange = findHeader(request, "If-Range")) {
    const auto validator = Http::detail::trimWhitespace(*ifRange);
    if (validator != tag && validator != lastModified) forRanges.headers.clear();
  }
  const Http::Request ranged = Http::detail::makeRequest(std::move(forRanges));
  Http::Response response;
  const Http::detail::BodyPart part =
      Http::detail::startEntityResponse(ranged, response, static_cast<std::uint64_t>(info.st_size));

  Outgoing out;
  out.status = response.status();
  out.headers = response.headers();
  if (out.status != 416) {
    out.headers.emplace_back("Content-Type", mimeTypeFor(file.name));
    addValidators(out, tag, lastModified, cacheControl);
  }
  const auto& impl = Http::detail::ResponseAccess::impl(response);
  out.headLength = impl.contentLength;
  if (part.length > 0) {
    out.body.file = std::move(opened);
    out.body.offset = part.offset;
    out.body.length = part.length;
    out.body.fromFile = true;
  }
  return out;
}

}  // namespace Wt::httpd
