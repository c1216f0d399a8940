// Fuzzes the server's request handling without sockets: the parser with the server's limits,
// fed in pieces as reads would bring them (pipelined requests included), the checks on the
// head, the target, the request data, the static-file lookup and answer, and the response
// head. It must never crash, every answer must start with a valid status line and have a
// clean head, an accepted target's path must be decoded, start with '/' and hold no ".."
// segment or NUL, and no static lookup may leave the document root.
#include <unistd.h>

#include <algorithm>
#include <boost/asio/buffer.hpp>
#include <boost/beast/core/buffers_range.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/serializer.hpp>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "http/server/Message.h"
#include "http/server/StaticFiles.h"

namespace {

using namespace Wt::httpd;

[[noreturn]] void fail(const char* what, std::string_view input, std::string_view detail) {
  std::fprintf(stderr, "http_request: %s\n  input:  %.*s\n  detail: %.*s\n", what,
               static_cast<int>(input.size()), input.data(), static_cast<int>(detail.size()),
               detail.data());
  std::abort();
}

// A document root with a file and a directory in it, next to a file outside it.
struct Root {
  Root() {
    base =
        std::filesystem::temp_directory_path() / ("korvel-http-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(base / "root/dir");
    std::ofstream(base / "root/index.html") << "<p>hello</p>";
    std::ofstream(base / "root/dir/a.txt") << "0123456789";
    std::ofstream(base / "outside.txt") << "secret";
    root = StaticRoot((base / "root").string());
    prefix = std::filesystem::canonical(base / "root").string() + "/";
  }
  ~Root() {
    std::error_code ignored;
    std::filesystem::remove_all(base, ignored);
  }
  std::filesystem::path base;
  StaticRoot root;
  std::string prefix;
};

const Root& docRoot() {
  static const Root root;
  return root;
}

std::string serialize(Outgoing&& out, bool head, unsigned version, bool keepAlive) {
  WireResponse response = makeResponse(std::move(out), head, version, keepAlive, 0);
  http::response_serializer<OutBody> serializer(response);
  std::string bytes;
  beast::error_code ec;
  while (!serializer.is_done() && !ec) {
    serializer.next(ec, [&](beast::error_code& e, const auto& buffers) {
      e = {};
      std::size_t n = 0;
      for (const auto buffer : beast::buffers_range_ref(buffers)) {
        bytes.append(static_cast<const char*>(buffer.data()), buffer.size());
        n += buffer.size();
      }
      serializer.consume(n);
    });
  }
  return bytes;
}

void checkAnswer(std::string_view input, const std::string& bytes) {
  // "HTTP/1.x NNN reason\r\n", headers without bare CR or LF, then an empty line.
  if (bytes.size() < 17 || bytes.compare(0, 7, "HTTP/1.") != 0 ||
      (bytes[7] != '0' && bytes[7] != '1') || bytes[8] != ' ' || bytes[9] < '1' || bytes[9] > '9' ||
      bytes[10] < '0' || bytes[10] > '9' || bytes[11] < '0' || bytes[11] > '9' || bytes[12] != ' ')
    fail("bad status line", input, bytes);
  const auto end = bytes.find("\r\n\r\n");
  if (end == std::string::npos) fail("head without its end", input, bytes);
  const std::string_view head(bytes.data(), end + 2);
  for (std::size_t i = 0; i < head.size(); ++i) {
    if (head[i] == '\n' && (i == 0 || head[i - 1] != '\r'))
      fail("bare LF in the head", input, bytes);
    if (head[i] == '\r' && (i + 1 >= head.size() || head[i + 1] != '\n'))
      fail("bare CR in the head", input, bytes);
  }
}

void checkTarget(std::string_view input, const Target& target) {
  const std::string& path = target.path;
  if (path.empty() || path.front() != '/') fail("decoded path not starting with '/'", input, path);
  if (path.find('\0') != std::string::npos) fail("NUL in a decoded path", input, path);
  if (path == "/.." || path.starts_with("/../") || path.ends_with("/..") ||
      path.find("/../") != std::string::npos)
    fail("'..' segment in a decoded path", input, path);
}

// Answers one parsed request as the server would, short of running a resource.
Outgoing answer(std::string_view input, WireRequest&& request) {
  const std::optional<Target> target = parseTarget(request.target());
  if (!target) return statusResponse(400);
  checkTarget(input, *target);
  ConnectionInfo connection{net::ip::make_address("127.0.0.1"), "127.0.0.1", "8080", "http"};
  static const TrustedProxies proxies;
  const Wt::Http::detail::RequestData data =
      toRequestData(std::move(request), *target, connection, proxies);
  const auto file = docRoot().root.resolve(target->path);
  if (!file) return statusResponse(404);
  if (!file->path.string().starts_with(docRoot().prefix))
    fail("static lookup left the root", input, file->path.string());
  return serveStaticFile(*file, data, "max-age=60");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte sets the size of each read; the rest is what the client sends.
  const std::size_t piece = 1 + data[0] % 64;
  const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);

  beast::flat_buffer buffer(16 * 1024);
  std::size_t sent = 0;
  for (int requests = 0; requests < 8; ++requests) {
    RequestParser parser;
    configureParser(parser, 2048, 4096);
    parser.eager(false);
    bool headChecked = false;
    int emptyLines = 0;
    int refused = 0;
    beast::error_code ec;
    while (!parser.is_done()) {
      ec = feedParser(parser, buffer, 2048, emptyLines);
      if (ec == http::error::need_more) {
        if (sent == input.size()) break;  // the client sends nothing more
        if (buffer.size() >= buffer.max_size()) {
          refused = 431;
          break;
        }
        const std::size_t n =
            std::min({piece, input.size() - sent, buffer.max_size() - buffer.size()});
        net::buffer_copy(buffer.prepare(n), net::buffer(input.data() + sent, n));
        buffer.commit(n);
        sent += n;
        continue;
      }
      if (ec) {
        refused = statusForParseError(ec);
        break;
      }
      if (!headChecked && parser.is_header_done()) {
        headChecked = true;
        if ((refused = checkHead(parser, 1024, 4096)) != 0) break;
        parser.eager(true);
      }
    }
    if (!parser.is_done() && refused == 0) return 0;  // the connection just ends

    if (refused != 0) {
      checkAnswer(input, serialize(statusResponse(refused), false, 11, false));
      return 0;  // and the connection closes
    }
    WireRequest request = parser.release();
    const bool head = request.method() == http::verb::head;
    const unsigned version = request.version();
    const bool keepAlive = request.keep_alive();
    checkAnswer(input, serialize(answer(input, std::move(request)), head, version, keepAlive));
    if (!keepAlive) return 0;
  }
  return 0;
}
