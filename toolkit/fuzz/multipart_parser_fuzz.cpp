// Fuzzes the streaming multipart/form-data parser. The input's first byte chooses the size
// of the pieces the rest is fed in; whatever the pieces, the parts, their heads and their
// content must be the same as when the body comes whole, and nothing may crash or read out
// of bounds.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "http/detail/MultipartParser.h"

namespace {

using Wt::Http::detail::MultipartHandler;
using Wt::Http::detail::MultipartParser;
using Wt::Http::detail::PartHead;

struct Recorder : MultipartHandler {
  std::vector<std::string> events;
  bool partBegin(const PartHead& head) override {
    events.push_back("begin " + head.name + "|" + (head.isFile ? "f" : "-") + head.fileName + "|" +
                     head.contentType);
    return true;
  }
  bool partData(const char* data, std::size_t size) override {
    // Content may arrive in any number of pieces: only its bytes count.
    if (events.empty() || events.back().rfind("data ", 0) != 0) events.emplace_back("data ");
    events.back().append(data, size);
    return true;
  }
  bool partEnd() override {
    events.emplace_back("end");
    return true;
  }
};

struct Outcome {
  std::vector<std::string> events;
  bool finished;
  int failure;
};

Outcome run(const std::string& body, std::size_t piece) {
  Recorder recorder;
  MultipartParser::Limits limits;
  limits.maxHeadBytes = 512;
  limits.maxParts = 64;
  MultipartParser parser("b0und", recorder, limits);
  for (std::size_t at = 0; at < body.size(); at += piece)
    if (!parser.feed(body.data() + at, std::min(piece, body.size() - at))) break;
  const bool finished = parser.finish();
  return {recorder.events, finished, static_cast<int>(parser.failure())};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t piece = 1 + data[0] % 32;
  const std::string body(reinterpret_cast<const char*>(data) + 1, size - 1);
  const Outcome whole = run(body, body.size() + 1);
  const Outcome pieces = run(body, piece);
  if (whole.finished != pieces.finished || whole.failure != pieces.failure ||
      whole.events != pieces.events) {
    std::fprintf(stderr, "multipart_parser: pieces of %zu parse differently\n", piece);
    std::abort();
  }
  return 0;
}
