// WServer::waitForShutdown(): returns on requestShutdown() and on a shutdown signal, and
// leaves the waiting thread's signal mask as it found it.
#include <Wt/WServer.h>
#include <gtest/gtest.h>
#include <pthread.h>

#include <chrono>
#include <csignal>
#include <future>
#include <thread>

using Wt::WServer;
using namespace std::chrono_literals;

namespace {

bool blocked(int signal) {
  sigset_t mask;
  pthread_sigmask(SIG_BLOCK, nullptr, &mask);
  return sigismember(&mask, signal) == 1;
}

TEST(ServerShutdown, RequestEndsTheWaitFromAnotherThread) {
  auto waiter = std::async(std::launch::async, [] {
    const int signal = WServer::waitForShutdown();
    return std::make_pair(signal, blocked(SIGINT) || blocked(SIGTERM) || blocked(SIGHUP));
  });
  std::this_thread::sleep_for(50ms);
  WServer::requestShutdown();
  ASSERT_EQ(std::future_status::ready, waiter.wait_for(3s));
  const auto [signal, stillBlocked] = waiter.get();
  EXPECT_EQ(0, signal);
  EXPECT_FALSE(stillBlocked);  // the mask is back as it was

  // A request made before anyone waits is kept for the next wait.
  WServer::requestShutdown();
  auto next = std::async(std::launch::async, [] { return WServer::waitForShutdown(); });
  ASSERT_EQ(std::future_status::ready, next.wait_for(3s));
  EXPECT_EQ(0, next.get());
}

TEST(ServerShutdown, SigtermEndsTheWait) {
  // Sent to the waiting thread, which blocks SIGTERM before it says it is ready: the signal
  // then stays pending until the wait takes it, and no other thread of the test process
  // (which may not block SIGTERM) can end the process with it.
  std::promise<pthread_t> ready;
  auto waiter = std::async(std::launch::async, [&ready] {
    sigset_t term;
    sigemptyset(&term);
    sigaddset(&term, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &term, nullptr);
    ready.set_value(pthread_self());
    return WServer::waitForShutdown();
  });
  const pthread_t thread = ready.get_future().get();
  std::thread sender([thread] { pthread_kill(thread, SIGTERM); });
  sender.join();
  ASSERT_EQ(std::future_status::ready, waiter.wait_for(3s));
  EXPECT_EQ(SIGTERM, waiter.get());
}

}  // namespace
