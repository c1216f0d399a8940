// Fuzzes Wt::Http::Client::parseUrl, which also reads the Location of every redirect the client
// follows (text from the network). What it accepts must have sound parts (http or https, a host,
// a port in range, a path from '/', no byte that could end a request line), and the URL made
// again from those parts must parse to the same parts.
#include <Wt/Http/Client.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

[[noreturn]] void fail(const char* what, const std::string& input) {
  std::fprintf(stderr, "client_url: %s: %s\n", what, input.c_str());
  std::abort();
}

bool printable(const std::string& text) {
  for (unsigned char c : text)
    if (c <= 0x20 || c == 0x7f) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  Wt::Http::Client::URL url;
  if (!Wt::Http::Client::parseUrl(input, url)) return 0;
  if (url.protocol != "http" && url.protocol != "https") fail("scheme", input);
  if (url.host.empty()) fail("no host", input);
  if (url.port < 1 || url.port > 65535) fail("port out of range", input);
  if (url.path.empty() || url.path.front() != '/') fail("path not from '/'", input);
  if (!printable(url.auth + url.host + url.path)) fail("a space or control byte", input);

  std::string again = url.protocol + "://";
  if (!url.auth.empty()) again += url.auth + "@";
  again += url.host.find(':') != std::string::npos ? "[" + url.host + "]" : url.host;
  again += ":" + std::to_string(url.port) + url.path;
  Wt::Http::Client::URL reparsed;
  if (!Wt::Http::Client::parseUrl(again, reparsed)) fail("its parts do not parse again", again);
  if (reparsed.protocol != url.protocol || reparsed.auth != url.auth || reparsed.host != url.host ||
      reparsed.port != url.port || reparsed.path != url.path)
    fail("its parts parse to other parts", again);
  return 0;
}
