// Http::Client on an io_context the test runs, against a server socket the test scripts.
#include <Wt/Http/Client.h>
#include <gtest/gtest.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read_until.hpp>
#include <boost/asio/streambuf.hpp>
#include <boost/asio/write.hpp>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using Wt::Http::Client;
using Wt::Http::Message;

namespace {

// Accepts one connection, reads the request's head, then writes answer (if any) and keeps the
// connection open until the test ends.
struct ScriptedServer {
  // Port 0 lets the system pick a free port on the loopback address; url() reads back the one
  // chosen, so no fixed port is needed.
  explicit ScriptedServer(asio::io_context& io, std::string answer)
      : acceptor(io, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0)),
        socket(io),
        answer(std::move(answer)) {
    // Work is only queued here; nothing happens until the test runs io.
    acceptor.async_accept(socket, [this](boost::system::error_code ec) {
      // On an accept error, accepted stays false and nothing is read.
      if (ec) return;
      accepted = true;
      // Reads at least through the blank line that ends the request head. The streambuf may hold
      // bytes past it, so the test checks only its start.
      asio::async_read_until(socket, request, "\r\n\r\n",
                             [this](boost::system::error_code ec, std::size_t) {
                               // this->answer names the member; the bare name would find the
                               // constructor's parameter, which has already been moved from. With
                               // an empty answer the server stays silent while the connection
                               // stays open.
                               if (ec || this->answer.empty()) return;
                               asio::async_write(socket, asio::buffer(this->answer),
                                                 [](boost::system::error_code, std::size_t) {});
                             });
    });
  }

  std::string url(const std::string& path = "/") const {
    return "http://127.0.0.1:" + std::to_string(acceptor.local_endpoint().port()) + path;
  }

  // The socket lives as long as the server object, so the server side of the connection is not
  // closed before the test ends.
  tcp::acceptor acceptor;
  tcp::socket socket;
  asio::streambuf request;
  std::string answer;
  // Set by the accept handler and polled by runUntil, so a test can wait until the client has
  // connected.
  bool accepted = false;
};

// Runs io until done() says so or a bound passes.
void runUntil(asio::io_context& io, const bool& flag) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!flag && std::chrono::steady_clock::now() < deadline) {
    // Once io runs out of work it stays stopped and runs nothing until restart, hence the call
    // before each slice. Short 20 ms slices let the flag be checked often, and the 10-second
    // deadline ends a test that would otherwise hang.
    io.restart();
    io.run_for(std::chrono::milliseconds(20));
  }
}

TEST(HttpClient, SignalsInOrder) {
  asio::io_context io;
  // A chunked answer of 3 and 2 bytes, so the body may reach bodyDataReceived in more than one
  // piece.
  ScriptedServer server(io,
                        "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nX-A: 1\r\n\r\n"
                        "3\r\nabc\r\n2\r\nde\r\n0\r\n\r\n");
  Client client(io);
  std::vector<std::string> events;
  bool finished = false;
  client.headersReceived().connect(
      [&](const Message& m) { events.push_back("headers " + std::to_string(m.status())); });
  client.bodyDataReceived().connect([&](const std::string& piece) { events.push_back(piece); });
  client.done().connect([&](boost::system::error_code ec, const Message& m) {
    events.push_back("done " + ec.message() + " " + m.body());
    finished = true;
  });
  ASSERT_TRUE(client.get(server.url("/x?y=1")));
  runUntil(io, finished);
  ASSERT_TRUE(finished);
  // Headers come first, done comes last, and there is at least one piece in between; the number of
  // pieces is not fixed, only their joined text.
  ASSERT_GE(events.size(), 3u);
  EXPECT_EQ(events.front(), "headers 200");
  EXPECT_EQ(events.back(), "done Success abcde");
  std::string body;
  for (std::size_t i = 1; i + 1 < events.size(); ++i) body += events[i];
  EXPECT_EQ(body, "abcde") << "the pieces make the body";
  std::string head(asio::buffers_begin(server.request.data()),
                   asio::buffers_end(server.request.data()));
  // rfind with position 0 can match only at the start, so this asserts that the head begins with
  // the request line, path and query as given.
  EXPECT_EQ(head.rfind("GET /x?y=1 HTTP/1.1\r\n", 0), 0u) << head;
}

TEST(HttpClient, AbortEmitsOperationAborted) {
  asio::io_context io;
  ScriptedServer server(io, "");  // never answers
  Client client(io);
  boost::system::error_code result;
  bool finished = false;
  client.done().connect([&](boost::system::error_code ec, const Message&) {
    result = ec;
    finished = true;
  });
  ASSERT_TRUE(client.get(server.url()));
  // A second get while one is pending is refused and leaves the first running.
  EXPECT_FALSE(client.get(server.url())) << "one request at a time";
  client.abort();
  runUntil(io, finished);
  // Aborting still emits done, with operation_aborted as the error.
  EXPECT_EQ(result, asio::error::operation_aborted);
}

TEST(HttpClient, DestroyedInFlightEmitsNothing) {
  asio::io_context io;
  ScriptedServer server(io, "");
  auto client = std::make_unique<Client>(io);
  bool called = false;
  // Slots with no parameters, so any emission at all sets called.
  client->done().connect([&] { called = true; });
  client->headersReceived().connect([&] { called = true; });
  ASSERT_TRUE(client->get(server.url()));
  // Waiting for the accept makes sure the request is in flight when the client is destroyed.
  runUntil(io, server.accepted);
  ASSERT_TRUE(server.accepted);
  client.reset();
  // Without its client the transfer ends: the queue runs dry and nothing was emitted.
  io.restart();
  io.run_for(std::chrono::seconds(2));
  EXPECT_FALSE(called);
  boost::system::error_code ec;
  char byte;
  // This blocking read returns eof because the client's destruction closed its end; a connection
  // still open and silent would leave the read waiting.
  server.socket.read_some(asio::buffer(&byte, 1), ec);
  EXPECT_EQ(ec, asio::error::eof) << "the connection was closed";
}

// A 1xx answer is interim: the client reads past any number of them (and their headers) to the
// final answer, which alone reaches headersReceived and done. A 101 was not asked for (the
// client sends no Upgrade): what follows it is no HTTP, so the request fails.
TEST(HttpClient, InterimAnswersAreReadPastToTheFinalOne) {
  // Content-Length 5 matches "hello", so the final answer ends exactly at its body.
  const std::string final = "HTTP/1.1 200 OK\r\nContent-Length: 5\r\nX-Final: 1\r\n\r\nhello";
  const struct {
    const char* row;
    std::string answer;
    bool fails;
  } cases[] = {
      {"100 then 200", "HTTP/1.1 100 Continue\r\n\r\n" + final, false},
      {"100 and 103 with headers, then 200",
       "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 103 Early Hints\r\n"
       "Link: </style.css>; rel=preload; as=style\r\nX-Hint: a\r\n\r\n" +
           final,
       false},
      {"a 1xx of no known meaning", "HTTP/1.1 199 Whatever\r\nX-Hint: b\r\n\r\n" + final, false},
      {"101 unasked",
       "HTTP/1.1 101 Switching Protocols\r\nUpgrade: x\r\nConnection: Upgrade\r\n\r\n\x01\x02",
       true},
  };
  // Each case gets its own io, server and client, so no state carries over between cases.
  for (const auto& c : cases) {
    asio::io_context io;
    ScriptedServer server(io, c.answer);
    Client client(io);
    std::vector<int> heads;
    boost::system::error_code result;
    Message response;
    bool finished = false;
    client.headersReceived().connect([&](const Message& m) { heads.push_back(m.status()); });
    client.done().connect([&](boost::system::error_code ec, const Message& m) {
      result = ec;
      response = m;
      finished = true;
    });
    ASSERT_TRUE(client.get(server.url())) << c.row;
    runUntil(io, finished);
    ASSERT_TRUE(finished) << c.row;
    // For the unasked 101, done reports an error and headersReceived never fires.
    if (c.fails) {
      EXPECT_TRUE(result) << c.row;
      EXPECT_TRUE(heads.empty()) << c.row;
      continue;
    }
    EXPECT_FALSE(result) << c.row << ": " << result.message();
    EXPECT_EQ(std::vector<int>{200}, heads) << c.row;
    EXPECT_EQ(200, response.status()) << c.row;
    EXPECT_EQ("hello", response.body()) << c.row;
    ASSERT_NE(nullptr, response.getHeader("X-Final")) << c.row;
    // Headers from the interim answers (Link, X-Hint) must not appear in the final message.
    EXPECT_EQ(nullptr, response.getHeader("Link")) << c.row;
    EXPECT_EQ(nullptr, response.getHeader("X-Hint")) << c.row;
  }
}

}  // namespace
