// Sessions over HTTP, through the real server on 127.0.0.1: the page, events and their
// refusals, server push, posted functions, update locks, deferred rendering, internal paths,
// quitting, time-outs, session-private resources, failures and shutdown; objects of a session
// destroyed on other threads.
#include <Wt/WApplication.h>
#include <Wt/WContainerWidget.h>
#include <Wt/WDialog.h>
#include <Wt/WEnvironment.h>
#include <Wt/WImage.h>
#include <Wt/WLineEdit.h>
#include <Wt/WLink.h>
#include <Wt/WPushButton.h>
#include <Wt/WServer.h>
#include <Wt/WText.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <regex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "HttpTestSupport.h"
#include "ServerTestClient.h"
#include "WebTestSupport.h"
#include "http/server/ServerAccess.h"
#include "web/Hooks.h"
#include "web/SessionObjects.h"

using namespace Wt;
using servertest::Client;
using servertest::Reply;
using servertest::TempDir;
using webtest::between;
using webtest::Boot;
using webtest::configure;
using webtest::eventually;
using webtest::loopbackArgs;
using webtest::postRuntime;
using webtest::readBoot;
using namespace std::chrono_literals;

namespace {

// What the tests see of the applications, from any thread.
struct Probe {
  // Guards every field below: slots, posted functions and destructors write them on server threads
  // while the test thread reads them.
  std::mutex mutex;
  // Notified on every note and on each creation or destruction of an application, so waitFor
  // re-checks its predicate after each change.
  std::condition_variable changed;
  std::vector<std::string> notes;  // what slots, posted functions and destructors saw
  WApplication* app = nullptr;     // the latest application
  int created = 0;
  int destroyed = 0;
  // Starts true and is ANDed in each destructor, so a single destructor that runs without
  // instance() set keeps it false from then on.
  bool destroyedAsInstance = true;  // instance() was the application in every destructor
  std::thread::id destroyedOn;

  void note(std::string text) {
    std::lock_guard<std::mutex> lock(mutex);
    notes.push_back(std::move(text));
    changed.notify_all();
  }
  std::vector<std::string> seen() {
    std::lock_guard<std::mutex> lock(mutex);
    return notes;
  }
  // The predicate runs with mutex held, so it reads fields directly and must not call note() or
  // seen(), which would lock again. Returns false once timeout passes with the predicate still
  // false.
  template <class Pred>
  bool waitFor(Pred pred, std::chrono::milliseconds timeout = 3s) {
    std::unique_lock<std::mutex> lock(mutex);
    return changed.wait_for(lock, timeout, [&] { return pred(*this); });
  }
  // With a timeout of 0 ms this checks the notes once without waiting, as the internal-path test
  // uses it to show that something did not happen.
  bool saw(const std::string& text, std::chrono::milliseconds timeout = 3s) {
    return waitFor(
        [&text](Probe& p) {
          return std::find(p.notes.begin(), p.notes.end(), text) != p.notes.end();
        },
        timeout);
  }
};

class TestApp : public WApplication {
 public:
  // The ids t, b and e are fixed so that tests can find the elements and their signals in the
  // page's HTML.
  TestApp(const WEnvironment& env, Probe& probe) : WApplication(env), probe_(probe) {
    setTitle("korvel test");
    text = root()->addNew<WText>("ready", TextFormat::Plain);
    text->setId("t");
    button = root()->addNew<WPushButton>("go");
    button->setId("b");
    edit = root()->addNew<WLineEdit>();
    edit->setId("e");
    // The slot reads the edit's text when it runs, so a note such as "click 2 two" shows that form
    // values sent with an event were applied before the signal was emitted.
    button->clicked().connect([this] {
      ++clicks;
      text->setText("clicked " + std::to_string(clicks));
      probe_.note("click " + std::to_string(clicks) + " " + edit->text().toUTF8());
    });
    // Registration comes last, after the widgets exist. app is overwritten on each page load, so
    // appOf() always gives the newest session's application.
    std::lock_guard<std::mutex> lock(probe.mutex);
    probe.app = this;
    ++probe.created;
    probe.changed.notify_all();
  }

  // Records, under the probe's lock, the count, whether instance() is this application and the
  // destroying thread, for tests checking where sessions end.
  ~TestApp() override {
    std::lock_guard<std::mutex> lock(probe_.mutex);
    ++probe_.destroyed;
    probe_.destroyedAsInstance = probe_.destroyedAsInstance && WApplication::instance() == this;
    probe_.destroyedOn = std::this_thread::get_id();
    probe_.changed.notify_all();
  }

  WText* text;
  WPushButton* button;
  WLineEdit* edit;
  int clicks = 0;

 private:
  Probe& probe_;
};

// Designated initializers must follow declaration order, so a test may write {.pushTimeout = 1,
// .setup = ...} but not the reverse.
struct Options {
  int sessionTimeout = 600;
  int pushTimeout = 5;
  bool cookies = false;
  int maxSessions = 0;                          // 0 for the default
  int bootstrapTimeout = 0;                     // seconds; 0 for the default
  std::chrono::milliseconds earlyEventWait{0};  // 0 for the default
  std::function<void(TestApp&)> setup{};
  std::function<void(WServer&)> mount{};
};

// A server on a free loopback port with an application entry point at /app.
class WebServer {
 public:
  // Builds the configuration text. max-sessions and bootstrap-timeout are left out entirely when
  // their option is 0, so the server's defaults apply. Cookies choose Auto tracking, otherwise URL
  // tracking.
  WebServer(Probe& probe, Options options) {
    const std::string config =
        "<server><application-settings location=\"*\"><session-management><timeout>" +
        std::to_string(options.sessionTimeout) + "</timeout><server-push-timeout>" +
        std::to_string(options.pushTimeout) + "</server-push-timeout><tracking>" +
        (options.cookies ? "Auto" : "URL") + "</tracking>" +
        (options.maxSessions
             ? "<max-sessions>" + std::to_string(options.maxSessions) + "</max-sessions>"
             : "") +
        (options.bootstrapTimeout
             ? "<bootstrap-timeout>" + std::to_string(options.bootstrapTimeout) +
                   "</bootstrap-timeout>"
             : "") +
        "</session-management></application-settings></server>";
    configure(server, loopbackArgs(dir_.write("wt_config.xml", config).string()));
    // Sets the grace that stop() works within to 2 s, for the tests that stop the server.
    httpd::ServerAccess::limits(server).stopGrace = 2s;
    if (options.earlyEventWait.count())
      httpd::ServerAccess::limits(server).earlyEventWait = options.earlyEventWait;
    // Copied out of options because the factory outlives this constructor's parameter: it runs on
    // each later page load.
    auto setup = options.setup;
    server.addEntryPoint(
        EntryPointType::Application,
        [&probe, setup](const WEnvironment& env) {
          auto app = std::make_unique<TestApp>(env, probe);
          if (setup) setup(*app);
          return app;
        },
        "/app");
    // Runs before start() so that extra entry points are in place when the server begins
    // listening.
    if (options.mount) options.mount(server);
    // started is false if the server failed to start; every test asserts it before using port. The
    // port is read after start().
    started = server.start();
    port = server.httpPort();
  }

  TempDir dir_;
  WServer server;
  bool started = false;
  int port = 0;
};

// Turns HTML-escaped ampersands in attribute URLs back into query separators, for example
// "x?a=1&amp;b=2" becomes "x?a=1&b=2", so the URL can be requested as is.
std::string unescape(std::string text) {
  for (std::size_t at; (at = text.find("&amp;")) != std::string::npos;) text.replace(at, 5, "&");
  return text;
}

// A page as loaded, with what its script would send.
struct Page {
  int status = 0;
  std::string html;
  std::string sid;
  std::string tok;
  std::string cookie;  // Set-Cookie
  // The last sequence number sent. event() pre-increments it, so a fresh Page's first event
  // carries seq=1.
  std::uint64_t seq = 0;

  // The two fields every runtime request carries to name and authorise the session.
  std::string fields() const { return "sid=" + sid + "&tok=" + tok; }
  // Each call uses the next number. For example, after two events, event("&f.e=x") gives
  // "sid=...&tok=...&seq=3&f.e=x".
  std::string event(const std::string& rest) {
    return fields() + "&seq=" + std::to_string(++seq) + rest;
  }

  // The signal id the page lists for element id and event name.
  std::string signal(const std::string& id, const std::string& event) const {
    // Finds the start tag with this id and captures its data-wt-ev attribute, which must follow
    // the id in the same tag. id and event go into the patterns unescaped, so they must be plain
    // names.
    const std::regex tag("<[a-z]+ id=\"" + id + "\"[^>]*data-wt-ev=\"([^\"]*)\"");
    std::smatch m;
    if (!std::regex_search(html, m, tag)) return {};
    // The attribute holds space-separated "event:number" entries. For data-wt-ev="click:7
    // enter:9", event "enter" gives "9"; a missing tag or entry gives "".
    const std::regex entry("(?:^| )" + event + ":([0-9]+)");
    const std::string listeners = m[1];
    std::smatch e;
    return std::regex_search(listeners, e, entry) ? std::string(e[1]) : std::string();
  }
};

// One GET on a fresh connection. With no reply, the Page keeps status 0 and empty fields, which
// the tests' status assertions then catch.
Page load(int port, const std::string& target = "/app", const std::string& headers = "") {
  Page page;
  Client client(port);
  const auto reply = client.get(target, headers);
  if (!reply) return page;
  page.status = reply->status;
  page.html = reply->body;
  page.cookie = reply->header("Set-Cookie");
  const Boot boot = readBoot(page.html);
  page.sid = boot.sid;
  page.tok = boot.tok;
  return page;
}

std::optional<Reply> post(int port, const std::string& kind, const std::string& body,
                          const std::string& headers = "", std::chrono::milliseconds timeout = 3s) {
  return postRuntime(port, kind, body, headers, timeout);
}

// The whole request as raw text, so a test can send it on a connection and read the answer later,
// holding one event open while others are posted.
std::string rawPost(const std::string& kind, const std::string& body) {
  return "POST /app?request=" + kind +
         " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/x-www-form-urlencoded\r\n"
         "Content-Length: " +
         std::to_string(body.size()) + "\r\n\r\n" + body;
}

// False when there was no reply, so a lost reply fails the expectation instead of dereferencing an
// empty optional.
bool contains(const std::optional<Reply>& reply, const std::string& text) {
  return reply && reply->body.find(text) != std::string::npos;
}

// The value of the browser cookie in a Set-Cookie header ("" when it is another).
std::string browserSecretIn(const std::string& setCookie) {
  return between(setCookie, "wtbrowser=", ";");
}

// The lock covers only the read of the pointer. The result is dereferenced, so this may be called
// only after a page load has created an application.
TestApp& appOf(Probe& probe) {
  std::lock_guard<std::mutex> lock(probe.mutex);
  return *static_cast<TestApp*>(probe.app);
}

// What the process writes to standard error (the toolkit's log) while it lives, readable
// meanwhile; standard error is as it was afterwards.
class LogCapture {
 public:
  // stderr's buffer is flushed before fd 2 is redirected, so earlier output goes to the original
  // target; a duplicate of the original fd is kept to restore it.
  LogCapture() : file_(std::tmpfile()), saved_(::dup(STDERR_FILENO)) {
    std::fflush(stderr);
    ::dup2(::fileno(file_), STDERR_FILENO);
  }
  // Flushes again so everything written during the capture reaches the file before fd 2 is pointed
  // back.
  ~LogCapture() {
    std::fflush(stderr);
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
    std::fclose(file_);
  }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  // pread from offset 0 leaves the shared file position alone, so writes arriving through fd 2
  // keep appending while the text is read in 4096-byte chunks until pread returns 0 or fails.
  std::string text() const {
    std::string text;
    char buffer[4096];
    for (off_t at = 0;;) {
      const ssize_t n = ::pread(::fileno(file_), buffer, sizeof buffer, at);
      if (n <= 0) return text;
      text.append(buffer, static_cast<std::size_t>(n));
      at += n;
    }
  }

 private:
  std::FILE* file_;
  int saved_;
};

// --- the page --------------------------------------------------------------------------------

TEST(WebPage, HoldsTheTreeAndKeepsTheSessionIdOutOfUrls) {
  Probe probe;
  WebServer web(probe, {});
  ASSERT_TRUE(web.started);

  // The User-Agent ends in byte 0xFF, which is not valid UTF-8, and the target carries a path
  // after /app; the environment checks below see both.
  const Page page = load(web.port, "/app/some/where", "User-Agent: tester\xff\r\n");
  ASSERT_EQ(200, page.status);
  // The session id and the token are each 32 characters and differ from each other.
  EXPECT_EQ(32u, page.sid.size());
  EXPECT_EQ(32u, page.tok.size());
  EXPECT_NE(page.sid, page.tok);
  EXPECT_NE(std::string::npos, page.html.find("<!DOCTYPE html>"));
  EXPECT_NE(std::string::npos, page.html.find("<title>korvel test</title>"));
  EXPECT_NE(std::string::npos, page.html.find("<span id=\"t\" data-wt>ready</span>")) << page.html;
  EXPECT_FALSE(page.signal("b", "click").empty()) << page.html;
  EXPECT_TRUE(page.cookie.empty());  // URL tracking: no cookie

  // The id is in the boot object only, never in an attribute (a URL) of the page.
  std::size_t count = 0;
  // Counts every occurrence of the session id in the page, overlapping ones included; exactly one
  // means it appears only in the boot object.
  for (std::size_t at = page.html.find(page.sid); at != std::string::npos;
       at = page.html.find(page.sid, at + 1))
    ++count;
  EXPECT_EQ(1u, count);
  // Every src and href value is checked, so the id cannot leak through a URL the browser might
  // send on or log.
  const std::regex urls("(?:src|href)=\"([^\"]*)\"");
  for (std::sregex_iterator it(page.html.begin(), page.html.end(), urls), end; it != end; ++it)
    EXPECT_EQ(std::string::npos, (*it)[1].str().find(page.sid)) << (*it)[1].str();

  {
    const WEnvironment& env = appOf(probe).environment();
    EXPECT_EQ("/some/where", env.internalPath());
    EXPECT_EQ("/some/where", appOf(probe).internalPath());
    // The invalid byte is replaced by U+FFFD, whose UTF-8 form is EF BF BD.
    EXPECT_EQ("tester\xEF\xBF\xBD", env.userAgent());  // repaired
    EXPECT_EQ("127.0.0.1", env.hostName());
    EXPECT_EQ("/app", env.deploymentPath());
    EXPECT_EQ(page.sid, appOf(probe).sessionId());
  }

  // The runtime, at the URL the page names, cached for long.
  const std::string script = unescape(between(page.html, "<script defer src=\"", "\""));
  Client client(web.port);
  const auto js = client.get(script);
  ASSERT_TRUE(js);
  EXPECT_EQ(200, js->status);
  EXPECT_NE(std::string::npos, js->header("Content-Type").find("javascript"));
  EXPECT_NE(std::string::npos, js->header("Cache-Control").find("immutable"));
  EXPECT_NE(std::string::npos, js->body.find("'use strict'"));

  // What is not a page load starts no session.
  const struct {
    const char* method;
    const char* target;
    const char* headers;
    int status;
  } others[] = {
      {"GET", "/app/favicon.ico", "Sec-Fetch-Dest: image\r\n", 404},
      {"GET", "/app/style.css", "Accept: text/css,*/*;q=0.1\r\n", 404},
      {"HEAD", "/app", "", 200},
      {"POST", "/app", "", 405},
      {"GET", "/app?request=nothing", "", 404},
  };
  for (const auto& c : others) {
    Client other(web.port);
    const auto reply = other.request(c.method, c.target, c.headers);
    ASSERT_TRUE(reply) << c.target;
    EXPECT_EQ(c.status, reply->status) << c.method << " " << c.target;
  }
  std::lock_guard<std::mutex> lock(probe.mutex);
  EXPECT_EQ(1, probe.created);
}

// Two loads of the same URL must give two sessions with distinct ids and tokens, and two
// applications.
TEST(WebPage, ReloadMakesANewSession) {
  Probe probe;
  WebServer web(probe, {});
  ASSERT_TRUE(web.started);
  const Page first = load(web.port);
  const Page second = load(web.port);
  EXPECT_NE(first.sid, second.sid);
  EXPECT_NE(first.tok, second.tok);
  std::lock_guard<std::mutex> lock(probe.mutex);
  EXPECT_EQ(2, probe.created);
}

// --- events ----------------------------------------------------------------------------------

TEST(WebEvents, RefusedRequestsTouchNoSession) {
  Probe probe;
  WebServer web(probe, {});
  ASSERT_TRUE(web.started);
  Page page = load(web.port);
  const std::string sig = page.signal("b", "click");
  // Every refused body uses seq=1. The final real event via page.event() also sends seq=1, so it
  // can only succeed if none of the refusals consumed that number.
  const std::string click = "&seq=1&sig=" + sig + "&el=b&type=click";
  // Has the id's length, so the unknown-session and wrong-token cases differ from the real ones
  // only in their value, not their form.
  const std::string otherId(32, 'a');

  const struct {
    const char* row;
    std::string kind;
    std::string body;
    int status;
    const char* says;
  } cases[] = {
      {"unknown session", "event", "sid=" + otherId + "&tok=" + page.tok + click, 404,
       "\"session\":\"ended\""},
      {"wrong token", "event", "sid=" + page.sid + "&tok=" + otherId + click, 403, "forbidden"},
      {"no token", "event", "sid=" + page.sid + click, 400, "error"},
      {"malformed", "event", page.fields() + click + "&sig=1", 400, "repeated"},
      {"unknown field", "event", page.fields() + click + "&zz=1", 400, "unexpected"},
      // The server refuses it before the web layer sees it.
      {"too large", "event", page.fields() + click + "&f.e=" + std::string(200 * 1024, 'x'), 413,
       ""},
      {"poll of unknown session", "poll", "sid=" + otherId + "&tok=" + page.tok + "&ack=0", 404,
       "ended"},
      {"keep-alive, wrong token", "keepalive", "sid=" + page.sid + "&tok=" + otherId, 403,
       "forbidden"},
  };
  for (const auto& c : cases) {
    const auto reply = post(web.port, c.kind, c.body);
    ASSERT_TRUE(reply) << c.row;
    EXPECT_EQ(c.status, reply->status) << c.row;
    EXPECT_TRUE(contains(reply, c.says)) << c.row << ": " << reply->body;
  }
  {
    Client client(web.port);
    const auto reply = client.get("/app?request=event");
    ASSERT_TRUE(reply);
    EXPECT_EQ(405, reply->status);
  }
  // No refusal reached a slot: the probe has no notes.
  EXPECT_TRUE(probe.seen().empty());

  // The session still takes its first event.
  const auto reply = post(web.port, "event", page.event("&sig=" + sig + "&el=b&type=click"));
  EXPECT_TRUE(contains(reply, "[\"text\",\"t\",\"clicked 1\"]")) << (reply ? reply->body : "");
}

TEST(WebEvents, ClickEmitsTheSignalWithFormValuesAndAnswersTheChanges) {
  Probe probe;
  WebServer web(probe, {});
  ASSERT_TRUE(web.started);
  Page page = load(web.port);
  const std::string sig = page.signal("b", "click");

  // Form values come first, repaired: the slot reads them.
  auto reply = post(web.port, "event",
                    page.event("&sig=" + sig + "&el=b&type=click&cx=5&cy=6&btn=0&mod=3&f.e=%FFok"));
  ASSERT_TRUE(reply);
  EXPECT_EQ(200, reply->status);
  EXPECT_TRUE(contains(reply, "\"n\":1"));
  EXPECT_TRUE(contains(reply, "\"seq\":1"));
  EXPECT_TRUE(contains(reply, "[\"text\",\"t\",\"clicked 1\"]")) << reply->body;
  // The edit's value came from the page, so the answer sends no value back for it.
  EXPECT_FALSE(contains(reply, "\"value\""));  // the page has the value it sent
  EXPECT_TRUE(probe.saw("click 1 \xEF\xBF\xBDok"));

  reply = post(web.port, "event", page.event("&sig=" + sig + "&el=b&type=click"));
  EXPECT_TRUE(contains(reply, "[\"text\",\"t\",\"clicked 2\"]"));
  EXPECT_TRUE(contains(reply, "\"n\":2"));

  // Form values alone, and a form value for a widget that is not there.
  reply = post(web.port, "event", page.event("&f.e=again&f.nothing=x"));
  EXPECT_EQ(200, reply->status);
  EXPECT_EQ("again", appOf(probe).edit->text().toUTF8());
}

TEST(WebEvents, EventsAreTakenInSequenceOrder) {
  Probe probe;
  WebServer web(probe, {});
  ASSERT_TRUE(web.started);
  Page page = load(web.port);
  const std::string click = "&sig=" + page.signal("b", "click") + "&el=b&type=click";

  // Event 2 arrives first and waits for event 1.
  Client second(web.port);
  ASSERT_TRUE(second.send(rawPost("event", page.fields() + "&seq=2" + click + "&f.e=two")));
  std::this_thread::sleep_for(100ms);
  EXPECT_TRUE(probe.seen().empty());
  // Only after seq 1 arrives are both answered. The note order, one before two, shows that seq 2
  // was held.
  const auto first = post(web.port, "event", page.fields() + "&seq=1" + click + "&f.e=one");
  ASSERT_TRUE(first);
  const auto late = second.read();
  ASSERT_TRUE(late);
  EXPECT_TRUE(contains(first, "clicked 1"));
  EXPECT_TRUE(contains(late, "clicked 2"));
  EXPECT_EQ((std::vector<std::string>{"click 1 one", "click 2 two"}), probe.seen());

  // A retry of the last event gets the same answer and emits nothing.
  const auto retry = post(web.port, "event", page.fields() + "&seq=2" + click);
  ASSERT_TRUE(retry);
  EXPECT_EQ(late->body, retry->body);
  // An older one is refused.
  const auto stale = post(web.port, "event", page.fields() + "&seq=1" + click);
  ASSERT_TRUE(stale);
  EXPECT_EQ(409, stale->status);
  EXPECT_EQ(2u, probe.seen().size());
}

// An event ahead of a missing one was held for as long as the session lived: after a while the
// missing ones are given up, the early one is answered, and the events after it go on.
TEST(WebEvents, AnEarlyEventWaitsForItsPredecessorsOnlySoLong) {
  Probe probe;
  WebServer web(probe, {.earlyEventWait = 300ms});
  ASSERT_TRUE(web.started);
  Page page = load(web.port);
  const std::string click = "&sig=" + page.signal("b", "click") + "&el=b&type=click";
  // Event 1 is answered at once; this session's hold for a missing event is 300 ms.
  EXPECT_TRUE(contains(post(web.port, "event", page.fields() + "&seq=1" + click), "clicked 1"));

  // 2 never comes; 3 waits for it, then is taken with its form value.
  Client early(web.port);
  // Seq 2 is skipped. After 100 ms seq 3 is still unanswered with one note. Once the wait runs out
  // it is taken: the app's third click gives "clicked 2" because the counter counts emitted
  // clicks, not sequence numbers.
  ASSERT_TRUE(early.send(rawPost("event", page.fields() + "&seq=3" + click + "&f.e=three")));
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(1u, probe.seen().size());
  const auto answered = early.read();
  ASSERT_TRUE(answered);
  EXPECT_EQ(200, answered->status);
  EXPECT_TRUE(contains(answered, "\"seq\":3")) << answered->body;
  EXPECT_TRUE(contains(answered, "clicked 2")) << answered->body;

  const struct {
    const char* row;
    int seq;
    int status;
    const char* says;
  } after[] = {
      {"the one after it", 4, 200, "clicked 3"},
      {"the skipped one, late", 2, 409, "stale"},
      {"the next", 5, 200, "clicked 4"},
  };
  // Rows without f.e leave the edit at "three", so every later note ends in "three". The late seq
  // 2 is refused with 409 and adds no note.
  for (const auto& c : after) {
    const auto reply =
        post(web.port, "event", page.fields() + "&seq=" + std::to_string(c.seq) + click);
    ASSERT_TRUE(reply) << c.row;
    EXPECT_EQ(c.status, reply->status) << c.row;
    EXPECT_TRUE(contains(reply, c.says)) << c.row << ": " << reply->body;
  }
  EXPECT_EQ(
      (std::vector<std::string>{"click 1 ", "click 2 three", "click 3 three", "click 4 three"}),
      probe.seen());
}

TEST(WebEvents, HiddenOrDisabledWidgetsGetNoEvents) {
  Probe probe;
  // The button is disabled at creation, so its click signal is still listed but the event reaches
  // no slot; the request is still answered 200.
  WebServer web(probe, {.setup = [](TestApp& app) { app.button->disable(); }});
  ASSERT_TRUE(web.started);
  Page page = load(web.port);
  const auto reply =
      post(web.port, "event", page.event("&sig=" + page.signal("b", "click") + "&el=b&type=click"));
  ASSERT_TRUE(reply);
  EXPECT_EQ(200, reply->status);
  EXPECT_TRUE(probe.seen().empty());
}

TEST(WebEvents, ThrowingSlotLeavesTheSessionWorking) {
  Probe probe;
  WebServer web(probe, {.setup = [](TestApp& app) {
                  // This slot is connected after the constructor's, so on the first click the text
                  // is already "clicked 1" when it throws, and the answer still carries that
                  // change.
                  app.button->clicked().connect([&app] {
                    if (app.clicks == 1) throw std::runtime_error("a slot failed");
                  });
                }});
  ASSERT_TRUE(web.started);
  Page page = load(web.port);
  const std::string click = "&sig=" + page.signal("b", "click") + "&el=b&type=click";
  auto reply = post(web.port, "event", page.event(click));
  ASSERT_TRUE(reply);
  EXPECT_EQ(200, reply->status);
  EXPECT_TRUE(contains(reply, "clicked 1"));
  reply = post(web.port, "event", page.event(click));
  EXPECT_TRUE(contains(reply, "clicked 2"));
}

// --- internal paths --------------------------------------------------------------------------

TEST(WebInternalPaths, NavigationEmitsAndProgramChangesMoveTheUrl) {
  Probe probe;
  // The path is noted on internalPathChanged(). The button sets a path without emitting; Enter
  // sets one with emitting; Escape redirects away.
  WebServer web(probe, {.setup = [&probe](TestApp& app) {
                  app.internalPathChanged().connect(
                      [&probe](const std::string& path) { probe.note("path " + path); });
                  app.button->clicked().connect([&app] { app.setInternalPath("/bar"); });
                  app.edit->enterPressed().connect([&app] { app.setInternalPath("/qux", true); });
                  app.edit->escapePressed().connect(
                      [&app] { app.redirect("https://example.org/elsewhere"); });
                }});
  ASSERT_TRUE(web.started);
  Page page = load(web.port, "/app/foo");
  // The page loaded at /app/foo tells its script the internal path /foo in the boot object.
  EXPECT_NE(std::string::npos, page.html.find("\"path\":\"/foo\""));

  // A path sent by the page is decoded ("/baz%20x" becomes "/baz x"), emitted, and not echoed
  // back, since the page is already there.
  auto reply = post(web.port, "event", page.event("&path=/baz%20x"));
  EXPECT_EQ(200, reply->status);
  EXPECT_TRUE(probe.saw("path /baz x"));
  EXPECT_EQ("/baz x", appOf(probe).internalPath());
  EXPECT_FALSE(contains(reply, "\"ipath\""));  // the page is there already

  reply =
      post(web.port, "event", page.event("&sig=" + page.signal("b", "click") + "&el=b&type=click"));
  // setInternalPath from a slot sends both the internal path and the full URL under the deployment
  // path, /app/bar.
  EXPECT_TRUE(contains(reply, "\"ipath\":\"/bar\",\"url\":\"/app/bar\"")) << reply->body;
  EXPECT_FALSE(probe.saw("path /bar", 0ms));  // setInternalPath(p) only moves the URL

  // kc=13 with the enter signal triggers enterPressed; the true argument makes setInternalPath
  // emit as well.
  reply = post(web.port, "event",
               page.event("&sig=" + page.signal("e", "enter") + "&el=e&type=keydown&kc=13"));
  EXPECT_TRUE(contains(reply, "\"ipath\":\"/qux\""));
  EXPECT_TRUE(probe.saw("path /qux"));

  // kc=27 triggers escapePressed; the redirect target goes back in the answer.
  reply = post(web.port, "event",
               page.event("&sig=" + page.signal("e", "escape") + "&el=e&type=keydown&kc=27"));
  EXPECT_TRUE(contains(reply, "\"redirect\":\"https://example.org/elsewhere\""));
}

// --- server push -----------------------------------------------------------------------------

TEST(WebPush, LongPollIsAnsweredByUpdateLockPostAndTimeOut) {
  Probe probe;
  // A push time-out of 1 s lets the empty-answer case below finish quickly; enableUpdates() makes
  // the page start polling, shown by "updates":true.
  WebServer web(probe, {.pushTimeout = 1, .setup = [](TestApp& app) { app.enableUpdates(); }});
  ASSERT_TRUE(web.started);
  Page page = load(web.port);
  EXPECT_NE(std::string::npos, page.html.find("\"updates\":true"));
  // ack is the number of the last answer the page took. The 5 s client time-out is longer than the
  // 1 s push time-out, so an empty answer arrives before the client gives up.
  const auto pollNow = [&](std::uint64_t ack) {
    return std::async(std::launch::async, [&web, &page, ack] {
      return post(web.port, "poll", page.fields() + "&ack=" + std::to_string(ack), "", 5s);
    });
  };

  // An update lock taken on this thread: released, its changes are pushed.
  auto poll = pollNow(0);
  // The poll must still be pending after 100 ms: there is nothing to push yet.
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(std::future_status::timeout, poll.wait_for(0ms));
  {
    // The update lock sets instance() on this thread for its scope; releasing it at the brace
    // pushes the change to the waiting poll.
    WApplication::UpdateLock lock(&appOf(probe));
    ASSERT_TRUE(lock);
    EXPECT_EQ(&appOf(probe), WApplication::instance());
    appOf(probe).text->setText("pushed");
  }
  EXPECT_EQ(nullptr, WApplication::instance());
  auto reply = poll.get();
  EXPECT_TRUE(contains(reply, "[\"text\",\"t\",\"pushed\"]")) << (reply ? reply->body : "");
  EXPECT_TRUE(contains(reply, "\"n\":1"));

  // A posted function, on a worker thread, with instance() set.
  poll = pollNow(1);
  const auto caller = std::this_thread::get_id();
  // The text changes only if instance() is set and this is not the test's thread; otherwise the
  // poll gets no "posted" change.
  web.server.post(page.sid, [&probe, caller] {
    auto* app = static_cast<TestApp*>(WApplication::instance());
    if (app && std::this_thread::get_id() != caller) app->text->setText("posted");
  });
  reply = poll.get();
  EXPECT_TRUE(contains(reply, "[\"text\",\"t\",\"posted\"]")) << (reply ? reply->body : "");

  // triggerUpdate() from a posted function that changed nothing the tree shows.
  poll = pollNow(2);
  // Only the title changes, which is not part of the widget tree, so triggerUpdate() is what makes
  // this poll answer.
  web.server.post(page.sid, [] {
    WApplication::instance()->setTitle("new title");
    WApplication::instance()->triggerUpdate();
  });
  reply = poll.get();
  EXPECT_TRUE(contains(reply, "\"title\":\"new title\""));

  // Nothing to push: an empty answer after the push time-out.
  const auto start = std::chrono::steady_clock::now();
  reply = pollNow(3).get();
  ASSERT_TRUE(reply);
  EXPECT_EQ(200, reply->status);
  EXPECT_EQ("{}", reply->body);
  EXPECT_GE(std::chrono::steady_clock::now() - start, 900ms);

  // A poll whose answer got lost (ack behind it) gets that answer again.
  reply = post(web.port, "poll", page.fields() + "&ack=2");
  EXPECT_TRUE(contains(reply, "\"title\":\"new title\""));

  // postAll reaches every session.
  Page other = load(web.port);
  std::atomic<int> runs{0};
  web.server.postAll([&runs] {
    if (WApplication::instance()) ++runs;
  });
  EXPECT_TRUE(eventually([&runs] { return runs.load() == 2; }));
}

// --- posted functions and update locks -------------------------------------------------------

TEST(WebPost, UnknownSessionRunsTheFallbackOnAWorker) {
  Probe probe;
  WebServer web(probe, {});
  ASSERT_TRUE(web.started);
  std::promise<std::thread::id> fallbackThread;
  std::atomic<bool> ran{false};
  // The id has the right length but names no session: the fallback runs on a server thread and the
  // function itself never does.
  web.server.post(
      std::string(32, 'f'), [&ran] { ran = true; },
      [&fallbackThread] { fallbackThread.set_value(std::this_thread::get_id()); });
  auto future = fallbackThread.get_future();
  ASSERT_EQ(std::future_status::ready, future.wait_for(2s));
  EXPECT_NE(std::this_thread::get_id(), future.get());
  EXPECT_FALSE(ran);
}

TEST(WebUpdateLock, TakenOnOneThreadReleasedOnAnother) {
  Probe probe;
  WebServer web(probe, {});
  ASSERT_TRUE(web.started);
  Page page = load(web.port);
  TestApp& app = appOf(probe);

  // Held through a unique_ptr so that another thread can release it below.
  auto lock = std::make_unique<WApplication::UpdateLock>(&app);
  ASSERT_TRUE(*lock);
  EXPECT_EQ(&app, WApplication::instance());
  {
    // A second lock on the holding thread succeeds at once, and its release leaves the outer lock
    // and instance() in place.
    WApplication::UpdateLock again(&app);  // the holder takes it again at no cost
    EXPECT_TRUE(again);
  }
  EXPECT_EQ(&app, WApplication::instance());

  // Work for the session waits while the lock is held.
  std::atomic<bool> posted{false};
  // A posted function needs the session, so it must still be waiting 100 ms later while this
  // thread holds the lock.
  web.server.post(page.sid, [&posted] { posted = true; });
  std::this_thread::sleep_for(100ms);
  EXPECT_FALSE(posted);

  // Released on another thread: this thread's instance() is cleared as well, and the queued posted
  // function then runs.
  std::thread([&lock] { lock.reset(); }).join();
  EXPECT_EQ(nullptr, WApplication::instance());  // this thread no longer holds it
  EXPECT_TRUE(eventually([&posted] { return posted.load(); }));

  std::promise<bool> third;
  // A fresh thread can now take the lock, and instance() there is the application.
  std::thread([&app, &third] {
    WApplication::UpdateLock lock(&app);
    third.set_value(lock && WApplication::instance() == &app);
  }).join();
  EXPECT_TRUE(third.get_future().get());
}

TEST(WebUpdateLock, FailsOnceTheSessionEndsAndTheTimeOutDestroysTheApplication) {
  Probe probe;
  // A 1 s session time-out, slept past by 1.6 s while the update lock is held.
  WebServer web(probe, {.sessionTimeout = 1});
  ASSERT_TRUE(web.started);
  Page page = load(web.port);
  TestApp& app = appOf(probe);

  // Holding the lock keeps the application alive, but the idle session ends meanwhile.
  auto lock = std::make_unique<WApplication::UpdateLock>(&app);
  ASSERT_TRUE(*lock);
  std::this_thread::sleep_for(1600ms);
  // On another thread, a new update lock on the ended session must fail within 1 s rather than
  // wait.
  auto refused =
      std::async(std::launch::async, [&app] { return bool(WApplication::UpdateLock(&app)); });
  ASSERT_EQ(std::future_status::ready, refused.wait_for(1s));
  EXPECT_FALSE(refused.get());
  {
    std::lock_guard<std::mutex> guard(probe.mutex);
    // The application is not destroyed while the lock is still held, even though its session has
    // ended.
    EXPECT_EQ(0, probe.destroyed);
  }
  // Releasing the lock lets the application be destroyed: on a server thread with instance() set
  // to it. Then keepalive finds no session.
  lock.reset();
  EXPECT_TRUE(probe.waitFor([](Probe& p) { return p.destroyed == 1; }));
  std::lock_guard<std::mutex> guard(probe.mutex);
  EXPECT_TRUE(probe.destroyedAsInstance);
  EXPECT_NE(std::this_thread::get_id(), probe.destroyedOn);

  const auto reply = post(web.port, "keepalive", page.fields());
  ASSERT_TRUE(reply);
  EXPECT_EQ(404, reply->status);
}

// A dialog that notes where it was destroyed: holding its session or not, on which thread.
class NotedDialog : public WDialog {
 public:
  NotedDialog(Probe& probe, std::thread::id caller) : probe_(probe), caller_(caller) {}
  ~NotedDialog() override {
    // No session lock means it belongs to no live session. Otherwise it is holding its session
    // only if this thread may access the session and instance() is set.
    const char* where = !sessionLock() ? "in no session"
                        : isAccessibleFromThisThread() && WApplication::instance()
                            ? "holding its session"
                            : "outside its session";
    const char* thread = std::this_thread::get_id() == caller_ ? "on the caller" : "on a worker";
    probe_.note(std::string("destroyed ") + where + " " + thread);
  }

 private:
  Probe& probe_;
  std::thread::id caller_;
};

TEST(WebSessionObjects, AreDestroyedByTheirSessionWhicheverThreadLetsThemGo) {
  enum class From { Elsewhere, Holder, AfterTheEnd };
  struct Case {
    const char* name;
    From from;
    const char* expected;
  } cases[] = {
      {"a thread that does not hold the session, while another does", From::Elsewhere,
       "destroyed holding its session on a worker"},
      {"the thread holding the session's update lock", From::Holder,
       "destroyed holding its session on the caller"},
      {"any thread, once the session has ended", From::AfterTheEnd,
       "destroyed in no session on the caller"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Probe probe;
    std::unique_ptr<WDialog> dialog;
    const auto caller = std::this_thread::get_id();
    // The dialog is made during the page load by the application's factory, but owned by the test,
    // so destroyInItsSession decides how the session is reached when the test lets it go.
    WebServer web(probe, {.setup = [&probe, &dialog, caller](TestApp&) {
                    dialog = std::make_unique<NotedDialog>(probe, caller);
                    dialog->show();
                  }});
    ASSERT_TRUE(web.started);
    Page page = load(web.port);
    TestApp& app = appOf(probe);
    // Read while the dialog still exists, to check the page and the later "remove" change.
    const std::string id = dialog->id();
    ASSERT_NE(std::string::npos, page.html.find("id=\"" + id + "\""));

    switch (c.from) {
      case From::Elsewhere: {
        std::promise<void> locked, release;
        // Another thread holds the update lock until release is set, so the test thread does not
        // hold the session when it lets the dialog go.
        std::thread holder([&app, &locked, &release] {
          WApplication::UpdateLock lock(&app);
          locked.set_value();
          release.get_future().wait();
        });
        locked.get_future().wait();
        // With the session held elsewhere, the destruction must wait: no note after 50 ms. It then
        // runs on a worker holding the session once the holder lets go.
        web::destroyInItsSession(std::move(dialog));
        std::this_thread::sleep_for(50ms);
        EXPECT_TRUE(probe.seen().empty());  // it waits for the session
        release.set_value();
        holder.join();
        break;
      }
      case From::Holder: {
        // This thread holds the session, so the dialog is destroyed right away, inside the call,
        // on the caller.
        WApplication::UpdateLock lock(&app);
        web::destroyInItsSession(std::move(dialog));
        EXPECT_EQ(std::vector<std::string>{c.expected}, probe.seen());  // at once
        break;
      }
      case From::AfterTheEnd:
        // stop() ends the session first, so the dialog is destroyed at once on the caller, outside
        // any session.
        web.server.stop();
        web::destroyInItsSession(std::move(dialog));
        EXPECT_EQ(std::vector<std::string>{c.expected}, probe.seen());
        break;
    }
    EXPECT_TRUE(probe.saw(c.expected)) << (probe.seen().empty() ? "" : probe.seen().front());
    // After stop() there is no server to send an event to.
    if (c.from == From::AfterTheEnd) continue;
    // The page hears that the dialog went with the next answer.
    const auto reply = post(web.port, "event",
                            page.event("&sig=" + page.signal("b", "click") + "&el=b&type=click"));
    EXPECT_TRUE(contains(reply, "[\"remove\",\"" + id + "\"]")) << (reply ? reply->body : "");
  }
}

TEST(WebSession, KeepAliveKeepsAnIdlePageAlive) {
  Probe probe;
  // With a 1 s time-out, five keepalives 300 ms apart keep the session alive for 1.5 s without any
  // event.
  WebServer web(probe, {.sessionTimeout = 1});
  ASSERT_TRUE(web.started);
  Page page = load(web.port);
  for (int i = 0; i < 5; ++i) {
    std::this_thread::sleep_for(300ms);
    // ck=1 reports cookie support from the page's script, which supportsCookies() reflects below.
    const auto reply = post(web.port, "keepalive", page.fields() + "&ck=1");
    ASSERT_TRUE(reply);
    EXPECT_EQ(200, reply->status) << i;
  }
  std::lock_guard<std::mutex> guard(probe.mutex);
  EXPECT_EQ(0, probe.destroyed);
  EXPECT_TRUE(probe.app->environment().supportsCookies());  // the page's script said so
}

// --- deferred rendering ----------------------------------------------------------------------

TEST(WebDefer, ResponseWaitsForResumeRendering) {
  Probe probe;
  WebServer web(probe, {.setup = [](TestApp& app) {
                  // Deferring in the application's constructor holds back the page itself until
                  // resumeRendering().
                  app.deferRendering();  // the page too
                  app.button->clicked().connect([&app] { app.deferRendering(); });
                }});
  ASSERT_TRUE(web.started);

  auto pageLoad = std::async(std::launch::async, [&web] { return load(web.port); });
  // The application exists, but the page load is still unanswered after 200 ms.
  ASSERT_TRUE(probe.waitFor([](Probe& p) { return p.created == 1; }));
  EXPECT_EQ(std::future_status::timeout, pageLoad.wait_for(200ms));
  // Resumed from a thread that holds no session lock; that is enough to release the page.
  std::thread([&probe] { appOf(probe).resumeRendering(); }).join();  // from another thread
  Page page = pageLoad.get();
  ASSERT_EQ(200, page.status);

  const std::string click = "&sig=" + page.signal("b", "click") + "&el=b&type=click";
  // The slot defers again, so the event's answer waits until a posted function resumes rendering.
  auto event =
      std::async(std::launch::async, [&] { return post(web.port, "event", page.event(click)); });
  EXPECT_EQ(std::future_status::timeout, event.wait_for(300ms));
  web.server.post(page.sid, [] { WApplication::instance()->resumeRendering(); });
  const auto reply = event.get();
  EXPECT_TRUE(contains(reply, "clicked 1"));
}

// --- quitting --------------------------------------------------------------------------------

std::atomic<int> endedHookRuns{0};

TEST(WebSession, QuitEndsTheSessionAfterTheAnswer) {
  // Set before the server starts and cleared after the check, so the hook counts only this
  // session's end.
  web::setSessionEndedHook([](const void*) noexcept { ++endedHookRuns; });
  Probe probe;
  WebServer web(probe, {.setup = [](TestApp& app) {
                  app.button->clicked().connect([&app] { app.quit(); });
                }});
  ASSERT_TRUE(web.started);
  Page page = load(web.port);
  const std::string click = "&sig=" + page.signal("b", "click") + "&el=b&type=click";
  auto reply = post(web.port, "event", page.event(click));
  EXPECT_TRUE(contains(reply, "clicked 1"));
  // The answer both applies the click and tells the page the session quit; the application is then
  // destroyed and the hook runs once.
  EXPECT_TRUE(contains(reply, "\"quit\":true"));
  EXPECT_TRUE(probe.waitFor([](Probe& p) { return p.destroyed == 1; }));
  EXPECT_TRUE(eventually([] { return endedHookRuns.load() == 1; }));
  web::setSessionEndedHook(nullptr);
  // The ended session answers events 404 with the exact body {"session":"ended"}, and posted
  // functions go to their fallback.
  reply = post(web.port, "event", page.event(click));
  ASSERT_TRUE(reply);
  EXPECT_EQ(404, reply->status);
  EXPECT_EQ("{\"session\":\"ended\"}", reply->body);
  std::atomic<bool> fellBack{false};
  web.server.post(
      page.sid, [] {}, [&fellBack] { fellBack = true; });
  EXPECT_TRUE(eventually([&fellBack] { return fellBack.load(); }));
}

// --- session-private resources ---------------------------------------------------------------

TEST(WebResources, ServedByTheirKeyToTheirSessionOnly) {
  Probe probe;
  WebServer web(probe, {.setup = [&probe](TestApp& app) {
                  auto plain = std::make_shared<httptest::FunctionResource>(
                      [](const Http::Request&, Http::Response& response) {
                        response.out() << "image bytes";
                      });
                  auto locked = std::make_shared<httptest::FunctionResource>(
                      [&probe](const Http::Request&, Http::Response& response) {
                        response.out() << (WApplication::instance() ? "locked" : "unlocked");
                      });
                  // With this flag the resource is served holding the session's update lock, so
                  // instance() is set in the handler and it writes "locked".
                  locked->setTakesUpdateLock(true);
                  auto* image = app.root()->addNew<WImage>(WLink(plain));
                  image->setId("img");
                  app.root()->addNew<WImage>(WLink(locked))->setId("img2");
                  app.button->clicked().connect([&app, image] { app.root()->removeWidget(image); });
                  (void)probe;
                }});
  ASSERT_TRUE(web.started);
  Page page = load(web.port);
  const std::string src = unescape(between(page.html, "<img id=\"img\" data-wt src=\"", "\""));
  const std::string src2 = unescape(between(page.html, "<img id=\"img2\" data-wt src=\"", "\""));
  // Resource URLs carry a key under request=resource rather than the session id; a second
  // session's same image gets a different key.
  ASSERT_EQ(0u, src.find("/app?request=resource&rk=")) << page.html;
  EXPECT_EQ(std::string::npos, src.find(page.sid));
  Page other = load(web.port);
  EXPECT_NE(src, unescape(between(other.html, "<img id=\"img\" data-wt src=\"", "\"")));

  const auto get = [&web](const std::string& target) {
    Client client(web.port);
    return client.get(target);
  };
  auto reply = get(src);
  ASSERT_TRUE(reply);
  EXPECT_EQ(200, reply->status);
  EXPECT_EQ("image bytes", reply->body);
  EXPECT_EQ("locked", get(src2)->body);
  EXPECT_EQ(404, get("/app?request=resource&rk=" + std::string(32, '0') + "&ver=0")->status);
  // A key of the wrong form answers 404 like an unknown one.
  EXPECT_EQ(404, get("/app?request=resource&rk=nonsense")->status);

  // Once its widget (and so the resource) is gone, the key serves nothing.
  post(web.port, "event", page.event("&sig=" + page.signal("b", "click") + "&el=b&type=click"));
  EXPECT_EQ(404, get(src)->status);
}

// With cookie tracking a session's resources need the browser cookie too, and a second tab's
// page load leaves the first tab's resources served.
TEST(WebResources, WithCookieTrackingNeedTheBrowserCookie) {
  Probe probe;
  WebServer web(probe, {.cookies = true, .setup = [](TestApp& app) {
                          auto resource = std::make_shared<httptest::FunctionResource>(
                              [](const Http::Request&, Http::Response& response) {
                                response.out() << "image bytes";
                              });
                          app.root()->addNew<WImage>(WLink(resource))->setId("img");
                        }});
  ASSERT_TRUE(web.started);
  const Page page = load(web.port);
  const std::string src = unescape(between(page.html, "<img id=\"img\" data-wt src=\"", "\""));
  // The browser secret from the first load, sent back the way a browser would.
  const std::string cookie = "Cookie: wtbrowser=" + browserSecretIn(page.cookie) + "\r\n";
  // A second page load with the same cookie must not stop the first page's resources from being
  // served.
  load(web.port, "/app", cookie);  // another tab
  const struct {
    const char* row;
    std::string headers;
    int status;
  } cases[] = {
      {"no cookie", "", 404},
      {"another browser's", "Cookie: wtbrowser=" + browserSecretIn(load(web.port).cookie) + "\r\n",
       404},
      {"the browser's", cookie, 200},
  };
  for (const auto& c : cases) {
    Client client(web.port);
    const auto reply = client.get(src, c.headers);
    ASSERT_TRUE(reply) << c.row;
    EXPECT_EQ(c.status, reply->status) << c.row;
  }
}

// --- failures --------------------------------------------------------------------------------

TEST(WebFailures, FactoryThatThrowsOrReturnsNothingAnswers500AndTheServerGoesOn) {
  Probe probe;
  WebServer web(probe, {.mount = [](WServer& server) {
                  // Three failing entry points: one throws, one returns nothing, one throws after
                  // making an application.
                  server.addEntryPoint(
                      EntryPointType::Application,
                      [](const WEnvironment&) -> std::unique_ptr<WApplication> {
                        throw std::runtime_error("no application today");
                      },
                      "/throws");
                  server.addEntryPoint(
                      EntryPointType::Application,
                      [](const WEnvironment&) { return std::unique_ptr<WApplication>(); }, "/null");
                  server.addEntryPoint(
                      EntryPointType::Application,
                      [](const WEnvironment& env) {
                        auto app = std::make_unique<WApplication>(env);
                        throw std::runtime_error("made one, then failed");
                        return app;
                      },
                      "/half");
                }});
  ASSERT_TRUE(web.started);
  // /throws is requested again after the others, so each failure leaves the server answering, 500
  // with an HTML body, before the normal page load works.
  for (const char* target : {"/throws", "/null", "/half", "/throws"}) {
    Client client(web.port);
    const auto reply = client.get(target);
    ASSERT_TRUE(reply) << target;
    EXPECT_EQ(500, reply->status) << target;
    EXPECT_NE(std::string::npos, reply->header("Content-Type").find("text/html")) << target;
  }
  Page page = load(web.port);
  ASSERT_EQ(200, page.status);
  const auto reply =
      post(web.port, "event", page.event("&sig=" + page.signal("b", "click") + "&el=b&type=click"));
  EXPECT_TRUE(contains(reply, "clicked 1"));
}

// --- cookies and shutdown --------------------------------------------------------------------

TEST(WebSession, CookieTrackingNeedsTheCookieAndTheToken) {
  Probe probe;
  WebServer web(probe, {.cookies = true});
  ASSERT_TRUE(web.started);
  Page page = load(web.port);
  const std::string secret = browserSecretIn(page.cookie);
  ASSERT_EQ(32u, secret.size()) << page.cookie;
  // The whole header is fixed: the cookie is scoped to the deployment path, hidden from scripts
  // and sent only from the same site.
  EXPECT_EQ("wtbrowser=" + secret + "; Path=/app; HttpOnly; SameSite=Strict", page.cookie);
  EXPECT_EQ(std::string::npos, page.cookie.find(page.sid));  // the id stays out of cookies
  EXPECT_NE(std::string::npos, page.html.find(page.sid));
  EXPECT_EQ(std::string::npos, page.html.find(secret));  // nor is the secret on the page
  const std::string cookie = "Cookie: wtbrowser=" + secret + "\r\n";
  // Keepalives with every mix of cookie and token: only the right secret under wtbrowser plus the
  // right token answer 200.
  const struct {
    const char* row;
    std::string body;
    std::string headers;
    int status;
  } cases[] = {
      {"no cookie", page.fields(), "", 403},
      {"another cookie", page.fields(), "Cookie: wtbrowser=" + std::string(32, '1') + "\r\n", 403},
      {"the session id as the cookie", page.fields(), "Cookie: wtbrowser=" + page.sid + "\r\n",
       403},
      {"the cookie under another name", page.fields(), "Cookie: wtsid=" + secret + "\r\n", 403},
      {"cookie without the token", "sid=" + page.sid + "&tok=" + std::string(32, '2'), cookie, 403},
      {"cookie and token", page.fields(), cookie, 200},
      // One of a shorter path may come first: any of that name will do.
      {"after another of that name", page.fields(),
       "Cookie: a=b; wtbrowser=" + std::string(32, '1') + "; wtbrowser=" + secret + "\r\n", 200},
  };
  for (const auto& c : cases) {
    const auto reply = post(web.port, "keepalive", c.body, c.headers);
    ASSERT_TRUE(reply) << c.row;
    EXPECT_EQ(c.status, reply->status) << c.row;
  }

  // A malformed cookie gets a fresh secret; each browser has its own.
  const Page odd = load(web.port, "/app", "Cookie: wtbrowser=not-hex\r\n");
  EXPECT_EQ(32u, browserSecretIn(odd.cookie).size()) << odd.cookie;
  EXPECT_NE(secret, browserSecretIn(odd.cookie));
  EXPECT_NE(secret, browserSecretIn(load(web.port).cookie));
}

// A page load in a second tab set a new session cookie over the first tab's, whose next
// event was then refused: every tab of one browser must keep its own working session.
TEST(WebSession, TabsOfOneBrowserKeepTheirSessions) {
  Probe probe;
  WebServer web(probe, {.cookies = true});
  ASSERT_TRUE(web.started);
  Page first = load(web.port);
  const std::string secret = browserSecretIn(first.cookie);
  const std::string cookie = "Cookie: wtbrowser=" + secret + "\r\n";
  // The second tab sends the browser's cookie, keeps the same secret, and gets its own session.
  Page second = load(web.port, "/app", cookie);
  EXPECT_EQ(secret, browserSecretIn(second.cookie));  // the browser keeps its secret
  EXPECT_NE(first.sid, second.sid);
  const auto click = [](const Page& tab) {
    return "&sig=" + tab.signal("b", "click") + "&el=b&type=click";
  };
  // Events alternate first, second, first, all with the shared cookie, and each must reach its own
  // session.
  for (Page* tab : {&first, &second, &first}) {
    const auto reply = post(web.port, "event", tab->event(click(*tab)), cookie);
    ASSERT_TRUE(reply);
    EXPECT_EQ(200, reply->status) << reply->body;
    EXPECT_TRUE(contains(reply, "clicked")) << reply->body;
  }
  // Another browser, with a secret of its own, gets neither session.
  const Page stranger = load(web.port);
  const std::string theirs = "Cookie: wtbrowser=" + browserSecretIn(stranger.cookie) + "\r\n";
  // The first tab's valid sid and token are refused with a different browser's cookie, for events
  // and polls alike.
  EXPECT_EQ(403, post(web.port, "event", first.event(click(first)), theirs)->status);
  EXPECT_EQ(403, post(web.port, "poll", first.fields() + "&ack=0", theirs)->status);
}

// Any page load made a session and nothing bounded them: past max-sessions a page load is
// refused with 503 while the sessions there keep working, and a place that frees is taken.
// The sessions here are confirmed (their pages' runtimes sent a request): none gives way.
TEST(WebSession, MaxSessionsRefusesNewPagesOnly) {
  Probe probe;
  WebServer web(probe, {.maxSessions = 2});
  ASSERT_TRUE(web.started);
  Page first = load(web.port);
  Page second = load(web.port);
  ASSERT_EQ(200, first.status);
  ASSERT_EQ(200, second.status);
  // A keepalive from each page confirms both sessions, so neither may give way to a newcomer.
  for (const Page* page : {&first, &second})
    ASSERT_EQ(200, post(web.port, "keepalive", page->fields())->status);

  // The third page load is refused 503 with a Retry-After header, and no application is made:
  // created stays 2.
  Client client(web.port);
  const auto busy = client.get("/app");
  ASSERT_TRUE(busy);
  EXPECT_EQ(503, busy->status);
  EXPECT_NE(std::string::npos, busy->body.find("busy")) << busy->body;
  EXPECT_FALSE(busy->header("Retry-After").empty());
  EXPECT_EQ(2, [&probe] {
    std::lock_guard<std::mutex> lock(probe.mutex);
    return probe.created;
  }());

  const std::string click = "&sig=" + first.signal("b", "click") + "&el=b&type=click";
  // The sessions already there still take events while new pages are refused.
  EXPECT_TRUE(contains(post(web.port, "event", first.event(click)), "clicked 1"));

  // Quitting the second session frees a place; loads are retried until one gets 200, and
  // confirming it fills the places again.
  web.server.post(second.sid, [] { WApplication::instance()->quit(); });
  Page third;
  EXPECT_TRUE(eventually([&web, &third] {
    third = load(web.port);
    return third.status == 200;
  }));
  ASSERT_EQ(200, post(web.port, "keepalive", third.fields())->status);
  EXPECT_EQ(503, load(web.port).status);  // full again
}

// Every page load made a session that held its place for the whole time-out, whether or not
// its page ever ran its script: a flood of page loads took every place, and each new visitor
// got 503 for ten minutes. A session its page has not confirmed goes first when the sessions
// reach max-sessions, oldest first: a visitor after the flood gets a working page, and a
// session confirmed before it goes on.
TEST(WebSession, UnconfirmedSessionsGiveWayAtMaxSessions) {
  Probe probe;
  WebServer web(probe, {.maxSessions = 4});
  ASSERT_TRUE(web.started);
  Page confirmed = load(web.port);
  // Confirmed before the flood, so it keeps its place throughout.
  ASSERT_EQ(200, post(web.port, "keepalive", confirmed.fields())->status);

  constexpr int kFlood = 40;
  std::map<int, int> statuses;
  std::vector<Page> flood;
  // All 40 loads get 200 because each new session pushes out the oldest unconfirmed one instead of
  // being refused.
  for (int i = 0; i < kFlood; ++i) {
    flood.push_back(load(web.port));
    ++statuses[flood.back().status];
  }
  EXPECT_EQ((std::map<int, int>{{200, kFlood}}), statuses);

  // The visitor's event confirms its session. With four places: the confirmed session, the
  // visitor, and the flood's newest two.
  Page visitor = load(web.port);
  ASSERT_EQ(200, visitor.status);
  const auto click = [](Page& page) {
    return page.event("&sig=" + page.signal("b", "click") + "&el=b&type=click");
  };
  EXPECT_TRUE(contains(post(web.port, "event", click(visitor)), "clicked 1"));
  EXPECT_TRUE(contains(post(web.port, "event", click(confirmed)), "clicked 1"));

  // The flood's oldest pages lost their sessions; its newest two still have theirs.
  EXPECT_EQ(404, post(web.port, "keepalive", flood.front().fields())->status);
  EXPECT_EQ(200, post(web.port, "keepalive", flood.back().fields())->status);
  // 42 applications were made in all (1 + 40 + 1); four alive means 38 were destroyed, which may
  // take a while.
  EXPECT_TRUE(probe.waitFor([](Probe& p) { return p.created - p.destroyed == 4; }, 10s));
}

// An unconfirmed session lived for the whole session time-out: it ends after
// bootstrap-timeout, while one its page confirmed lives on.
TEST(WebSession, AnUnconfirmedSessionEndsAfterTheBootstrapTimeOut) {
  Probe probe;
  // A 1 s bootstrap time-out; only the keepalive distinguishes the two sessions.
  WebServer web(probe, {.bootstrapTimeout = 1});
  ASSERT_TRUE(web.started);
  Page confirmed = load(web.port);
  const Page unconfirmed = load(web.port);
  ASSERT_EQ(200, post(web.port, "keepalive", confirmed.fields())->status);
  // Only the unconfirmed session ends; 15 s leaves room for however often the server checks.
  EXPECT_TRUE(probe.waitFor([](Probe& p) { return p.destroyed == 1; }, 15s));
  EXPECT_EQ(404, post(web.port, "keepalive", unconfirmed.fields())->status);
  const std::string click = "&sig=" + confirmed.signal("b", "click") + "&el=b&type=click";
  EXPECT_TRUE(contains(post(web.port, "event", confirmed.event(click)), "clicked 1"));
}

TEST(WebSession, StopEndsEverySessionAndAnswersItsPoll) {
  Probe probe;
  WebServer web(probe, {.setup = [](TestApp& app) { app.enableUpdates(); }});
  ASSERT_TRUE(web.started);
  Page page = load(web.port);
  // A second session without a poll, so stop() must end both.
  load(web.port);
  auto poll = std::async(std::launch::async,
                         [&] { return post(web.port, "poll", page.fields() + "&ack=0", "", 5s); });
  std::this_thread::sleep_for(100ms);
  // stop() returns only after both applications are destroyed with instance() set; the check just
  // after it does not wait.
  web.server.stop();
  {
    std::lock_guard<std::mutex> guard(probe.mutex);
    EXPECT_EQ(2, probe.destroyed);
    EXPECT_TRUE(probe.destroyedAsInstance);
  }
  // The poll pending at stop() is answered 404, not left open.
  const auto reply = poll.get();
  ASSERT_TRUE(reply);
  EXPECT_EQ(404, reply->status);
  bool fellBack = false;
  // fellBack is a plain bool checked right after post(), so after stop() the fallback must run
  // inside the call, on this thread.
  web.server.post(
      page.sid, [] {}, [&fellBack] { fellBack = true; });
  EXPECT_TRUE(fellBack);
}

TEST(WebSession, StopEndsWhatItCanThenWaitsForARunningSlotNamingItsSession) {
  // A running slot cannot be stopped. stop() waited for one without a word, listening all the
  // while (a slot of 30 s made a stop of 30 s). Within its grace it now ends the other
  // sessions and closes the listeners and connections; then it waits for the slot, naming its
  // session in the log (by its number, never its id), and returns once the slot has.
  Probe probe;
  std::promise<void> release;
  // A shared_future so that the slot, copied into the connection, can wait on it.
  std::shared_future<void> released = release.get_future().share();
  WebServer web(probe, {.setup = [&probe, released](TestApp& app) {
                  app.button->clicked().connect([&probe, released] {
                    probe.note("slot runs");
                    released.wait();
                  });
                }});
  ASSERT_TRUE(web.started);
  Page busy = load(web.port);
  Page idle = load(web.port);
  const std::string click = busy.event("&sig=" + busy.signal("b", "click") + "&el=b&type=click");
  // The click runs the slot, which blocks until released; seeing "slot runs" proves the session is
  // busy before stop() begins.
  auto clicked = std::async(std::launch::async, [&] { return post(web.port, "event", click); });
  ASSERT_TRUE(probe.saw("slot runs"));

  // Set up before stop() so the message naming the busy session is captured.
  LogCapture log;
  auto stopped = std::async(std::launch::async, [&web] { web.server.stop(); });
  // Declared after the two futures from std::async, so it is destroyed first: the slot returns
  // before their destructors wait for the event and for stop().
  struct Release {  // whatever fails below, the slot returns before the futures are waited for
    std::promise<void>& promise;
    bool done = false;
    void operator()() {
      if (!std::exchange(done, true)) promise.set_value();
    }
    ~Release() { (*this)(); }
  } letTheSlotReturn{release};

  // The log names the session by a number only; the checks below add that neither session id
  // appears anywhere in it.
  const std::regex waiting(R"(waiting for session [0-9]+, whose running work)");
  EXPECT_TRUE(eventually([&] { return std::regex_search(log.text(), waiting); }, 20s))
      << log.text();
  EXPECT_EQ(std::future_status::timeout, stopped.wait_for(0s)) << "it waits for the slot";
  // While still waiting for the slot, stop() has already closed the listener and ended the idle
  // session.
  EXPECT_FALSE(Client(web.port).connected()) << "nothing listens any more";
  EXPECT_TRUE(probe.waitFor([](Probe& p) { return p.destroyed == 1; }, 20s))
      << "the idle session has ended";
  const std::string text = log.text();
  EXPECT_EQ(std::string::npos, text.find(busy.sid));
  EXPECT_EQ(std::string::npos, text.find(idle.sid));

  // Letting the slot return lets stop() finish, and the busy session is then destroyed as well.
  letTheSlotReturn();
  EXPECT_EQ(std::future_status::ready, stopped.wait_for(20s));
  std::lock_guard<std::mutex> guard(probe.mutex);
  EXPECT_EQ(2, probe.destroyed) << "the busy session ended once its slot returned";
}

}  // namespace
