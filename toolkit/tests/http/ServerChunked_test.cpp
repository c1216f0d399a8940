// Chunked request bodies through the server's parsing, without sockets: each body is fed in
// pieces of several sizes, as reads would bring them, and must end as a request, a refusal,
// or a wait for more (a client that stalls, left to the body deadline).
#include <gtest/gtest.h>

#include <algorithm>
#include <boost/asio/buffer.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/error.hpp>
#include <string>

#include "http/server/Message.h"

namespace {

using namespace Wt::httpd;

constexpr std::size_t kHeadLimit = 2048;
constexpr std::uint64_t kBodyLimit = 4096;

struct Outcome {
  int status = 0;      // 200: parsed; else the status the request is refused with
  bool waits = false;  // every byte was fed and the parser still wants more
  std::string body;
};

// Feeds a chunked POST with this body to the parser, piece bytes at a time.
Outcome feed(const std::string& body, std::size_t piece) {
  const std::string input =
      "POST /p HTTP/1.1\r\nHost: a\r\nTransfer-Encoding: chunked\r\n\r\n" + body;
  RequestParser parser;
  configureParser(parser, kHeadLimit, kBodyLimit);
  parser.eager(false);
  beast::flat_buffer buffer(16 * 1024);
  std::size_t sent = 0;
  bool headChecked = false;
  int emptyLines = 0;
  while (!parser.is_done()) {
    const beast::error_code ec = feedParser(parser, buffer, kHeadLimit, emptyLines);
    if (ec == http::error::need_more) {
      if (sent == input.size()) return {.waits = true, .body = {}};
      const std::size_t n = std::min(piece, input.size() - sent);
      net::buffer_copy(buffer.prepare(n), net::buffer(input.data() + sent, n));
      buffer.commit(n);
      sent += n;
      continue;
    }
    if (ec) return {.status = statusForParseError(ec), .body = {}};
    if (!headChecked && parser.is_header_done()) {
      headChecked = true;
      if (const int refused = checkHead(parser, kBodyLimit, kBodyLimit))
        return {refused, false, {}};
      parser.eager(true);
    }
  }
  return {.status = 200, .body = parser.get().body()};
}

TEST(ServerChunked, BodiesAreParsedRefusedOrAwaitedWhateverThePieces) {
  const std::string longLine(kHeadLimit + 100, '1');
  const struct {
    const char* row;
    std::string body;
    int status;  // 0: waits for more
    const char* parsed;
  } cases[] = {
      {"two chunks and a trailer", "3\r\nhel\r\n2;ext=1\r\nlo\r\n0\r\nTrailer: x\r\n\r\n", 200,
       "hello"},
      {"last chunk alone", "0\r\n\r\n", 200, ""},
      {"leading zeros", "003\r\nabc\r\n00\r\n\r\n", 200, "abc"},
      {"last chunk then a trailer", "0\r\nX-A: b\r\n\r\n", 200, ""},
      {"non-hex size", "zzzzzz\r\nabc\r\n0\r\n\r\n", 400, nullptr},
      {"short non-hex size", "zz\r\n", 400, nullptr},
      {"shortest non-hex size", "z\r\n", 400, nullptr},
      {"empty size line", "\r\n", 400, nullptr},
      {"short non-hex size after a chunk", "1\r\na\r\nzz\r\n", 400, nullptr},
      {"size too large for 64 bits", "10000000000000000\r\n", 400, nullptr},
      {"size line too long", longLine, 400, nullptr},
      {"data without its CRLF", "3\r\nabcX\r\n0\r\n\r\n", 400, nullptr},
      {"bare CR after the size", "3\rabc", 400, nullptr},
      {"chunk beyond the body limit", "2000\r\n", 413, nullptr},
      {"chunks cut off", "5\r\nab", 0, nullptr},
      {"last chunk cut off", "0\r\n", 0, nullptr},
      {"last chunk cut off after one more byte", "0\r\n\r", 0, nullptr},
  };
  for (const auto& c : cases) {
    for (const std::size_t piece :
         {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{7}, std::size_t{4096}}) {
      const Outcome got = feed(c.body, piece);
      if (c.status == 0) {
        EXPECT_TRUE(got.waits) << c.row << ", pieces of " << piece << ": " << got.status;
        continue;
      }
      EXPECT_FALSE(got.waits) << c.row << ", pieces of " << piece;
      EXPECT_EQ(c.status, got.status) << c.row << ", pieces of " << piece;
      if (c.parsed) {
        EXPECT_EQ(c.parsed, got.body) << c.row << ", pieces of " << piece;
      }
    }
  }
}

}  // namespace
