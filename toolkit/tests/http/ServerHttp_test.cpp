// The built-in HTTP server over loopback: routing, static files, conditional and range
// requests, malformed and stalled requests, keep-alive, concurrency, stopping, TLS, the log.
#include <Wt/Http/Request.h>
#include <Wt/Http/Response.h>
#include <Wt/WApplication.h>
#include <Wt/WServer.h>
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

#include "HttpTestSupport.h"
#include "ServerTestClient.h"
#include "WebTestSupport.h"
#include "http/detail/Exchange.h"
#include "http/server/ServerAccess.h"

using httptest::FunctionResource;
using servertest::Client;
using servertest::Reply;
using servertest::TempDir;
using Wt::WServer;
using Wt::Http::detail::Exchange;
using Wt::httpd::ServerAccess;
using namespace std::chrono_literals;
using webtest::configure;

namespace {

// What the tests' stand-in for the web layer answers: "entry|path|pathInfo|query|method".
void answerAsEntry(const std::string& entryPath, std::shared_ptr<Exchange> exchange) {
  // Stands in for the web layer on every entry point unless Setup.entries is given.
  const auto& request = exchange->request();
  Wt::Http::detail::ResponseData response;
  response.headers.emplace_back("Content-Type", "text/plain");
  // Fields in order are "entry", path, pathInfo, query, method and the entry point's own path, so
  // field() index 0 tells entry-point answers from resource ones.
  response.body = "entry|" + request.path + "|" + request.pathInfo + "|" + request.queryString +
                  "|" + request.method + "|" + entryPath;
  // Each exchange is answered once, here, before the handler returns.
  exchange->respond(std::move(response));
}

// An application creator for entry points; the tests' stand-in for the web layer never calls it.
std::unique_ptr<Wt::WApplication> noApplication(const Wt::WEnvironment&) { return nullptr; }

// A server on 127.0.0.1 and a free port, with short time-outs; stopped when it goes.
class LiveServer {
 public:
  // Every member defaults, so tests name only the ones they need through designated initializers.
  struct Setup {
    std::string docRoot{};
    std::vector<std::string> args{};
    std::function<void(WServer&)> mount{};
    std::string wtConfig{};                // the XML, if any
    ServerAccess::EntryHandler entries{};  // null: each entry point answers "entry|path|pathInfo"
  };

  // Port 0 lets the system pick a free port, read back by httpPort() after start(); four worker
  // threads.
  explicit LiveServer(Setup setup) {
    std::vector<std::string> args = {"test", "--http-address", "127.0.0.1", "--http-port",
                                     "0",    "--threads",      "4"};
    if (!setup.docRoot.empty()) args.insert(args.end(), {"--docroot", setup.docRoot});
    // The XML is written into config_, which is declared before server and so lives longer than
    // it.
    if (!setup.wtConfig.empty())
      args.insert(args.end(),
                  {"--config", config_.write("wt_config.xml", setup.wtConfig).string()});
    // Setup.args come after the defaults, so a test can add options such as HTTPS or an access
    // log.
    args.insert(args.end(), setup.args.begin(), setup.args.end());
    configure(server, args);
    // The web layer is replaced: these tests are about the server, and see the exchanges.
    ServerAccess::handleEntryPoints(server, setup.entries ? setup.entries : answerAsEntry);
    // Limits are set after configure and before start; the stall and idle tests count on the 400
    // ms deadlines.
    auto& limits = ServerAccess::limits(server);
    limits.headerTimeout = 400ms;
    limits.bodyTimeout = 400ms;
    limits.lingerTimeout = 300ms;
    limits.stopGrace = 2s;
    if (setup.mount) setup.mount(server);
    // Tests assert started before using port.
    started = server.start();
    port = server.httpPort();
  }

  TempDir config_;
  WServer server;
  bool started = false;
  int port = 0;
};

// A resource that answers "path|pathInfo|query|method|scheme|client|body".
std::shared_ptr<FunctionResource> echoResource(const std::string& name = "echo") {
  // Fields are name, path, pathInfo, query, method, scheme, client address and the whole body,
  // indexes 0 to 7 for field().
  return std::make_shared<FunctionResource>([name](const Wt::Http::Request& request,
                                                   Wt::Http::Response& response) {
    std::ostringstream body;
    // Reads the request body to its end.
    body << request.in().rdbuf();
    response.setMimeType("text/plain");
    response.out() << name << "|" << request.path() << "|" << request.pathInfo() << "|"
                   << request.queryString() << "|" << request.method() << "|" << request.urlScheme()
                   << "|" << request.clientAddress() << "|" << body.str();
  });
}

// Reads index + 1 items split at '|': field("api|/api|/x/y", 2) gives "/x/y".
std::string field(const std::string& echoed, int index) {
  std::istringstream in(echoed);
  std::string item;
  for (int i = 0; i <= index; ++i) std::getline(in, item, '|');
  return item;
}

// --- routing ---------------------------------------------------------------------------------

TEST(ServerRouting, LongestResourceMountWinsThenEntryPoints) {
  // /api/v2/ is added with a trailing slash yet its path reads "/api/v2"; the unnamed entry point
  // takes the deploy path "/".
  LiveServer live({.mount = [](WServer& s) {
    s.addResource(echoResource("api"), "/api");
    s.addResource(echoResource("v2"), "/api/v2/");
    s.addEntryPoint(Wt::EntryPointType::Application, noApplication);  // the deploy path
    s.addEntryPoint(Wt::EntryPointType::Application, noApplication, "/app/");
  }});
  ASSERT_TRUE(live.started);
  const struct {
    const char* target;
    const char* served;  // the resource, or "entry"
    const char* path;
    const char* pathInfo;
    const char* query;
  } cases[] = {
      {"/api", "api", "/api", "", ""},
      {"/api/", "api", "/api", "/", ""},
      {"/api/x/y", "api", "/api", "/x/y", ""},
      {"/api/v2", "v2", "/api/v2", "", ""},
      {"/api/v2/z", "v2", "/api/v2", "/z", ""},
      {"/api/v2x", "api", "/api", "/v2x", ""},
      {"/api/q?x=1&y=%41", "api", "/api", "/q", "x=1&y=%41"},
      {"/api/%7Euser", "api", "/api", "/~user", ""},  // the path is decoded, the query is not
      {"/apix", "entry", "/", "/apix", ""},           // not on a '/' boundary
      {"/", "entry", "/", "", ""},
      {"/somewhere/else?a=b", "entry", "/", "/somewhere/else", "a=b"},
      {"/app", "entry", "/app", "", ""},
      {"/app/page/1", "entry", "/app", "/page/1", ""},
  };
  // One connection for every row, so each request also checks keep-alive.
  Client client(live.port);
  for (const auto& c : cases) {
    const auto reply = client.get(c.target);
    ASSERT_TRUE(reply) << c.target;
    EXPECT_EQ(200, reply->status) << c.target;
    EXPECT_EQ(c.served, field(reply->body, 0)) << c.target;
    EXPECT_EQ(c.path, field(reply->body, 1)) << c.target;
    EXPECT_EQ(c.pathInfo, field(reply->body, 2)) << c.target;
    EXPECT_EQ(c.query, field(reply->body, 3)) << c.target;
  }

  // Removed by the path without its trailing slash; /api/v2/z then falls to the shorter /api mount
  // with pathInfo "/v2/z".
  live.server.removeEntryPoint("/api/v2");
  const auto reply = client.get("/api/v2/z");
  ASSERT_TRUE(reply);
  EXPECT_EQ("api", field(reply->body, 0));  // served by the shorter mount now
  EXPECT_EQ("/v2/z", field(reply->body, 2));
}

TEST(ServerRouting, ResourceThatThrowsAnswers500AndTheServerGoesOn) {
  LiveServer live({.mount = [](WServer& s) {
    s.addResource(
        std::make_shared<FunctionResource>([](const Wt::Http::Request&, Wt::Http::Response&) {
          throw std::runtime_error("broken");
        }),
        "/broken");
    s.addResource(echoResource(), "/echo");
  }});
  ASSERT_TRUE(live.started);
  Client client(live.port);
  // A resource's exception turns into a 500, and the same client is then served a 200 by /echo.
  auto reply = client.get("/broken");
  ASSERT_TRUE(reply);
  EXPECT_EQ(500, reply->status);
  reply = client.get("/echo");
  ASSERT_TRUE(reply);
  EXPECT_EQ(200, reply->status);
}

// X-Forwarded-For is used only when a proxy is configured and the peer matches it.
TEST(ServerRouting, ClientAddressComesFromTrustedProxiesOnly) {
  const struct {
    const char* row;
    std::string config;
    const char* forwardedFor;
    const char* expected;
  } cases[] = {
      {"no proxy configured", "", "1.2.3.4", "127.0.0.1"},
      {"any proxy", "<behind-reverse-proxy>true</behind-reverse-proxy>", "1.2.3.4, 5.6.7.8",
       "1.2.3.4"},
      {"this proxy",
       "<trusted-proxy-config><trusted-proxies><proxy>127.0.0.0/8</proxy>"
       "</trusted-proxies></trusted-proxy-config>",
       "9.9.9.9, 1.2.3.4, 127.0.0.2", "1.2.3.4"},
      {"another proxy",
       "<trusted-proxy-config><trusted-proxies><proxy>10.0.0.1</proxy>"
       "</trusted-proxies></trusted-proxy-config>",
       "1.2.3.4", "127.0.0.1"},
  };
  for (const auto& c : cases) {
    // A new server for each row, as the proxy setting comes from the XML; it sits in
    // application-settings for location "*".
    LiveServer live({.mount = [](WServer& s) { s.addResource(echoResource(), "/echo"); },
                     .wtConfig = c.config.empty()
                                     ? std::string()
                                     : "<server><application-settings location=\"*\">" + c.config +
                                           "</application-settings></server>"});
    ASSERT_TRUE(live.started) << c.row;
    Client client(live.port);
    // Extra head lines go as a second argument, each ending in CRLF.
    const auto reply =
        client.get("/echo", std::string("X-Forwarded-For: ") + c.forwardedFor + "\r\n");
    ASSERT_TRUE(reply) << c.row;
    // Field 6 is the client address.
    EXPECT_EQ(c.expected, field(reply->body, 6)) << c.row;
  }
}

TEST(ServerExchange, AnsweredFromAnyThreadOnceAnd503WhenDropped) {
  std::mutex mutex;
  std::vector<std::thread> answerers;
  std::shared_ptr<Exchange> held;
  // Dispatches on pathInfo: /later is answered from another thread, /hold keeps the exchange,
  // /throw throws and /drop returns without answering.
  const auto entries = [&](const std::string&, std::shared_ptr<Exchange> exchange) {
    const std::string what = exchange->request().pathInfo;
    if (what == "/later") {
      std::lock_guard<std::mutex> lock(mutex);
      // Answerer threads are kept under the lock and joined at the end, as each holds its exchange
      // by value.
      answerers.emplace_back([exchange] {
        std::this_thread::sleep_for(50ms);
        // ResponseData as status, head lines, body and an empty last member.
        exchange->respond({200, {{"Content-Length", "5"}}, "later", {}});
        exchange->respond({500, {}, "twice", {}});  // only the first answer counts
      });
    } else if (what == "/hold") {
      std::lock_guard<std::mutex> lock(mutex);
      // Moved out so the exchange outlives the handler that got it.
      held = std::move(exchange);
    } else if (what == "/throw") {
      throw std::runtime_error("the web layer failed");
    }
    // "/drop": the exchange goes unanswered when this returns.
  };
  // Held by pointer so the server can be destroyed partway through the test.
  auto live = std::make_unique<LiveServer>(LiveServer::Setup{
      .mount =
          [](WServer& s) { s.addEntryPoint(Wt::EntryPointType::Application, noApplication, "/e"); },
      .entries = entries});
  ASSERT_TRUE(live->started);

  Client client(live->port);
  const struct {
    const char* target;
    int status;
    const char* body;
  } cases[] = {
      {"/e/later", 200, "later"},
      {"/e/drop", 503, nullptr},
      {"/e/throw", 500, nullptr},
      {"/e/later", 200, "later"},  // and the connection still serves
  };
  for (const auto& c : cases) {
    const auto reply = client.get(c.target);
    ASSERT_TRUE(reply) << c.target;
    EXPECT_EQ(c.status, reply->status) << c.target;
    if (c.body) {
      EXPECT_EQ(c.body, reply->body) << c.target;
    }
  }

  // Takes the exchange the handler holds, waiting a little for it.
  const auto takeHeld = [&] {
    for (int i = 0; i < 400; ++i) {
      {
        std::lock_guard<std::mutex> lock(mutex);
        if (held) return std::move(held);
      }
      std::this_thread::sleep_for(5ms);
    }
    return std::shared_ptr<Exchange>();
  };

  // A held request notices the client going away, as a long poll must.
  std::shared_ptr<Exchange> exchange;
  {
    // The client's destruction at the end of the block closes its connection.
    Client polling(live->port);
    ASSERT_TRUE(polling.send("GET /e/hold HTTP/1.1\r\nHost: a\r\n\r\n"));
    exchange = takeHeld();
    ASSERT_TRUE(exchange);
    EXPECT_FALSE(exchange->clientGone());
  }
  // Waits up to 200 times 5 ms for the server to notice the closed connection.
  for (int i = 0; i < 200 && !exchange->clientGone(); ++i) std::this_thread::sleep_for(5ms);
  EXPECT_TRUE(exchange->clientGone());
  // Answering a gone client must return without effect.
  exchange->respond({200, {}, "too late", {}});  // goes nowhere

  // One held across stop(), answered and dropped after the server is gone.
  Client another(live->port);
  ASSERT_TRUE(another.send("GET /e/hold HTTP/1.1\r\nHost: a\r\n\r\n"));
  exchange = takeHeld();
  ASSERT_TRUE(exchange);
  // Destroys the server while the exchange is still held; the exchange then reports the client
  // gone, and both its answer and its release must return normally afterwards.
  live.reset();
  EXPECT_TRUE(exchange->clientGone());
  exchange->respond({200, {}, "after the end", {}});
  exchange.reset();
  // Joined last, after the server is gone, so the answerers ran against whatever state the
  // exchange was in.
  for (auto& t : answerers) t.join();
}

// --- static files ----------------------------------------------------------------------------

class ServerStatic : public testing::Test {
 protected:
  // The secret sits beside root, outside the docroot. link-out points at it, link-in at a file
  // inside root, and dir-out at the temporary directory that contains root.
  void SetUp() override {
    secret_ = dir_.write("secret.txt", "TOP-SECRET");
    dir_.write("root/file.txt", kContent);
    dir_.write("root/sub/index.html", "<p>index</p>");
    for (const char* name :
         {"a.html", "a.css", "a.js", "a.json", "a.png", "a.jpg", "a.jpeg", "a.gif", "a.svg",
          "a.ico", "a.woff", "a.woff2", "a.wasm", "a.pdf", "a.unknown", "UPPER.PNG", "noextension"})
      dir_.write(std::string("root/") + name, "x");
    std::filesystem::create_symlink(secret_, dir_.path() / "root/link-out");
    std::filesystem::create_symlink(dir_.path() / "root/file.txt", dir_.path() / "root/link-in");
    std::filesystem::create_directory_symlink(dir_.path(), dir_.path() / "root/dir-out");
    // An entry point at /app keeps that path away from the docroot.
    live_ = std::make_unique<LiveServer>(
        LiveServer::Setup{.docRoot = (dir_.path() / "root").string(), .mount = [](WServer& s) {
                            s.addEntryPoint(Wt::EntryPointType::Application, noApplication, "/app");
                          }});
    ASSERT_TRUE(live_->started);
  }

  static constexpr const char* kContent = "0123456789abcdefghij";  // 20 bytes
  TempDir dir_;
  std::filesystem::path secret_;
  std::unique_ptr<LiveServer> live_;
};

// The type comes from the requested name's extension, matched without regard to case; /link-in has
// none and gets octet-stream although its target ends in .txt.
TEST_F(ServerStatic, ServesFilesWithTheirTypes) {
  const struct {
    const char* target;
    const char* type;
  } cases[] = {
      {"/a.html", "text/html; charset=utf-8"},
      {"/a.css", "text/css; charset=utf-8"},
      {"/a.js", "text/javascript; charset=utf-8"},
      {"/a.json", "application/json"},
      {"/a.png", "image/png"},
      {"/a.jpg", "image/jpeg"},
      {"/a.jpeg", "image/jpeg"},
      {"/a.gif", "image/gif"},
      {"/a.svg", "image/svg+xml"},
      {"/a.ico", "image/x-icon"},
      {"/file.txt", "text/plain; charset=utf-8"},
      {"/a.woff", "font/woff"},
      {"/a.woff2", "font/woff2"},
      {"/a.wasm", "application/wasm"},
      {"/a.pdf", "application/pdf"},
      {"/a.unknown", "application/octet-stream"},
      {"/UPPER.PNG", "image/png"},
      {"/noextension", "application/octet-stream"},
      {"/sub/", "text/html; charset=utf-8"},
      {"/link-in", "application/octet-stream"},  // a link inside the root is followed
  };
  Client client(live_->port);
  for (const auto& c : cases) {
    const auto reply = client.get(c.target);
    ASSERT_TRUE(reply) << c.target;
    EXPECT_EQ(200, reply->status) << c.target;
    EXPECT_EQ(c.type, reply->header("Content-Type")) << c.target;
  }
  // A plain 200 for a file carries its length, byte ranges, an hour of caching and a Date.
  const auto reply = client.get("/file.txt");
  ASSERT_TRUE(reply);
  EXPECT_EQ(kContent, reply->body);
  EXPECT_EQ("20", reply->header("Content-Length"));
  EXPECT_EQ("bytes", reply->header("Accept-Ranges"));
  EXPECT_EQ("max-age=3600", reply->header("Cache-Control"));
  EXPECT_TRUE(reply->has("Date"));
  EXPECT_EQ("korvel", reply->header("Server"));
}

// Without --resources-dir the toolkit serves its own resources directory, where the set-up
// script installs the third-party browser assets.
TEST_F(ServerStatic, ToolkitResourcesAreServedByDefault) {
  Client client(live_->port);
  const auto reply = client.get("/resources/node_modules/leaflet/dist/leaflet.js");
  ASSERT_TRUE(reply);
  EXPECT_EQ(200, reply->status);
  EXPECT_EQ("text/javascript; charset=utf-8", reply->header("Content-Type"));
  // The /resources prefix is served from the toolkit's directory, and the dot-dot target must not
  // reach the docroot's file.
  const auto escape = client.get("/resources/../root/file.txt");
  ASSERT_TRUE(escape);
  EXPECT_NE(kContent, escape->body);
}

TEST_F(ServerStatic, MissingFilesDirectoriesAndOtherMethods) {
  Client client(live_->port);
  const struct {
    const char* method;
    const char* target;
    int status;
  } cases[] = {
      {"GET", "/nothing.txt", 404},  {"GET", "/sub", 404},  // a directory, not a file
      {"GET", "/file.txt/", 404},                           // no index.html below a file
      {"POST", "/file.txt", 405},    {"DELETE", "/file.txt", 405},
      {"POST", "/nothing.txt", 404}, {"GET", "/app", 200},  // the entry point, not the docroot
  };
  for (const auto& c : cases) {
    const auto reply = client.request(c.method, c.target);
    ASSERT_TRUE(reply) << c.method << " " << c.target;
    EXPECT_EQ(c.status, reply->status) << c.method << " " << c.target;
    // A 405 also names the methods a static file takes.
    if (c.status == 405) {
      EXPECT_EQ("GET, HEAD", reply->header("Allow"));
    }
  }
}

TEST_F(ServerStatic, TraversalAttemptsNeverLeaveTheRoot) {
  const std::string absolute = secret_.string();
  const std::string cases[] = {
      "/../secret.txt",
      "/%2e%2e/secret.txt",
      "/%2E%2E/secret.txt",
      "/..%2fsecret.txt",
      "/%2e%2e%2fsecret.txt",
      "/sub/../../secret.txt",
      "/sub/..%2f..%2fsecret.txt",
      "/./../secret.txt",
      "//../secret.txt",
      "/" + absolute,
      "/" + absolute.substr(1),
      "//" + absolute,
      "/file.txt%00.png",
      "/..\\secret.txt",
      "/%5c..%5csecret.txt",
      "/link-out",
      "/dir-out/secret.txt",
      "http://127.0.0.1/../secret.txt",
  };
  for (const auto& target : cases) {
    Client client(live_->port);  // a malformed target may close the connection
    const auto reply = client.get(target);
    ASSERT_TRUE(reply) << target;
    // 400 or 404 both pass; what matters is that the secret's text never comes back, whether
    // through dot segments, encodings, backslashes, absolute paths, a NUL, links leading out or an
    // absolute-form target.
    EXPECT_TRUE(reply->status == 400 || reply->status == 404) << target << ": " << reply->status;
    EXPECT_EQ(std::string::npos, reply->body.find("TOP-SECRET")) << target;
  }
}

TEST_F(ServerStatic, RangesAndConditionalRequests) {
  Client client(live_->port);
  const auto first = client.get("/file.txt");
  ASSERT_TRUE(first);
  // The tag and date of the first reply are used in the rows below, so they must be present.
  const std::string tag = first->header("ETag"), modified = first->header("Last-Modified");
  ASSERT_FALSE(tag.empty());
  ASSERT_FALSE(modified.empty());

  const struct {
    const char* row;
    std::string headers;
    int status;
    const char* body;
    const char* contentRange;
  } cases[] = {
      {"first bytes", "Range: bytes=0-3\r\n", 206, "0123", "bytes 0-3/20"},
      {"suffix", "Range: bytes=-5\r\n", 206, "fghij", "bytes 15-19/20"},
      {"open end", "Range: bytes=18-\r\n", 206, "ij", "bytes 18-19/20"},
      {"clipped end", "Range: bytes=10-99\r\n", 206, "abcdefghij", "bytes 10-19/20"},
      {"beyond", "Range: bytes=20-30\r\n", 416, "", "bytes */20"},
      {"several ranges: all of it", "Range: bytes=0-1,4-5\r\n", 200, kContent, ""},
      {"malformed range: all of it", "Range: lines=1-2\r\n", 200, kContent, ""},
      {"current tag", "If-None-Match: " + tag + "\r\n", 304, "", ""},
      {"weak current tag", "If-None-Match: \"x\", W/" + tag + "\r\n", 304, "", ""},
      {"any tag", "If-None-Match: *\r\n", 304, "", ""},
      {"stale tag", "If-None-Match: \"stale\"\r\n", 200, kContent, ""},
      {"not modified since", "If-Modified-Since: " + modified + "\r\n", 304, "", ""},
      {"modified since", "If-Modified-Since: Thu, 01 Jan 1998 00:00:00 GMT\r\n", 200, kContent, ""},
      {"unparsable date", "If-Modified-Since: yesterday\r\n", 200, kContent, ""},
      {"tag wins over date", "If-None-Match: \"stale\"\r\nIf-Modified-Since: " + modified + "\r\n",
       200, kContent, ""},
      {"range if current", "Range: bytes=0-1\r\nIf-Range: " + tag + "\r\n", 206, "01",
       "bytes 0-1/20"},
      {"range if stale", "Range: bytes=0-1\r\nIf-Range: \"stale\"\r\n", 200, kContent, ""},
  };
  for (const auto& c : cases) {
    const auto reply = client.get("/file.txt", c.headers);
    ASSERT_TRUE(reply) << c.row;
    EXPECT_EQ(c.status, reply->status) << c.row;
    EXPECT_EQ(c.body, reply->body) << c.row;
    // A missing header reads as "", so rows without a range expect an empty Content-Range.
    EXPECT_EQ(c.contentRange, reply->header("Content-Range")) << c.row;
    // A 304 repeats the ETag and has no Content-Length.
    if (c.status == 304) {
      EXPECT_EQ(tag, reply->header("ETag")) << c.row;
      EXPECT_FALSE(reply->has("Content-Length")) << c.row;
    }
  }
}

TEST_F(ServerStatic, HeadAnswersTheHeadersOnly) {
  Client client(live_->port);
  auto reply = client.request("HEAD", "/file.txt");
  ASSERT_TRUE(reply);
  EXPECT_EQ(200, reply->status);
  EXPECT_EQ("20", reply->header("Content-Length"));
  EXPECT_EQ("", reply->body);
  // Had a body followed the head, it would be read as the next response.
  reply = client.get("/file.txt", "Range: bytes=0-0\r\n");
  ASSERT_TRUE(reply);
  EXPECT_EQ(206, reply->status);
  EXPECT_EQ("0", reply->body);
}

// --- the wire --------------------------------------------------------------------------------

LiveServer::Setup echoSetup() {
  return {.mount =
              [](WServer& s) {
                s.addResource(echoResource(), "/echo");
                s.addResource(std::make_shared<FunctionResource>(
                                  [](const Wt::Http::Request&, Wt::Http::Response& response) {
                                    std::this_thread::sleep_for(100ms);
                                    response.out() << "slow";
                                  }),
                              "/slow");
              },
          .wtConfig =
              "<server><application-settings location=\"*\"><max-request-size>1</max-request-size>"
              "</application-settings></server>"};
}

TEST(ServerWire, MalformedRequestsAreAnsweredAndClosedWithoutHarmingOthers) {
  LiveServer live(echoSetup());
  ASSERT_TRUE(live.started);
  // Opened before the bad requests and reused after each one, so a bad connection must not hurt
  // another.
  Client bystander(live.port);  // a keep-alive connection that must keep working
  ASSERT_TRUE(bystander.get("/echo"));

  const std::string big(2000, 'x');  // beyond max-request-size (1 kB)
  const struct {
    const char* row;
    std::string bytes;
    int status;
  } cases[] = {
      {"garbage", "GARBAGE\r\n\r\n", 400},
      {"no version", "GET /echo\r\n\r\n", 400},
      {"bad version", "GET /echo HTTP/x.y\r\nHost: a\r\n\r\n", 400},
      {"HTTP/2.0", "GET /echo HTTP/2.0\r\nHost: a\r\n\r\n", 400},
      {"space in target", "GET /a b HTTP/1.1\r\nHost: a\r\n\r\n", 400},
      {"target not a path", "GET echo HTTP/1.1\r\nHost: a\r\n\r\n", 400},
      {"bad header", "GET /echo HTTP/1.1\r\nHost: a\r\nNo colon here\r\n\r\n", 400},
      {"no Host", "GET /echo HTTP/1.1\r\n\r\n", 400},
      // Two Host lines were accepted; which host is meant is unclear (HTTP/1.1 says 400).
      {"two Host lines", "GET /echo HTTP/1.1\r\nHost: a\r\nHost: b\r\n\r\n", 400},
      {"two Host lines, HTTP/1.0", "GET /echo HTTP/1.0\r\nHost: a\r\nHost: a\r\n\r\n", 400},
      {"more empty lines than are ignored",
       "\r\n\r\n\r\n\r\n\r\nGET /echo HTTP/1.1\r\nHost: a\r\n\r\n", 400},
      {"two lengths",
       "POST /echo HTTP/1.1\r\nHost: a\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\nab", 400},
      {"bad length", "POST /echo HTTP/1.1\r\nHost: a\r\nContent-Length: ten\r\n\r\n", 400},
      {"headers too large",
       "GET /echo HTTP/1.1\r\nHost: a\r\nX-Big: " + std::string(40000, 'h') + "\r\n\r\n", 431},
      {"declared body too large",
       "POST /echo HTTP/1.1\r\nHost: a\r\nContent-Length: 999999999\r\n\r\n", 413},
      {"sent body too large",
       "POST /echo HTTP/1.1\r\nHost: a\r\nContent-Length: 2000\r\n\r\n" + big, 413},
      {"chunked body too large",
       "POST /echo HTTP/1.1\r\nHost: a\r\nTransfer-Encoding: chunked\r\n\r\n7d0\r\n" + big +
           "\r\n0\r\n\r\n",
       413},
      {"broken chunk size",
       "POST /echo HTTP/1.1\r\nHost: a\r\nTransfer-Encoding: chunked\r\n\r\nZZ\r\nabc\r\n0\r\n\r\n",
       400},
      {"short broken chunk size",  // no more bytes follow: refused at once, not at a deadline
       "POST /echo HTTP/1.1\r\nHost: a\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n", 400},
      {"chunk without its CRLF",
       "POST /echo HTTP/1.1\r\nHost: a\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabcX\r\n0\r\n\r\n",
       400},
      {"unknown coding", "POST /echo HTTP/1.1\r\nHost: a\r\nTransfer-Encoding: gzip\r\n\r\nabc",
       400},
      {"a coding after chunked",
       "POST /echo HTTP/1.1\r\nHost: a\r\nTransfer-Encoding: chunked, gzip\r\n\r\nabc", 400},
      // A coding before a final chunked was left on: the handler got the bytes still coded.
      // The server knows chunked only; any other is not implemented.
      {"gzip, then chunked",
       "POST /echo HTTP/1.1\r\nHost: a\r\nTransfer-Encoding: gzip, chunked\r\n\r\n"
       "3\r\nabc\r\n0\r\n\r\n",
       501},
      {"an unknown coding, then chunked",
       "POST /echo HTTP/1.1\r\nHost: a\r\nTransfer-Encoding: foo, chunked\r\n\r\n"
       "3\r\nabc\r\n0\r\n\r\n",
       501},
      {"identity, then chunked",
       "POST /echo HTTP/1.1\r\nHost: a\r\nTransfer-Encoding: identity, chunked\r\n\r\n"
       "3\r\nabc\r\n0\r\n\r\n",
       501},
      {"a coding and chunked on two lines",
       "POST /echo HTTP/1.1\r\nHost: a\r\nTransfer-Encoding: gzip\r\nTransfer-Encoding: "
       "chunked\r\n\r\n3\r\nabc\r\n0\r\n\r\n",
       501},
      {"coding and length",
       "POST /echo HTTP/1.1\r\nHost: a\r\nTransfer-Encoding: chunked\r\nContent-Length: "
       "3\r\n\r\n0\r\n\r\n",
       400},
  };
  // Each row on a new connection: the status, no keep-alive, a close by the server within 3 s, and
  // then a 200 for the bystander.
  for (const auto& c : cases) {
    Client client(live.port);
    ASSERT_TRUE(client.connected()) << c.row;
    client.send(c.bytes);
    const auto reply = client.read();
    ASSERT_TRUE(reply) << c.row;
    EXPECT_EQ(c.status, reply->status) << c.row;
    EXPECT_FALSE(reply->keepAlive) << c.row;
    EXPECT_TRUE(client.closedByServer(3s)) << c.row;
    const auto still = bystander.get("/echo");
    ASSERT_TRUE(still) << "after " << c.row;
    EXPECT_EQ(200, still->status) << "after " << c.row;
  }
}

TEST(ServerWire, StalledRequestsAreDroppedAfterTheirDeadline) {
  LiveServer live(echoSetup());
  ASSERT_TRUE(live.started);
  const struct {
    const char* row;
    std::string bytes;
  } cases[] = {
      {"nothing sent", ""},
      {"head cut off", "GET /echo HTTP/1.1\r\nHost: a\r\nX-Half"},
      {"body cut off", "POST /echo HTTP/1.1\r\nHost: a\r\nContent-Length: 10\r\n\r\nabc"},
      {"chunks cut off",
       "POST /echo HTTP/1.1\r\nHost: a\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nab"},
  };
  std::vector<std::unique_ptr<Client>> clients;
  // All clients connect before any deadline is waited on.
  for (const auto& c : cases) {
    clients.push_back(std::make_unique<Client>(live.port));
    if (!c.bytes.empty()) clients.back()->send(c.bytes);
  }
  // The deadlines are 400 ms in these tests; all of them run at once.
  const auto sent = std::chrono::steady_clock::now();
  for (std::size_t i = 0; i < clients.size(); ++i)
    EXPECT_TRUE(clients[i]->closedByServer(3s)) << cases[i].row;
  // Four deadlines of 400 ms in 2 s shows they run side by side, not one after another.
  EXPECT_LT(std::chrono::steady_clock::now() - sent, 2s);
}

TEST(ServerWire, BodiesChunkedOrNotAndExpectContinue) {
  LiveServer live(echoSetup());
  ASSERT_TRUE(live.started);
  // One kept-alive connection for every row and the requests after them.
  Client client(live.port);
  const struct {
    const char* row;
    std::string bytes;
    const char* body;
  } cases[] = {
      {"length", "POST /echo HTTP/1.1\r\nHost: a\r\nContent-Length: 5\r\n\r\nhello", "hello"},
      {"chunked",
       "POST /echo HTTP/1.1\r\nHost: a\r\nTransfer-Encoding: chunked\r\n\r\n"
       "3\r\nhel\r\n2;ext=1\r\nlo\r\n0\r\nTrailer: x\r\n\r\n",
       "hello"},
      {"chunked in capitals, empty list items around it",
       "POST /echo HTTP/1.1\r\nHost: a\r\nTransfer-Encoding: , CHUNKED ,\r\n\r\n"
       "5\r\nhello\r\n0\r\n\r\n",
       "hello"},
      {"empty", "POST /echo HTTP/1.1\r\nHost: a\r\nContent-Length: 0\r\n\r\n", ""},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(client.send(c.bytes)) << c.row;
    const auto reply = client.read();
    ASSERT_TRUE(reply) << c.row;
    EXPECT_EQ(200, reply->status) << c.row;
    // Field 7 is the body the resource read.
    EXPECT_EQ(c.body, field(reply->body, 7)) << c.row;
  }

  // A body that comes after its head, in pieces, the last one with the next request behind
  // it: the body is whole and the next request is answered after it.
  ASSERT_TRUE(client.send("POST /echo HTTP/1.1\r\nHost: a\r\nContent-Length: 11\r\n\r\n"));
  std::this_thread::sleep_for(20ms);
  ASSERT_TRUE(client.send("hello "));
  std::this_thread::sleep_for(20ms);
  ASSERT_TRUE(client.send("worldGET /echo?next HTTP/1.1\r\nHost: a\r\n\r\n"));
  auto first = client.read();
  ASSERT_TRUE(first);
  EXPECT_EQ("hello world", field(first->body, 7));
  auto next = client.read();
  ASSERT_TRUE(next);
  EXPECT_EQ("next", field(next->body, 3));

  // Expect: 100-continue gets the interim answer before the body is sent.
  ASSERT_TRUE(client.send(
      "POST /echo HTTP/1.1\r\nHost: a\r\nContent-Length: 2\r\nExpect: 100-continue\r\n\r\n"));
  // The 100 answer comes before any body byte is sent; the final answer follows the body.
  const auto interim = client.read();
  ASSERT_TRUE(interim);
  EXPECT_EQ(100, interim->status);
  ASSERT_TRUE(client.send("ok"));
  const auto reply = client.read();
  ASSERT_TRUE(reply);
  EXPECT_EQ("ok", field(reply->body, 7));
}

// An empty line before a request line was refused as a bad request; a few are ignored, in
// any pieces, before the first request and between keep-alive requests.
TEST(ServerWire, EmptyLinesBeforeARequestLineAreIgnored) {
  LiveServer live(echoSetup());
  ASSERT_TRUE(live.started);
  const std::string request = "GET /echo?n HTTP/1.1\r\nHost: a\r\n\r\n";
  const struct {
    const char* row;
    std::vector<std::string> pieces;
  } cases[] = {
      {"one CRLF", {"\r\n" + request}},
      {"as many as are ignored", {"\r\n\r\n\n\r\n" + request}},
      {"bare LF", {"\n" + request}},
      {"CR and LF apart", {"\r", "\n", request}},
      {"alone, then the request", {"\r\n", "\r\n", request}},
  };
  for (const auto& c : cases) {
    Client client(live.port);
    // The same pieces are sent again on the kept-alive connection.
    for (int round = 0; round < 2; ++round) {  // the second on the kept-alive connection
      for (const auto& piece : c.pieces) ASSERT_TRUE(client.send(piece)) << c.row;
      const auto reply = client.read();
      ASSERT_TRUE(reply) << c.row << ", request " << round;
      EXPECT_EQ(200, reply->status) << c.row << ", request " << round;
      EXPECT_TRUE(reply->keepAlive) << c.row << ", request " << round;
    }
  }
}

TEST(ServerWire, KeepAlivePipeliningAndClose) {
  LiveServer live(echoSetup());
  ASSERT_TRUE(live.started);

  Client client(live.port);
  for (int i = 0; i < 2; ++i) {
    const auto reply = client.get("/echo");
    ASSERT_TRUE(reply) << i;
    EXPECT_EQ(200, reply->status) << i;
    EXPECT_TRUE(reply->keepAlive) << i;
  }

  // Pipelined: the slow first request is still answered first.
  ASSERT_TRUE(client.send(
      "GET /slow HTTP/1.1\r\nHost: a\r\n\r\nGET /echo?second HTTP/1.1\r\nHost: a\r\n\r\n"
      "HEAD /echo HTTP/1.1\r\nHost: a\r\n\r\n"));
  auto reply = client.read();
  ASSERT_TRUE(reply);
  EXPECT_EQ("slow", reply->body);
  reply = client.read();
  ASSERT_TRUE(reply);
  EXPECT_EQ("second", field(reply->body, 3));
  reply = client.read(true);
  ASSERT_TRUE(reply);
  EXPECT_EQ(200, reply->status);
  EXPECT_NE("0", reply->header("Content-Length"));  // what a GET would carry
  EXPECT_TRUE(client.get("/echo"));                 // and no body came after the head

  const struct {
    const char* row;
    std::string bytes;
  } closing[] = {
      {"Connection: close", "GET /echo HTTP/1.1\r\nHost: a\r\nConnection: close\r\n\r\n"},
      {"HTTP/1.0", "GET /echo HTTP/1.0\r\n\r\n"},
  };
  // Connection: close and HTTP/1.0 without keep-alive both end with the server closing.
  for (const auto& c : closing) {
    Client once(live.port);
    ASSERT_TRUE(once.send(c.bytes)) << c.row;
    const auto answer = once.read();
    ASSERT_TRUE(answer) << c.row;
    EXPECT_EQ(200, answer->status) << c.row;
    EXPECT_FALSE(answer->keepAlive) << c.row;
    EXPECT_TRUE(once.closedByServer(2s)) << c.row;
  }

  Client keep(live.port);
  // HTTP/1.0 asking for keep-alive stays open without a Host line, and the connection serves
  // another request.
  ASSERT_TRUE(keep.send("GET /echo HTTP/1.0\r\nConnection: keep-alive\r\n\r\n"));
  reply = keep.read();
  ASSERT_TRUE(reply);
  EXPECT_TRUE(reply->keepAlive);
  EXPECT_TRUE(keep.get("/echo"));
}

TEST(ServerWire, IdleKeepAliveConnectionIsClosed) {
  LiveServer live(echoSetup());
  ASSERT_TRUE(live.started);
  Client client(live.port);
  ASSERT_TRUE(client.get("/echo"));
  EXPECT_TRUE(client.closedByServer(3s));  // the head time-out is 400 ms in these tests
}

// --- load and lifecycle ----------------------------------------------------------------------

TEST(ServerLoad, ManyClientsManyRequests) {
  std::atomic<int> served{0};
  LiveServer live({.mount = [&served](WServer& s) {
    s.addResource(std::make_shared<FunctionResource>(
                      [&served](const Wt::Http::Request& request, Wt::Http::Response& response) {
                        ++served;
                        response.out() << request.queryString();
                      }),
                  "/count");
  }});
  ASSERT_TRUE(live.started);
  constexpr int kClients = 20, kRequests = 10;
  std::atomic<int> good{0};
  std::vector<std::thread> clients;
  // 20 threads each send 10 requests on one connection and count only replies whose body is their
  // own query.
  for (int c = 0; c < kClients; ++c) {
    clients.emplace_back([&, c] {
      Client client(live.port, 5s);
      for (int r = 0; r < kRequests; ++r) {
        const std::string query = std::to_string(c) + "-" + std::to_string(r);
        const auto reply = client.get("/count?" + query);
        if (reply && reply->status == 200 && reply->body == query) ++good;
      }
    });
  }
  for (auto& t : clients) t.join();
  EXPECT_EQ(kClients * kRequests, good.load());
  // The handler's count must match too, so no request was answered without running it.
  EXPECT_EQ(kClients * kRequests, served.load());
}

TEST(ServerLoad, AConnectionsRequestsRunOnItsOwnWorkerBesideABlockedOne) {
  // Regression: with one io_context shared by every worker, each request of a lone connection
  // could wake another worker, so its work hopped between threads. A connection's requests run
  // on the worker its I/O is pinned to, and a handler blocked on another worker does not hold
  // them back (the server has four workers; the three connections after the blocked one go
  // to the other three, in turn).
  std::promise<void> entered, release;
  // Shared so that the handler can wait on it, at most 5 s.
  std::shared_future<void> released = release.get_future().share();
  std::mutex mutex;
  std::thread::id blockedOn;
  // Keyed by query string, which names the connection; holds every thread that served it.
  std::map<std::string, std::set<std::thread::id>> servedOn;  // by connection
  LiveServer live({.mount = [&](WServer& s) {
    s.addResource(std::make_shared<FunctionResource>(
                      [&](const Wt::Http::Request&, Wt::Http::Response& response) {
                        {
                          std::lock_guard<std::mutex> lock(mutex);
                          blockedOn = std::this_thread::get_id();
                        }
                        entered.set_value();
                        released.wait_for(5s);
                        response.out() << "released";
                      }),
                  "/block");
    s.addResource(std::make_shared<FunctionResource>(
                      [&](const Wt::Http::Request& request, Wt::Http::Response& response) {
                        std::lock_guard<std::mutex> lock(mutex);
                        servedOn[request.queryString()].insert(std::this_thread::get_id());
                        response.out() << "here";
                      }),
                  "/where");
  }});
  ASSERT_TRUE(live.started);
  Client blocker(live.port);
  ASSERT_TRUE(blocker.send("GET /block HTTP/1.1\r\nHost: a\r\n\r\n"));
  // Waits until the blocking handler holds its worker before the other connections start.
  ASSERT_EQ(std::future_status::ready, entered.get_future().wait_for(3s));

  // Three connections one after another, ten requests each.
  for (int c = 0; c < 3; ++c) {
    Client client(live.port);
    for (int i = 0; i < 10; ++i) {
      const auto reply = client.get("/where?" + std::to_string(c));
      ASSERT_TRUE(reply && reply->status == 200) << "connection " << c << ", request " << i;
    }
  }
  // Only after all requests are done is the blocked handler let go and its answer read.
  release.set_value();
  const auto unblocked = blocker.read();
  EXPECT_TRUE(unblocked && unblocked->body == "released");
  std::lock_guard<std::mutex> lock(mutex);
  // Each connection ran on exactly one thread, and none on the blocked one.
  for (const auto& [connection, threads] : servedOn) {
    EXPECT_EQ(1u, threads.size()) << "connection " << connection << " ran on several threads";
    EXPECT_EQ(0u, threads.count(blockedOn)) << "connection " << connection;
  }
}

TEST(ServerLifecycle, StopWhileRequestsAreInFlightJoinsAndReturns) {
  std::promise<void> entered;
  std::atomic<bool> finished{false};
  auto resource = std::make_shared<FunctionResource>(
      [&](const Wt::Http::Request&, Wt::Http::Response& response) {
        entered.set_value();
        std::this_thread::sleep_for(300ms);
        response.out() << "late";
        finished = true;
      });
  auto live = std::make_unique<LiveServer>(
      LiveServer::Setup{.mount = [&](WServer& s) { s.addResource(resource, "/wait"); }});
  ASSERT_TRUE(live->started);
  Client client(live->port);
  ASSERT_TRUE(client.send("GET /wait HTTP/1.1\r\nHost: a\r\n\r\n"));
  ASSERT_EQ(std::future_status::ready, entered.get_future().wait_for(3s));

  const auto before = std::chrono::steady_clock::now();
  // Called while the handler is still sleeping.
  live->server.stop();
  EXPECT_LT(std::chrono::steady_clock::now() - before, 3s);
  EXPECT_TRUE(finished);  // the handler's thread was joined, so it had finished
  EXPECT_FALSE(live->server.isRunning());
  live->server.stop();  // again: nothing happens
  EXPECT_TRUE(client.closedByServer(2s));
  live.reset();
  // Only the test's pointer is left.
  EXPECT_EQ(1, resource.use_count());  // the server let go of the resource
}

TEST(ServerLifecycle, PortInUseAndPortZero) {
  servertest::net::io_context io;
  // Port 0 makes the acceptor take a free port, which then stays in use until close().
  servertest::tcp::acceptor taken(io, {servertest::net::ip::make_address("127.0.0.1"), 0});
  const int port = taken.local_endpoint().port();

  // start() once returned false and only logged why: a script or service manager saw success.
  // It throws with the reason and leaves the server stopped, and startable again.
  WServer server;
  configure(server, {"test", "--http-address", "127.0.0.1", "--http-port", std::to_string(port)});
  try {
    server.start();
    ADD_FAILURE() << "start() on a port in use did not throw";
  } catch (const WServer::Exception& e) {
    // The message names the address, the port and the system's reason.
    EXPECT_EQ("cannot listen on 127.0.0.1:" + std::to_string(port) + ": Address already in use",
              std::string(e.what()));
  }
  EXPECT_FALSE(server.isRunning());
  WServer unbindable;  // an address of no interface here (TEST-NET-1)
  configure(unbindable, {"test", "--http-address", "192.0.2.1", "--http-port", "0"});
  EXPECT_THROW(unbindable.start(), WServer::Exception);
  EXPECT_FALSE(unbindable.isRunning());
  taken.close();
  // After a failed start the same server can start once the port is free.
  ASSERT_TRUE(server.start());  // the port is free now: the same server starts
  EXPECT_EQ(port, server.httpPort());
  server.stop();

  WServer other;
  // -t 1 gives one worker thread.
  configure(other, {"test", "--http-address", "127.0.0.1", "--http-port", "0", "-t", "1"});
  ASSERT_TRUE(other.start());
  EXPECT_GT(other.httpPort(), 0);
  EXPECT_NE(port, other.httpPort());
  EXPECT_THROW(other.start(), WServer::Exception);  // already running
  // Configuring a running server throws.
  EXPECT_THROW(configure(other, {"test"}), WServer::Exception);
  other.stop();
  EXPECT_FALSE(other.isRunning());
  ASSERT_TRUE(other.start());  // and it starts again
  Client client(other.httpPort());
  const auto reply = client.get("/");
  ASSERT_TRUE(reply);
  EXPECT_EQ(404, reply->status);  // nothing mounted, no docroot
}

TEST(ServerLifecycle, PostWithoutARunningServerRunsTheFallback) {
  WServer server;
  bool ran = false, fell = false;
  // No server is running, so the fallback runs and the function does not, both before post()
  // returns.
  server.post(
      "no-such-session", [&] { ran = true; }, [&] { fell = true; });
  EXPECT_FALSE(ran);
  EXPECT_TRUE(fell);
}

// --- TLS and the access log --------------------------------------------------------------------

TEST(ServerTls, ServesTheSameRoutesOverHttps) {
  TempDir keys;
  // Paths of a fresh certificate and key in keys; the certificate path is empty on failure.
  const auto [cert, key] = servertest::makeSelfSignedCertificate(keys.path());
  ASSERT_FALSE(cert.empty());
  LiveServer live({.args = {"--https-address", "127.0.0.1", "--https-port", "0",
                            "--ssl-certificate", cert, "--ssl-private-key", key},
                   .mount = [](WServer& s) { s.addResource(echoResource(), "/echo"); }});
  ASSERT_TRUE(live.started);
  // The HTTPS port is read through ServerAccess; it differs from the HTTP port.
  const int httpsPort = Wt::httpd::ServerAccess::httpsPort(live.server);
  ASSERT_GT(httpsPort, 0);
  EXPECT_NE(httpsPort, live.port);

  Client secure(httpsPort, cert);
  ASSERT_TRUE(secure.connected());
  for (int i = 0; i < 2; ++i) {
    const auto reply = secure.get("/echo/tls");
    ASSERT_TRUE(reply) << i;
    EXPECT_EQ(200, reply->status) << i;
    EXPECT_EQ("/tls", field(reply->body, 2)) << i;
    // Field 5, the scheme, reads https on this port.
    EXPECT_EQ("https", field(reply->body, 5)) << i;
  }

  // Plain HTTP on the HTTPS port gets nothing, and the server goes on.
  Client plain(httpsPort);
  plain.send("GET /echo HTTP/1.1\r\nHost: a\r\n\r\n");
  // Plain HTTP on the TLS port gets no answer to read.
  EXPECT_FALSE(plain.read());
  Client plainPort(live.port);
  const auto reply = plainPort.get("/echo");
  ASSERT_TRUE(reply);
  EXPECT_EQ("http", field(reply->body, 5));
  // The TLS port still serves after the plain attempt.
  EXPECT_TRUE(Client(httpsPort, cert).get("/echo"));
}

TEST(ServerTls, RefusesKeysItCannotUse) {
  TempDir keys;
  const auto [cert, key] = servertest::makeSelfSignedCertificate(keys.path());
  ASSERT_FALSE(cert.empty());
  WServer server;
  configure(server, {"test", "--https-address", "127.0.0.1", "--https-port", "0",
                     "--ssl-certificate", cert, "--ssl-private-key", cert});
  EXPECT_THROW(server.start(), WServer::Exception);
  EXPECT_FALSE(server.isRunning());
}

TEST(ServerAccessLog, OneLinePerRequestWithoutQueriesOrCookies) {
  TempDir dir;
  const std::string log = (dir.path() / "access.log").string();
  {
    // The server lives only in this block, so the log is read after it is gone.
    LiveServer live({.args = {"--accesslog", log},
                     .mount = [](WServer& s) { s.addResource(echoResource(), "/echo"); }});
    ASSERT_TRUE(live.started);
    Client client(live.port);
    ASSERT_TRUE(client.get("/echo/a?token=SECRET1", "Cookie: sid=SECRET2\r\n"));
    // The target ends in a quote, which the log writes as \x22.
    ASSERT_TRUE(client.get("/missing\""));
  }
  std::ifstream in(log);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  ASSERT_EQ(2u, lines.size());
  // Each line starts with the client address and "- - [".
  EXPECT_EQ(0u, lines[0].find("127.0.0.1 - - ["));
  EXPECT_NE(std::string::npos, lines[0].find("] \"GET /echo/a HTTP/1.1\" 200 "));
  EXPECT_NE(std::string::npos, lines[1].find("\"GET /missing\\x22 HTTP/1.1\" 404 "));
  // Neither the query value nor the cookie name or value appears in any line.
  for (const auto& line : lines) {
    EXPECT_EQ(std::string::npos, line.find("SECRET")) << line;
    EXPECT_EQ(std::string::npos, line.find("sid")) << line;
  }
}

}  // namespace
