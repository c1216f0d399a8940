// Timers: firing in their session (lock held, instance() set), repeating and single shot,
// stop and destruction inside their own slot, outliving their session, and timers of no
// session on the toolkit's thread, also those started where an UpdateLock was released
// elsewhere.
#include <Wt/WApplication.h>
#include <Wt/WContainerWidget.h>
#include <Wt/WEnvironment.h>
#include <Wt/WServer.h>
#include <Wt/WText.h>
#include <Wt/WTimer.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "HttpTestSupport.h"
#include "ServerTestClient.h"
#include "WebTestSupport.h"
#include "http/server/ServerAccess.h"

using namespace Wt;
using namespace std::chrono_literals;
using servertest::Client;
using servertest::TempDir;
using webtest::configure;
using webtest::eventually;
using webtest::loopbackArgs;
using webtest::readBoot;

namespace {

// A server on a free loopback port whose application at /app runs setup.
class TimerServer {
 public:
  explicit TimerServer(std::function<void(WApplication&)> setup) {
    const std::string config =
        "<server><application-settings location=\"*\"><session-management><timeout>600"
        "</timeout><tracking>URL</tracking></session-management></application-settings>"
        "</server>";
    configure(server, loopbackArgs(dir_.write("wt_config.xml", config).string()));
    httpd::ServerAccess::limits(server).stopGrace = 2s;
    server.addEntryPoint(
        EntryPointType::Application,
        [setup](const WEnvironment& env) {
          auto app = std::make_unique<WApplication>(env);
          setup(*app);
          return app;
        },
        "/app");
    started = server.start();
  }

  // Loads the page (starting a session); returns the session id.
  std::string load() {
    Client client(server.httpPort());
    const auto reply = client.get("/app");
    return reply ? readBoot(reply->body).sid : std::string();
  }

  TempDir dir_;
  WServer server;
  bool started = false;
};

struct Firings {
  std::atomic<int> count{0};
  std::atomic<bool> inSession{true};  // instance() was the timer's application every time
};

}  // namespace

TEST(WebTimer, FiresInItsSessionRepeatingOrOnceAndStopsInsideItsSlot) {
  struct Case {
    bool singleShot;
    int stopAfter;  // the slot stops the timer at this count (0: never)
    int expected;
  };
  for (const Case c : {Case{false, 3, 3}, Case{true, 0, 1}}) {
    SCOPED_TRACE(c.singleShot ? "single shot" : "repeating");
    Firings firings;
    TimerServer web([&firings, c](WApplication& app) {
      auto* timer = app.root()->addChild(std::make_unique<WTimer>());
      timer->setInterval(10ms);
      timer->setSingleShot(c.singleShot);
      timer->timeout().connect([&firings, timer, &app, c] {
        if (WApplication::instance() != &app) firings.inSession = false;
        if (++firings.count == c.stopAfter) timer->stop();
      });
      timer->start();
      EXPECT_TRUE(timer->isActive());
    });
    ASSERT_TRUE(web.started);
    ASSERT_FALSE(web.load().empty());
    EXPECT_TRUE(eventually([&] { return firings.count.load() == c.expected; }));
    std::this_thread::sleep_for(100ms);  // ten intervals more: nothing may follow
    EXPECT_EQ(c.expected, firings.count.load());
    EXPECT_TRUE(firings.inSession.load());
  }
}

TEST(WebTimer, DestroyedInsideItsOwnSlotFiresNoMore) {
  Firings firings;
  TimerServer web([&firings](WApplication& app) {
    auto* timer = app.root()->addChild(std::make_unique<WTimer>());
    timer->setInterval(5ms);
    timer->timeout().connect([&firings, &app, timer] {
      ++firings.count;
      app.root()->removeChild(timer);  // the removed child is deleted here
    });
    timer->start();
  });
  ASSERT_TRUE(web.started);
  web.load();
  EXPECT_TRUE(eventually([&] { return firings.count.load() == 1; }));
  std::this_thread::sleep_for(60ms);
  EXPECT_EQ(1, firings.count.load());
}

TEST(WebTimer, OutlivesItsSessionInertly) {
  Firings firings;
  std::unique_ptr<WTimer> kept = std::make_unique<WTimer>();
  WTimer* timer = kept.get();
  TimerServer web([&firings, timer](WApplication&) {
    timer->setInterval(5ms);
    timer->timeout().connect([&firings] { ++firings.count; });
    timer->start();
  });
  ASSERT_TRUE(web.started);
  const std::string sid = web.load();
  EXPECT_TRUE(eventually([&] { return firings.count.load() > 0; }));
  web.server.post(sid, [] { WApplication::instance()->quit(); });
  // Once the session has ended, the timer (still active, still alive) fires no more.
  EXPECT_TRUE(eventually([&] {
    const int before = firings.count.load();
    std::this_thread::sleep_for(50ms);
    return firings.count.load() == before;
  }));
  EXPECT_TRUE(timer->isActive());
  web.server.stop();
  kept.reset();  // after its session and its server: nothing to detach from
}

// The page keeps its channel for pushed changes open while a timer of its session runs,
// with no enableUpdates() of the program (a timer's changes once never reached the page),
// and only then.
TEST(WebTimer, ARunningTimerOpensThePagesPushChannelAndAStoppedOneClosesIt) {
  for (const bool running : {true, false}) {
    SCOPED_TRACE(running ? "running" : "stopped before the page");
    std::unique_ptr<WTimer> kept = std::make_unique<WTimer>();
    WTimer* timer = kept.get();
    TimerServer web([timer, running](WApplication& app) {
      EXPECT_FALSE(app.updatesEnabled());
      timer->setInterval(std::chrono::hours(1));
      timer->start();
      if (!running) timer->stop();
    });
    ASSERT_TRUE(web.started);
    Client client(web.server.httpPort());
    const auto reply = client.get("/app");
    ASSERT_TRUE(reply);
    EXPECT_NE(reply->body.find(running ? "\"updates\":true" : "\"updates\":false"),
              std::string::npos);
    web.server.stop();
    kept.reset();
  }
}

TEST(WebTimer, WithoutASessionFiresOnAToolkitThreadAndDestructionStopsIt) {
  Firings firings;
  std::atomic<bool> otherThread{false};
  const auto caller = std::this_thread::get_id();
  auto timer = std::make_unique<WTimer>();
  EXPECT_EQ(0ms, timer->interval());
  EXPECT_FALSE(timer->isActive());
  timer->setInterval(5ms);
  timer->timeout().connect([&] {
    otherThread = std::this_thread::get_id() != caller && !WApplication::instance();
    ++firings.count;
  });
  timer->start();
  timer->start();  // already active: no second arming
  EXPECT_TRUE(eventually([&] { return firings.count.load() >= 3; }));
  EXPECT_TRUE(otherThread.load());

  // Re-armed with a long interval: nothing until it is due; then destroyed.
  timer->setInterval(10s);
  const int seen = firings.count.load();
  std::this_thread::sleep_for(40ms);
  EXPECT_LE(firings.count.load(), seen + 1);  // at most one already under way
  timer.reset();
}

TEST(WebTimer, StartedOnAThreadThatNoLongerHoldsItsSessionIsOfNoSession) {
  // Regression test: an UpdateLock released on another thread leaves its application behind
  // in the taking thread's context, and a timer started there fired in that session, which
  // the thread did not hold, or read the application after the session had ended (a crash).
  for (const bool ended : {false, true}) {
    SCOPED_TRACE(ended ? "session ended" : "session alive");
    std::atomic<WApplication*> app{nullptr};
    TimerServer web([&app](WApplication& a) { app = &a; });
    ASSERT_TRUE(web.started);
    ASSERT_FALSE(web.load().empty());
    Firings firings;
    std::unique_ptr<WTimer> timer;
    std::thread([&] {
      auto lock = std::make_unique<WApplication::UpdateLock>(app.load());
      ASSERT_TRUE(*lock);
      std::thread([&lock] { lock.reset(); }).join();
      if (ended) web.server.stop();
      timer = std::make_unique<WTimer>();
      timer->setInterval(5ms);
      timer->setSingleShot(true);
      timer->timeout().connect([&firings] {
        firings.inSession = WApplication::instance() != nullptr;
        ++firings.count;
      });
      timer->start();
    }).join();
    EXPECT_TRUE(eventually([&] { return firings.count.load() == 1; }));
    EXPECT_FALSE(firings.inSession.load());
    timer.reset();
  }
}
