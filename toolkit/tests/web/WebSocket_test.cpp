// The runtime's WebSocket (<web-sockets>), through the real server on 127.0.0.1 with Beast's
// WebSocket client: the setting, the origin check, the access log, frames handled as the
// runtime's POSTs, refusals, pushes, the session's life and end, TLS, the server's stop, limits.
#include "http/server/WebSocket.h"

#include <Wt/WApplication.h>
#include <Wt/WContainerWidget.h>
#include <Wt/WEnvironment.h>
#include <Wt/WPushButton.h>
#include <Wt/WServer.h>
#include <Wt/WText.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <chrono>
#include <fstream>
#include <functional>
#include <future>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "ServerTestClient.h"
#include "WebTestSupport.h"
#include "http/server/ServerAccess.h"

using namespace Wt;
using servertest::Client;
using servertest::TempDir;
using webtest::between;
using webtest::Boot;
using webtest::configure;
using webtest::eventually;
using webtest::loopbackArgs;
using webtest::postRuntime;
using webtest::readBoot;
using namespace std::chrono_literals;
namespace websocket = boost::beast::websocket;
namespace net = boost::asio;
namespace beast = boost::beast;
namespace ssl = boost::asio::ssl;
using tcp = boost::asio::ip::tcp;

namespace {

class SocketApp : public WApplication {
 public:
  SocketApp(const WEnvironment& env, std::atomic<int>& destroyed)
      : WApplication(env), destroyed_(destroyed) {
    text = root()->addNew<WText>("ready");
    text->setId("t");
    button = root()->addNew<WPushButton>("go");
    button->setId("b");
    button->clicked().connect([this] { text->setText("clicked " + std::to_string(++clicks)); });
  }
  ~SocketApp() override { ++destroyed_; }
  WText* text;
  WPushButton* button;
  int clicks = 0;

 private:
  std::atomic<int>& destroyed_;
};

struct Options {
  bool webSockets = true;
  bool cookies = false;
  bool tls = false;
  int sessionTimeout = 0;  // seconds; 0 for the default
  int maxSessions = 0;     // 0 for the default
  bool accessLog = false;  // to accessLogPath()
  std::function<void(SocketApp&)> setup{};
};

// A server on a free loopback port with an application at /app; apps are the live ones.
class WebServer {
 public:
  explicit WebServer(Options options) {
    std::string config = "<server><application-settings location=\"*\">";
    // On unless the configuration says otherwise.
    config += options.webSockets ? "" : "<web-sockets>false</web-sockets>";
    config += "<session-management><tracking>";
    config += options.cookies ? "Auto" : "URL";
    config += "</tracking>";
    if (options.sessionTimeout)
      config += "<timeout>" + std::to_string(options.sessionTimeout) + "</timeout>";
    if (options.maxSessions)
      config += "<max-sessions>" + std::to_string(options.maxSessions) + "</max-sessions>";
    config += "</session-management><max-request-size>4</max-request-size>";
    config += "</application-settings></server>";
    std::vector<std::string> args = loopbackArgs(dir_.write("wt_config.xml", config).string());
    if (options.accessLog) {
      args.push_back("--accesslog");
      args.push_back(accessLogPath());
    }
    if (options.tls) {
      const auto [cert, key] = servertest::makeSelfSignedCertificate(dir_.path());
      certificate = cert;
      for (const std::string& a :
           {std::string("--https-address"), std::string("127.0.0.1"), std::string("--https-port"),
            std::string("0"), std::string("--ssl-certificate"), cert,
            std::string("--ssl-private-key"), key})
        args.push_back(a);
    }
    configure(server, std::move(args));
    httpd::ServerAccess::limits(server).stopGrace = 10s;
    auto setup = options.setup;
    server.addEntryPoint(
        EntryPointType::Application,
        [this, setup](const WEnvironment& env) {
          auto app = std::make_unique<SocketApp>(env, destroyed);
          if (setup) setup(*app);
          latest = app.get();
          return app;
        },
        "/app");
    started = server.start();
    port = server.httpPort();
    if (options.tls) tlsPort = httpd::ServerAccess::httpsPort(server);
  }

  std::string origin() const { return "http://127.0.0.1:" + std::to_string(port); }
  std::string accessLogPath() const { return (dir_.path() / "access.log").string(); }

  TempDir dir_;
  std::atomic<int> destroyed{0};  // applications destroyed; outlives the server
  WServer server;
  std::string certificate;
  std::atomic<SocketApp*> latest{nullptr};
  bool started = false;
  int port = 0;
  int tlsPort = 0;
};

// A page as loaded, with what its runtime would send.
struct Page {
  std::string html, sid, tok, cookie;
  std::uint64_t seq = 0;

  std::string fields() const { return "sid=" + sid + "&tok=" + tok; }
  std::string click() {
    const std::regex tag("<button id=\"b\"[^>]*data-wt-ev=\"click:([0-9]+)\"");
    std::smatch m;
    const std::string signal = std::regex_search(html, m, tag) ? std::string(m[1]) : "";
    return fields() + "&seq=" + std::to_string(++seq) + "&sig=" + signal + "&el=b&type=click";
  }
};

// A page load; headers may carry the cookie of an earlier page of the same browser.
Page load(int port, const std::string& headers = "") {
  Page page;
  Client client(port);
  const auto reply = client.get("/app", headers);
  if (!reply) return page;
  page.html = reply->body;
  page.cookie = reply->header("Set-Cookie").substr(0, reply->header("Set-Cookie").find(';'));
  const Boot boot = readBoot(page.html);
  page.sid = boot.sid;
  page.tok = boot.tok;
  return page;
}

std::optional<servertest::Reply> post(int port, const std::string& kind, const std::string& body,
                                      const std::string& headers = "") {
  return postRuntime(port, kind, body, headers);
}

// A WebSocket client whose every operation gives up after a time-out.
template <typename Next>
class BasicSocketClient {
 public:
  /// Connects over plain TCP; with receiveBuffer, the socket's receive buffer is that small
  /// (and stays so), so that little of what the server writes waits unread in the kernel.
  explicit BasicSocketClient(int port,
                             int receiveBuffer = 0) requires std::is_same_v<Next, tcp::socket>
      : ws_(io_), port_(port) {
    if (receiveBuffer) {
      auto& socket = beast::get_lowest_layer(ws_);
      socket.open(tcp::v4());
      socket.set_option(net::socket_base::receive_buffer_size(receiveBuffer));
    }
    connected_ = !run([&](auto done) {
      beast::get_lowest_layer(ws_).async_connect(endpoint(port), [done](auto ec) { done(ec); });
    });
  }

  /// Connects over TLS, trusting only trustedCertificate.
  BasicSocketClient(int port, const std::string& trustedCertificate) requires(
      !std::is_same_v<Next, tcp::socket>)
      : tls_(makeContext(trustedCertificate)), ws_(io_, *tls_), port_(port) {
    connected_ = !run([&](auto done) {
      beast::get_lowest_layer(ws_).async_connect(endpoint(port), [done](auto ec) { done(ec); });
    });
    connected_ =
        connected_ && !run([&](auto done) {
          ws_.next_layer().async_handshake(ssl::stream_base::client, [done](auto ec) { done(ec); });
        });
  }

  /// The opening handshake at target with that Origin header (none when empty); returns the
  /// status the server answered (101 when the socket is open), or 0 on a failure.
  int open(const std::string& origin, const std::string& target = "/app?request=ws",
           const std::string& cookie = "") {
    if (!connected_) return 0;
    ws_.set_option(websocket::stream_base::decorator([origin, cookie](websocket::request_type& r) {
      if (!origin.empty()) r.set(beast::http::field::origin, origin);
      if (!cookie.empty()) r.set(beast::http::field::cookie, cookie);
    }));
    websocket::response_type response;
    const auto ec = run([&](auto done) {
      ws_.async_handshake(response, "127.0.0.1:" + std::to_string(port_), target,
                          [done](auto e) { done(e); });
    });
    if (ec && ec != websocket::error::upgrade_declined) return 0;
    return static_cast<int>(response.result_int());
  }

  /// Sends one frame.
  bool write(const std::string& data, bool binary = false) {
    ws_.binary(binary);
    return !run([&](auto done) {
      ws_.async_write(net::buffer(data), [done](auto ec, std::size_t) { done(ec); });
    });
  }

  /// Reads one frame; nothing once the socket closed (see closeCode()) or the time ran out.
  std::optional<std::string> read(std::chrono::milliseconds timeout = 3s) {
    beast::flat_buffer buffer;
    const auto ec =
        run([&](auto done) { ws_.async_read(buffer, [done](auto e, std::size_t) { done(e); }); },
            timeout);
    if (ec) {
      closed_ = ec != net::error::timed_out;
      return std::nullopt;
    }
    return beast::buffers_to_string(buffer.data());
  }

  /// Reads until a frame holding text arrives; false when the socket closed first.
  bool readUntil(const std::string& text) {
    while (auto frame = read())
      if (frame->find(text) != std::string::npos) return true;
    return false;
  }

  /// Whether the server closed the socket (a read ended with the close), and its code.
  bool closed() const { return closed_; }
  int closeCode() const { return ws_.reason().code; }

 private:
  static tcp::endpoint endpoint(int port) {
    return tcp::endpoint(net::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port));
  }

  static std::unique_ptr<ssl::context> makeContext(const std::string& certificate) {
    auto context = std::make_unique<ssl::context>(ssl::context::tls_client);
    context->load_verify_file(certificate);
    context->set_verify_mode(ssl::verify_peer);
    return context;
  }

  template <typename Start>
  beast::error_code run(Start start, std::chrono::milliseconds timeout = 3s) {
    beast::error_code result;
    bool done = false;
    start([&result, &done](beast::error_code ec) {
      result = ec;
      done = true;
    });
    io_.restart();
    io_.run_for(timeout);
    if (done) return result;
    beast::error_code ignored;
    beast::get_lowest_layer(ws_).close(ignored);
    io_.restart();
    io_.run();
    return net::error::timed_out;
  }

  net::io_context io_;
  std::unique_ptr<ssl::context> tls_;
  websocket::stream<Next> ws_;
  int port_;
  bool connected_ = false;
  bool closed_ = false;
};

using SocketClient = BasicSocketClient<tcp::socket>;
using TlsSocketClient = BasicSocketClient<ssl::stream<tcp::socket>>;

bool has(const std::optional<std::string>& frame, const std::string& text) {
  return frame && frame->find(text) != std::string::npos;
}

bool has(const std::optional<servertest::Reply>& reply, int status, const std::string& text) {
  return reply && reply->status == status && reply->body.find(text) != std::string::npos;
}

std::vector<std::string> linesOf(const std::string& file) {
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// --- the setting and the upgrade -------------------------------------------------------------

TEST(WebSocketSetting, ReadFromWtConfigOnByDefault) {
  const auto parse = [](const std::string& inner) {
    return httpd::parseWtConfig("<server><application-settings location=\"*\">" + inner +
                                    "</application-settings></server>",
                                "", "wt_config.xml");
  };
  EXPECT_TRUE(parse("").webSockets);
  EXPECT_TRUE(parse("<web-sockets>true</web-sockets>").webSockets);
  EXPECT_FALSE(parse("<web-sockets>false</web-sockets>").webSockets);
  EXPECT_THROW(parse("<web-sockets>sometimes</web-sockets>"), WServer::Exception);
}

TEST(WebSocketUpgrade, OffTheRequestIsServedAsBeforeAndThePageOpensNoSocket) {
  WebServer web({.webSockets = false});
  ASSERT_TRUE(web.started);
  const Page page = load(web.port);
  EXPECT_EQ(std::string::npos, page.html.find("\"ws\":")) << page.html;
  SocketClient client(web.port);
  EXPECT_EQ(404, client.open(web.origin()));
}

TEST(WebSocketUpgrade, OnlyThePagesOwnOriginMayOpenIt) {
  WebServer web({});
  ASSERT_TRUE(web.started);
  EXPECT_NE(std::string::npos, load(web.port).html.find("\"ws\":true"));
  const std::string port = std::to_string(web.port);
  const struct {
    std::string origin;
    int status;
  } cases[] = {
      {"http://127.0.0.1:" + port, 101},
      {"HTTP://127.0.0.1:" + port, 101},
      {"", 403},                                // no Origin
      {"null", 403},                            // an opaque origin
      {"http://evil.example:" + port, 403},     // another host
      {"http://127.0.0.1:1" + port, 403},       // another port
      {"https://127.0.0.1:" + port, 403},       // another scheme
      {"http://127.0.0.1:" + port + "/", 403},  // not an origin
      {"http://user@127.0.0.1:" + port, 403},
  };
  for (const auto& c : cases) {
    SocketClient client(web.port);
    EXPECT_EQ(c.status, client.open(c.origin)) << c.origin;
  }
  // Only the runtime's socket at an entry point: anything else is an ordinary request.
  SocketClient elsewhere(web.port);
  EXPECT_EQ(404, elsewhere.open(web.origin(), "/app?request=nothing"));
  SocketClient noPage(web.port);
  EXPECT_EQ(404, noPage.open(web.origin(), "/nowhere?request=ws"));
}

TEST(WebSocketUpgrade, SameOriginIgnoresDefaultPortsAndCase) {
  const struct {
    const char* origin;
    const char* scheme;
    const char* host;
    bool same;
  } cases[] = {
      {"http://Example.org", "http", "example.org:80", true},
      {"https://example.org:443", "https", "EXAMPLE.org", true},
      {"https://example.org", "http", "example.org", false},
      {"http://example.org:8080", "http", "example.org", false},
      {"http://example.org", "http", "", false},
      {"example.org", "http", "example.org", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.same, httpd::isSameOrigin(c.origin, c.scheme, c.host)) << c.origin << " " << c.host;
}

TEST(WebSocketUpgrade, TheAnswerToAnUpgradeIsInTheAccessLog) {
  WebServer web({.accessLog = true});
  ASSERT_TRUE(web.started);
  Page page = load(web.port);
  SocketClient accepted(web.port);
  ASSERT_EQ(101, accepted.open(web.origin(), "/app?request=ws&k=SECRET"));
  ASSERT_TRUE(accepted.write(page.click()));
  ASSERT_TRUE(has(accepted.read(), "clicked 1"));  // the server is done with the upgrade
  SocketClient foreign(web.port);
  ASSERT_EQ(403, foreign.open("http://evil.example"));
  // An upgrade that Beast refuses (it has no key; the Host has no port) is logged with its answer.
  Client malformed(web.port);
  const auto refused =
      malformed.get("/app?request=ws&k=SECRET",
                    "Upgrade: websocket\r\nConnection: Upgrade\r\nOrigin: http://127.0.0.1"
                    "\r\nSec-WebSocket-Version: 13\r\n");
  ASSERT_TRUE(refused);
  ASSERT_EQ(400, refused->status);

  // Each line is written once its answer has gone out, which the client may see first.
  const std::string ws = "] \"GET /app HTTP/1.1\" ";
  std::vector<std::string> lines;
  const auto count = [&lines](const std::string& text) {
    return std::count_if(lines.begin(), lines.end(), [&text](const std::string& line) {
      return line.find(text) != std::string::npos;
    });
  };
  EXPECT_TRUE(eventually([&] {
    lines = linesOf(web.accessLogPath());
    return lines.size() >= 4;
  }));
  ASSERT_EQ(4u, lines.size());
  EXPECT_EQ(1, count(ws + "200 "));  // the page
  EXPECT_EQ(1, count(ws + "101 -"));
  EXPECT_EQ(1, count(ws + "403 "));
  EXPECT_EQ(1, count(ws + "400 "));
  for (const auto& line : lines) {
    EXPECT_EQ(0u, line.find("127.0.0.1 - - [")) << line;
    EXPECT_EQ(std::string::npos, line.find("SECRET")) << line;
  }
}

// --- frames ----------------------------------------------------------------------------------

TEST(WebSocketFrames, AnEventFrameIsAnsweredLikeItsPostAndARepeatedSeqGetsTheSameAnswer) {
  WebServer web({});
  ASSERT_TRUE(web.started);
  Page page = load(web.port);
  SocketClient client(web.port);
  ASSERT_EQ(101, client.open(web.origin()));
  ASSERT_TRUE(client.write(page.click()));
  const auto answer = client.read();
  EXPECT_TRUE(has(answer, "\"n\":1,\"seq\":1")) << answer.value_or("(none)");
  EXPECT_TRUE(has(answer, "\"t\",\"clicked 1\"]")) << answer.value_or("(none)");

  // The page lost the socket before the answer: it sends the same event over HTTP.
  const std::string again = page.fields() + "&seq=1&sig=0&el=b&type=click";
  const auto retried = post(web.port, "event", again);
  ASSERT_TRUE(retried);
  EXPECT_EQ(200, retried->status);
  EXPECT_EQ(*answer, retried->body);
  EXPECT_EQ(1, web.latest.load()->clicks);

  // A keep-alive frame gets no answer; the next event does.
  ASSERT_TRUE(client.write(page.fields()));
  ASSERT_TRUE(client.write(page.click()));
  EXPECT_TRUE(has(client.read(), "clicked 2"));
}

TEST(WebSocketFrames, RefusedFramesCloseTheSocketAndLeaveTheSessionAlone) {
  WebServer web({.cookies = true});
  ASSERT_TRUE(web.started);
  Page page = load(web.port);
  ASSERT_FALSE(page.cookie.empty());
  // Another tab of the same browser: its frames pass the cookie check, not the binding.
  Page other = load(web.port, "Cookie: " + page.cookie + "\r\n");
  const std::string wrongToken = "sid=" + page.sid + "&tok=" + other.tok + "&seq=1";
  const std::string unknown = "sid=0123456789abcdef0123456789abcdef&tok=" + page.tok + "&seq=1";
  const struct {
    const char* what;
    std::vector<std::string> frames;
    std::string cookie;
    int code;
  } cases[] = {
      {"wrong token", {wrongToken}, page.cookie, 1008},
      {"unknown session", {unknown}, page.cookie, 1008},
      {"no cookie", {page.fields()}, "", 1008},
      {"malformed", {page.fields() + "&bogus=1"}, page.cookie, 1008},
      {"another session's frame", {page.fields(), other.fields()}, page.cookie, 1008},
      {"binary", {}, page.cookie, 1003},
      {"too large", {page.fields() + "&f.e=" + std::string(5000, 'x')}, page.cookie, 1009},
  };
  for (const auto& c : cases) {
    SocketClient client(web.port);
    ASSERT_EQ(101, client.open(web.origin(), "/app?request=ws", c.cookie)) << c.what;
    if (c.frames.empty()) {
      ASSERT_TRUE(client.write(page.fields(), true));
    }
    for (const auto& frame : c.frames) client.write(frame);
    EXPECT_FALSE(client.read()) << c.what;
    EXPECT_TRUE(client.closed()) << c.what;
    EXPECT_EQ(c.code, client.closeCode()) << c.what;
  }
  // The session goes on over HTTP, with the first seq still unused.
  const auto reply = post(web.port, "event", page.click(), "Cookie: " + page.cookie + "\r\n");
  ASSERT_TRUE(reply);
  EXPECT_EQ(200, reply->status);
  EXPECT_NE(std::string::npos, reply->body.find("clicked 1")) << reply->body;
}

// Each tab of a browser has its own session, bound to the one browser cookie: both tabs'
// sockets pass with it. Over HTTPS the cookie is Secure.
TEST(WebSocketFrames, TabsOfOneBrowserShareItsCookie) {
  WebServer web({.cookies = true, .tls = true});
  ASSERT_TRUE(web.started);
  Page first = load(web.port);
  ASSERT_FALSE(first.cookie.empty());
  Page second = load(web.port, "Cookie: " + first.cookie + "\r\n");
  EXPECT_EQ(first.cookie, second.cookie);
  for (Page* tab : {&first, &second}) {
    SocketClient client(web.port);
    ASSERT_EQ(101, client.open(web.origin(), "/app?request=ws", first.cookie));
    ASSERT_TRUE(client.write(tab->click()));
    EXPECT_TRUE(has(client.read(), "clicked 1")) << tab->sid;
  }

  Client plain(web.port);
  EXPECT_EQ(std::string::npos, plain.get("/app")->header("Set-Cookie").find("Secure"));
  Client secure(web.tlsPort, web.certificate);
  const auto reply = secure.get("/app");
  ASSERT_TRUE(reply);
  EXPECT_TRUE(reply->header("Set-Cookie").ends_with("; HttpOnly; SameSite=Strict; Secure"))
      << reply->header("Set-Cookie");
}

// --- pushes and the end ----------------------------------------------------------------------

TEST(WebSocketPush, ChangesFromOtherThreadsArePushedOverTheSocket) {
  WebServer web({.setup = [](SocketApp& app) { app.enableUpdates(); }});
  ASSERT_TRUE(web.started);
  Page page = load(web.port);
  SocketClient client(web.port);
  ASSERT_EQ(101, client.open(web.origin()));
  ASSERT_TRUE(client.write(page.fields()));  // binds the socket, as the runtime does first
  {
    WApplication::UpdateLock lock(web.latest.load());
    ASSERT_TRUE(lock);
    web.latest.load()->text->setText("pushed");
  }
  EXPECT_TRUE(client.readUntil("\"t\",\"pushed\"]"));
  web.server.post(
      page.sid, [] { static_cast<SocketApp*>(WApplication::instance())->text->setText("posted"); });
  EXPECT_TRUE(client.readUntil("\"t\",\"posted\"]"));
  // No long poll is needed meanwhile, and the pushes count as its answers: a poll that
  // says it missed the last one gets it again.
  const auto poll = post(web.port, "poll", page.fields() + "&ack=1");
  ASSERT_TRUE(poll);
  EXPECT_NE(std::string::npos, poll->body.find("posted")) << poll->body;
}

TEST(WebSocketLife, AnOpenSocketKeepsItsPageAlivePastTheSessionTimeOut) {
  WebServer web({.sessionTimeout = 1});
  ASSERT_TRUE(web.started);
  Page kept = load(web.port);
  Page idle = load(web.port);  // the same wait, without a socket
  SocketClient client(web.port);
  ASSERT_EQ(101, client.open(web.origin()));
  ASSERT_TRUE(client.write(kept.fields()));  // binds it, as the runtime's first frame does

  // Over two time-outs with nothing sent on either page.
  std::this_thread::sleep_for(2500ms);
  EXPECT_TRUE(eventually([&web] { return web.destroyed.load() == 1; }));
  const auto ended = post(web.port, "keepalive", idle.fields());
  EXPECT_TRUE(has(ended, 404, "\"session\":\"ended\""));
  ASSERT_TRUE(client.write(kept.click()));
  EXPECT_TRUE(has(client.read(), "clicked 1"));
  EXPECT_EQ(1, web.destroyed.load());
}

// A page whose runtime talks over its socket only confirms its session with the socket's
// first frame: a flood of page loads that never ran their script, past max-sessions, takes
// the places of the flood's own sessions and leaves it alone.
TEST(WebSocketLife, APageOnItsSocketKeepsItsSessionThroughAFloodOfPageLoads) {
  WebServer web({.maxSessions = 2});
  ASSERT_TRUE(web.started);
  Page kept = load(web.port);
  SocketClient client(web.port);
  ASSERT_EQ(101, client.open(web.origin()));
  ASSERT_TRUE(client.write(kept.fields()));  // the runtime's first frame
  ASSERT_TRUE(client.write(kept.click()));
  ASSERT_TRUE(has(client.read(), "clicked 1"));

  for (int i = 0; i < 10; ++i) EXPECT_FALSE(load(web.port).sid.empty()) << "page load " << i;
  ASSERT_TRUE(client.write(kept.click()));
  EXPECT_TRUE(has(client.read(), "clicked 2"));
}

TEST(WebSocketEnd, QuitAnswersThenSaysEndedAndClosesNormally) {
  WebServer web(
      {.setup = [](SocketApp& app) { app.button->clicked().connect([&app] { app.quit(); }); }});
  ASSERT_TRUE(web.started);
  Page page = load(web.port);
  SocketClient client(web.port);
  ASSERT_EQ(101, client.open(web.origin()));
  ASSERT_TRUE(client.write(page.click()));
  EXPECT_TRUE(has(client.read(), "\"quit\":true"));
  EXPECT_EQ(std::optional<std::string>("{\"session\":\"ended\"}"), client.read());
  EXPECT_FALSE(client.read());
  EXPECT_TRUE(client.closed());
  EXPECT_EQ(1000, client.closeCode());
}

TEST(WebSocketEnd, StopWithOpenSocketsEndsThemAndReturnsPromptly) {
  WebServer web({.tls = true});
  ASSERT_TRUE(web.started);
  ASSERT_GT(web.tlsPort, 0);
  Page plainPage = load(web.port);
  SocketClient plain(web.port);
  ASSERT_EQ(101, plain.open(web.origin()));
  ASSERT_TRUE(plain.write(plainPage.click()));
  EXPECT_TRUE(has(plain.read(), "clicked 1"));

  // The same over TLS: the origin is the https one.
  Page tlsPage = load(web.port);
  TlsSocketClient secure(web.tlsPort, web.certificate);
  ASSERT_EQ(403, TlsSocketClient(web.tlsPort, web.certificate).open(web.origin()));
  ASSERT_EQ(101, secure.open("https://127.0.0.1:" + std::to_string(web.tlsPort)));
  ASSERT_TRUE(secure.write(tlsPage.click()));
  EXPECT_TRUE(has(secure.read(), "clicked 1"));
  SocketClient idle(web.port);  // open, never used
  ASSERT_EQ(101, idle.open(web.origin()));

  const auto before = std::chrono::steady_clock::now();
  web.server.stop();
  // Well within the ten-second grace: no socket's peer, reading or not, was waited for
  // longer than the second it has to answer the close.
  EXPECT_LT(std::chrono::steady_clock::now() - before, 5s);
  EXPECT_EQ(std::optional<std::string>("{\"session\":\"ended\"}"), plain.read());
  EXPECT_FALSE(plain.read());
  EXPECT_TRUE(plain.closed());
  EXPECT_EQ(1001, plain.closeCode());
  EXPECT_EQ(std::optional<std::string>("{\"session\":\"ended\"}"), secure.read());
  EXPECT_FALSE(secure.read());
  EXPECT_EQ(1001, secure.closeCode());
  EXPECT_FALSE(idle.read());
  EXPECT_TRUE(idle.closed());
  EXPECT_EQ(1001, idle.closeCode());
}

// How a socket ended, as its page's script sees it: the frames it got last and the close code
// (1006 when the connection went without a close frame).
struct SocketEnd {
  std::vector<std::string> frames;
  int code = 1006;
};

// Reads until the socket closes, on a thread of its own, as a browser keeps reading.
std::future<SocketEnd> readToTheEnd(SocketClient& client) {
  return std::async(std::launch::async, [&client] {
    SocketEnd end;
    while (auto frame = client.read(10s)) end.frames.push_back(*frame);
    if (client.closed() && client.closeCode() != 0) end.code = client.closeCode();
    return end;
  });
}

TEST(WebSocketEnd, StopTellsEveryOpenSocketItGoesAway) {
  // A stop closed the connections under the sockets, racing the close frame the end of the
  // session had queued: most pages saw 1006. Each open socket now gets 1001 (going away,
  // RFC 6455 7.4.1) after what its session said last; several stops, since it was a race.
  for (int round = 0; round < 8; ++round) {
    WebServer web({});
    ASSERT_TRUE(web.started);
    Page page = load(web.port);
    SocketClient bound(web.port);
    ASSERT_EQ(101, bound.open(web.origin()));
    ASSERT_TRUE(bound.write(page.click()));
    ASSERT_TRUE(has(bound.read(), "clicked 1"));
    SocketClient idle(web.port);  // open, bound to no session
    ASSERT_EQ(101, idle.open(web.origin()));

    auto boundEnd = readToTheEnd(bound);
    auto idleEnd = readToTheEnd(idle);
    web.server.stop();
    const SocketEnd b = boundEnd.get();
    const SocketEnd i = idleEnd.get();
    EXPECT_EQ(std::vector<std::string>{"{\"session\":\"ended\"}"}, b.frames) << "round " << round;
    EXPECT_EQ(1001, b.code) << "round " << round;
    EXPECT_TRUE(i.frames.empty()) << "round " << round;
    EXPECT_EQ(1001, i.code) << "round " << round;
  }
}

// --- limits ----------------------------------------------------------------------------------

TEST(WebSocketLimits, APeerThatStopsReadingLosesItsSocketAndNothingElse) {
  WebServer web({.setup = [](SocketApp& app) {
    app.enableUpdates();
    app.text->setTextFormat(TextFormat::Plain);
  }});
  ASSERT_TRUE(web.started);
  Page stalled = load(web.port);
  Page other = load(web.port);
  SocketClient client(web.port, 64 * 1024);
  ASSERT_EQ(101, client.open(web.origin()));
  ASSERT_TRUE(client.write(stalled.click()));  // binds it
  ASSERT_TRUE(has(client.read(), "clicked 1"));

  // From here the client reads nothing. A poll is answered only once the page has no socket:
  // while it has one, each task's changes go over it as the task ends (the ack says no poll
  // answer was missed).
  auto poll = std::async(std::launch::async, [&web, &stalled] {
    return Client(web.port, 10s)
        .request("POST", "/app?request=poll", "Content-Type: application/x-www-form-urlencoded\r\n",
                 stalled.fields() + "&ack=1000000");
  });
  const auto answered = [&poll](std::chrono::milliseconds wait) {
    return poll.wait_for(wait) == std::future_status::ready;
  };
  const auto change = [&web, &stalled](std::string text) {
    auto done = std::make_shared<std::promise<void>>();
    web.server.post(stalled.sid, [done, text = std::move(text)] {
      static_cast<SocketApp*>(WApplication::instance())->text->setText(text);
      done->set_value();
    });
    return done->get_future().wait_for(3s) == std::future_status::ready;
  };
  // Pushes of 1 MiB until the socket is dropped: its 8 MiB queue fills once the kernel's
  // buffers are full, long before the write time-out (30 s) could close it.
  int pushed = 0;
  for (; pushed < 64 && !answered(0ms); ++pushed)
    ASSERT_TRUE(change(std::string(1 << 20, 'x') + std::to_string(pushed)));
  // The last pushes may have been taken by the socket while it was closing.
  for (int i = 0; i < 50 && !answered(100ms); ++i)
    ASSERT_TRUE(change("after " + std::to_string(i)));
  ASSERT_TRUE(answered(0ms));
  EXPECT_TRUE(has(poll.get(), 200, "[\"text\",\"t\","));

  // The server closed the connection: the client reads what the kernel still held, then the
  // end of the stream (a read that times out would mean it is still open).
  int frames = 0;
  while (client.read(2s)) ++frames;
  EXPECT_TRUE(client.closed());
  EXPECT_LT(frames, pushed);

  // Both sessions go on over HTTP.
  EXPECT_TRUE(has(post(web.port, "event", other.click()), 200, "clicked 1"));
  EXPECT_TRUE(has(post(web.port, "event", stalled.click()), 200, "clicked 2"));
}

}  // namespace
