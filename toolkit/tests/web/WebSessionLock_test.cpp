// The session lock: one holder at a time, in arrival order, released from any thread.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "web/SessionLock.h"

using Wt::web::SessionLock;
using namespace std::chrono_literals;

namespace {

// A small pool of workers, standing in for the server's.
class Pool final : public Wt::Http::detail::Executor {
 public:
  // Starts `threads` workers at once, each looping in work(); the Pool must outlive every
  // SessionLock that posts to it, because the destructor joins the workers.
  explicit Pool(int threads) {
    for (int i = 0; i < threads; ++i) workers_.emplace_back([this] { work(); });
  }
  // stopping_ is set under the mutex before the notify, so a worker between its predicate check
  // and its wait cannot miss the wake-up. Workers still drain every queued task before they exit,
  // because work() returns only on an empty queue.
  ~Pool() override {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    for (auto& w : workers_) w.join();
  }
  void post(std::function<void()> task) override {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      tasks_.push_back(std::move(task));
    }
    wake_.notify_one();
  }
  // The delay is ignored and the task is posted at once, so anything the lock schedules for later
  // runs as soon as a worker is free.
  void postAfter(std::chrono::milliseconds, std::function<void()> task) override {
    post(std::move(task));
  }

 private:
  // Each task is taken under the mutex but run outside it, so a task may post further tasks (as a
  // release handing over the lock does) without deadlocking on mutex_.
  void work() {
    for (;;) {
      std::function<void()> task;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        wake_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
        if (tasks_.empty()) return;
        task = std::move(tasks_.front());
        tasks_.pop_front();
      }
      task();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> tasks_;
  std::vector<std::thread> workers_;
  bool stopping_ = false;
};

// Twenty requests queue behind a token taken synchronously. With four workers able to run them
// side by side, releasing it must still run them one at a time (inside never goes above 1) and in
// the order 0..19.
TEST(WebSessionLock, TasksRunOneAtATimeInArrivalOrder) {
  Pool pool(4);
  SessionLock lock(&pool);
  std::mutex mutex;
  std::vector<int> order;
  std::atomic<int> inside{0};
  std::atomic<bool> overlapped{false};
  std::promise<void> done;
  // Held before anything is queued, so all 20 requests wait in the queue rather than the first
  // starting while later ones are still being added.
  const SessionLock::Token first = lock.acquire();
  for (int i = 0; i < 20; ++i) {
    lock.acquireAsync(
        [&, i](SessionLock::Token token) {
          if (inside.fetch_add(1) != 0) overlapped = true;
          EXPECT_TRUE(lock.isHeld(token));
          std::this_thread::sleep_for(1ms);
          {
            std::lock_guard<std::mutex> guard(mutex);
            order.push_back(i);
          }
          inside.fetch_sub(1);
          // This release hands the lock to the next queued request; without it the remaining tasks
          // never run and the 5 s wait fails.
          lock.release(token);
          if (i == 19) done.set_value();
        },
        nullptr);
  }
  lock.release(first);
  ASSERT_EQ(std::future_status::ready, done.get_future().wait_for(5s));
  EXPECT_FALSE(overlapped);
  std::vector<int> expected(20);
  for (int i = 0; i < 20; ++i) expected[i] = i;
  EXPECT_EQ(expected, order);
}

TEST(WebSessionLock, ReleasedOnAnotherThreadHandsOverToABlockedWaiter) {
  Pool pool(2);
  SessionLock lock(&pool);
  const SessionLock::Token held = lock.acquire();
  // Zero is what acquire() returns when refused, as the closed-lock test checks, so a held token
  // must be non-zero.
  ASSERT_NE(0u, held);
  auto waiter = std::async(std::launch::async, [&lock] { return lock.acquire(); });
  // No result within 50 ms shows that acquire() blocks while another token holds the lock.
  EXPECT_EQ(std::future_status::timeout, waiter.wait_for(50ms));
  // Released on a thread that never acquired it, so the hand-over cannot depend on the releasing
  // thread.
  std::thread([&lock, held] { lock.release(held); }).join();
  ASSERT_EQ(std::future_status::ready, waiter.wait_for(2s));
  const SessionLock::Token next = waiter.get();
  EXPECT_NE(held, next);
  EXPECT_TRUE(lock.isHeld(next));
  EXPECT_FALSE(lock.isHeld(held));
  lock.release(held);  // a stale token does nothing
  EXPECT_TRUE(lock.isHeld(next));
  lock.release(next);
  EXPECT_FALSE(lock.isHeld(next));
}

// After close(), a request already queued still gets the lock in its turn. A new acquireAsync goes
// to its refusal callback on a worker, and acquire() returns 0. A request whose third argument is
// true is still queued and runs after held is released.
TEST(WebSessionLock, ClosedRefusesNewcomersButServesTheQueue) {
  Pool pool(2);
  SessionLock lock(&pool);
  const SessionLock::Token held = lock.acquire();
  std::promise<const char*> queued;
  lock.acquireAsync(
      [&](SessionLock::Token t) {
        queued.set_value("ran");
        lock.release(t);
      },
      [&] { queued.set_value("refused"); });
  lock.close();
  std::promise<std::thread::id> refusedOn;
  lock.acquireAsync([&](SessionLock::Token t) { lock.release(t); },
                    [&] { refusedOn.set_value(std::this_thread::get_id()); });
  auto refused = refusedOn.get_future();
  ASSERT_EQ(std::future_status::ready, refused.wait_for(2s));
  EXPECT_NE(std::this_thread::get_id(), refused.get());  // on a worker, not the caller
  EXPECT_EQ(0u, lock.acquire());

  std::promise<void> last;
  lock.acquireAsync(
      [&](SessionLock::Token t) {
        lock.release(t);
        last.set_value();
      },
      nullptr, true);
  lock.release(held);
  auto first = queued.get_future();
  ASSERT_EQ(std::future_status::ready, first.wait_for(2s));
  EXPECT_STREQ("ran", first.get());
  EXPECT_EQ(std::future_status::ready, last.get_future().wait_for(2s));
}

// The executor runs nothing it is given, so the queued request's handler never runs. The test
// expects acquire() to return a non-zero token rather than block, so the dropped request must not
// keep the lock.
TEST(WebSessionLock, ATaskTheExecutorDropsStillFreesTheLock) {
  // An executor that drops everything, as a stopping server does.
  struct Dropping final : Wt::Http::detail::Executor {
    void post(std::function<void()>) override {}
    void postAfter(std::chrono::milliseconds, std::function<void()>) override {}
  } dropping;
  SessionLock lock(&dropping);
  lock.acquireAsync([](SessionLock::Token) { FAIL() << "never runs"; }, nullptr);
  const SessionLock::Token token = lock.acquire();
  EXPECT_NE(0u, token);
  lock.release(token);
}

}  // namespace
