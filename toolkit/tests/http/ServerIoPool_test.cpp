// The server's worker contexts: where work that leaves a connection runs.
#include <gtest/gtest.h>

#include <atomic>
#include <boost/asio/post.hpp>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "http/server/IoPool.h"

using Wt::httpd::IoPool;
using namespace std::chrono_literals;

namespace {

constexpr auto kBound = 5s;  // a wait that takes longer counts as stuck

// A pool whose workers run until the test ends.
class RunningPool {
 public:
  explicit RunningPool(std::size_t workers,
                       std::chrono::milliseconds stallCheck = IoPool::kStallCheck)
      : pool(workers, stallCheck) {
    pool.start([](const char*) {});
  }
  ~RunningPool() {
    pool.release();
    pool.join();
  }

  IoPool pool;
};

const char* name(IoPool::Overflow overflow) {
  return overflow == IoPool::Overflow::Own ? "Own" : "Queue";
}

}  // namespace

TEST(ServerIoPool, WorkFromAnIdleWorkerStaysOnItsThread) {
  // A lone connection's request runs on the thread that read it, waking no other.
  for (const IoPool::Overflow overflow : {IoPool::Overflow::Own, IoPool::Overflow::Queue}) {
    RunningPool running(4);
    std::promise<std::thread::id> reader, runner;
    boost::asio::post(running.pool.nextContext(), [&] {
      reader.set_value(std::this_thread::get_id());
      running.pool.post([&] { runner.set_value(std::this_thread::get_id()); }, overflow);
    });
    auto ran = runner.get_future();
    ASSERT_EQ(std::future_status::ready, ran.wait_for(kBound)) << name(overflow);
    EXPECT_EQ(reader.get_future().get(), ran.get()) << name(overflow);
  }
}

TEST(ServerIoPool, ATaskAWorkerWaitsForRunsOnAnotherWorker) {
  // Regression: a task posted by a worker that then blocked until it ran (a slot handing a
  // session's lock on, then waiting for that lock again) must not queue behind that worker;
  // it runs on an idle worker, or, when every worker is busy, on the first that is free.
  struct Case {
    const char* name;
    bool othersBusy;  // every other worker is in a task when the task is posted
  } cases[] = {{"an idle worker takes it", false}, {"the first free worker takes it", true}};
  for (const Case& c : cases) {
    // Before the pool: whatever still runs when a check fails finds them there.
    std::promise<void> otherBusy, releaseOther, waiterDone;
    std::promise<std::thread::id> waiterThread, taskThread;
    RunningPool running(2);
    IoPool& pool = running.pool;
    if (c.othersBusy) {
      pool.post(
          [&] {
            otherBusy.set_value();
            releaseOther.get_future().wait();
          },
          IoPool::Overflow::Queue);
      ASSERT_EQ(std::future_status::ready, otherBusy.get_future().wait_for(kBound)) << c.name;
    }
    pool.post(
        [&] {
          waiterThread.set_value(std::this_thread::get_id());
          auto taskDone = std::make_shared<std::promise<void>>();
          auto done = taskDone->get_future();
          pool.post(
              [&taskThread, taskDone] {
                taskThread.set_value(std::this_thread::get_id());
                taskDone->set_value();
              },
              IoPool::Overflow::Queue);
          if (c.othersBusy) releaseOther.set_value();
          EXPECT_EQ(std::future_status::ready, done.wait_for(kBound))
              << c.name << ": the task waited behind the worker waiting for it";
          waiterDone.set_value();
        },
        IoPool::Overflow::Queue);
    auto finished = waiterDone.get_future();
    ASSERT_EQ(std::future_status::ready, finished.wait_for(2 * kBound)) << c.name;
    EXPECT_NE(waiterThread.get_future().get(), taskThread.get_future().get()) << c.name;
  }
}

TEST(ServerIoPool, PostsOntoAContextRunInTheOrderTheyWereMade) {
  // Regression: a worker's own posts onto its context waited apart until its handler returned,
  // behind what another thread posted meanwhile, so a WebSocket's answer (sent by its worker)
  // went out after the "session ended" another worker sent after it.
  RunningPool running(2);
  boost::asio::io_context& context = running.pool.nextContext();
  std::mutex mutex;
  std::vector<std::string> ran;
  std::promise<void> done;
  boost::asio::post(context, [&] {
    boost::asio::post(context, [&] {
      std::lock_guard<std::mutex> lock(mutex);
      ran.push_back("first, by the context's own thread");
    });
    std::thread other([&] {
      boost::asio::post(context, [&] {
        {
          std::lock_guard<std::mutex> lock(mutex);
          ran.push_back("second, by another thread");
        }
        done.set_value();
      });
    });
    other.join();
  });
  ASSERT_EQ(std::future_status::ready, done.get_future().wait_for(kBound));
  std::lock_guard<std::mutex> lock(mutex);
  EXPECT_EQ(
      (std::vector<std::string>{"first, by the context's own thread", "second, by another thread"}),
      ran);
}

TEST(ServerIoPool, AWorkerStuckInWorkLeavesItsContextToAnotherThread) {
  // Regression: a piece of work that blocked (a slot waiting for a database) held back every
  // other handler of its worker's context, the I/O of the connections pinned to it, until it
  // returned. The context's other handlers must run meanwhile, and once the stuck work is
  // done its thread must run nothing more of that context.
  std::promise<void> release, stuckDone;
  std::promise<std::thread::id> stuckThread, otherThread;
  RunningPool running(2);
  IoPool& pool = running.pool;
  boost::asio::io_context& context = pool.nextContext();
  boost::asio::post(context, [&] {
    pool.post(
        [&] {
          stuckThread.set_value(std::this_thread::get_id());
          release.get_future().wait();
          stuckDone.set_value();
        },
        IoPool::Overflow::Own);
  });
  const std::thread::id stuck = stuckThread.get_future().get();
  // A handler of the context's own (a read's completion, say), not work placed by post().
  boost::asio::post(context, [&] { otherThread.set_value(std::this_thread::get_id()); });
  auto other = otherThread.get_future();
  const bool ran = other.wait_for(kBound) == std::future_status::ready;
  release.set_value();
  ASSERT_TRUE(ran) << "the context's handler waited for the stuck work";
  const std::thread::id lent = other.get();
  EXPECT_NE(stuck, lent);
  EXPECT_GE(pool.lendings(), 1u);

  ASSERT_EQ(std::future_status::ready, stuckDone.get_future().wait_for(kBound));
  std::mutex mutex;
  std::vector<std::thread::id> threads;
  std::promise<void> done;
  constexpr int kHandlers = 50;
  for (int i = 0; i < kHandlers; ++i)
    boost::asio::post(context, [&, i] {
      std::lock_guard<std::mutex> lock(mutex);
      threads.push_back(std::this_thread::get_id());
      if (i == kHandlers - 1) done.set_value();
    });
  ASSERT_EQ(std::future_status::ready, done.get_future().wait_for(kBound));
  std::lock_guard<std::mutex> lock(mutex);
  EXPECT_EQ(std::vector<std::thread::id>(kHandlers, lent), threads)
      << "the context ran on another thread than the one it was lent to";
}

TEST(ServerIoPool, WorkThatWaitsForWorkItPostedOnItsOwnBusyContextIsNotStuck) {
  // The one worker is busy in the work itself, so the task it posts waits on its context:
  // the thread lent to that context runs it.
  RunningPool running(1, std::chrono::milliseconds(2));
  IoPool& pool = running.pool;
  std::promise<bool> result;
  boost::asio::post(pool.nextContext(), [&] {
    pool.post(
        [&] {
          auto taskDone = std::make_shared<std::promise<void>>();
          auto done = taskDone->get_future();
          pool.post([taskDone] { taskDone->set_value(); }, IoPool::Overflow::Own);
          result.set_value(done.wait_for(kBound) == std::future_status::ready);
        },
        IoPool::Overflow::Own);
  });
  auto outcome = result.get_future();
  ASSERT_EQ(std::future_status::ready, outcome.wait_for(2 * kBound));
  EXPECT_TRUE(outcome.get()) << "the task waited behind the work waiting for it";
}

namespace {

// Polls until done() holds, for kBound at most.
template <typename F>
bool eventually(F done) {
  const auto deadline = std::chrono::steady_clock::now() + 2 * kBound;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(10ms);
  }
  return true;
}

}  // namespace

TEST(ServerIoPool, ThreadsLentForABurstOfBlockedWorkEndOnceItIsOver) {
  // Regression: every thread made to lend a context stayed parked for good, so one burst of
  // slots that blocked took the process from 8 threads to 139, and it stayed there.
  RunningPool running(2, 2ms);
  IoPool& pool = running.pool;
  const std::size_t idle = pool.threads();
  constexpr int kBlocked = 12;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::atomic<int> started{0}, finished{0};
  for (int i = 0; i < kBlocked; ++i)
    pool.post(
        [&, released] {
          ++started;
          released.wait();
          ++finished;
        },
        IoPool::Overflow::Queue);
  ASSERT_TRUE(eventually([&] { return started == kBlocked; }));
  EXPECT_GE(pool.threads(), idle + kBlocked - 2);
  release.set_value();
  ASSERT_TRUE(eventually([&] { return finished == kBlocked; }));
  EXPECT_TRUE(eventually([&] { return pool.threads() == idle; }))
      << pool.threads() << " threads, " << idle << " before the burst";
  // The pool still lends once its parked threads are gone.
  std::promise<void> again;
  pool.post([&] { again.set_value(); }, IoPool::Overflow::Queue);
  EXPECT_EQ(std::future_status::ready, again.get_future().wait_for(kBound));
}

TEST(ServerIoPool, ApplicationWorkPastItsBoundWaitsAndToolkitWorkDoesNot) {
  // Regression: once the lent threads reached their bound, every context kept its blocked
  // thread: the connections' own I/O and a static file waited for a slot to return, and
  // nothing said why.
  RunningPool running(1, 2ms);
  IoPool& pool = running.pool;
  const std::size_t bound = pool.workBound();
  ASSERT_EQ(1 + IoPool::kMaxLentThreads, bound);
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::atomic<std::size_t> started{0};
  testing::internal::CaptureStderr();
  for (std::size_t i = 0; i < bound + 2; ++i)
    pool.post(
        [&, released] {
          ++started;
          released.wait();
        },
        IoPool::Overflow::Own);
  const bool filled = eventually([&] { return started == bound; });
  std::promise<void> toolkit;
  pool.post([&] { toolkit.set_value(); }, IoPool::Overflow::Own, IoPool::Work::Toolkit);
  std::promise<void> handler;  // a connection's own handler: its context was lent away
  boost::asio::post(pool.nextContext(), [&] { handler.set_value(); });
  const bool toolkitRan = toolkit.get_future().wait_for(kBound) == std::future_status::ready;
  const bool handlerRan = handler.get_future().wait_for(kBound) == std::future_status::ready;
  const std::size_t startedAtBound = started;
  const std::size_t held = pool.heldWork();
  release.set_value();
  const bool allRan = eventually([&] { return started == bound + 2; });
  const std::string log = testing::internal::GetCapturedStderr();
  ASSERT_TRUE(filled) << started << " of " << bound << " started";
  EXPECT_TRUE(toolkitRan) << "the toolkit's work waited for the application's";
  EXPECT_TRUE(handlerRan) << "a context's own handler waited for the application's work";
  EXPECT_EQ(bound, startedAtBound);
  EXPECT_EQ(2u, held);
  EXPECT_TRUE(allRan) << "held work did not run once the bound had room";
  EXPECT_EQ(0u, pool.heldWork());
  EXPECT_TRUE(eventually([&] { return pool.applicationWork() == 0; }));
  // One warning, naming the bound and what raises it, however many pieces waited.
  const std::string warning = "warning: all " + std::to_string(bound) + " threads";
  ASSERT_NE(std::string::npos, log.find(warning)) << log;
  EXPECT_EQ(log.find(warning), log.rfind(warning)) << log;
  EXPECT_NE(std::string::npos, log.find("--threads")) << log;
}
