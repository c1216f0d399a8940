// WServer::waitForShutdown(): returns on requestShutdown() and on a shutdown signal, and
// leaves the waiting thread's signal mask as it found it.
#include <Wt/WServer.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <future>
#include <pthread.h>
#include <thread>
#include <unistd.h>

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

TEST(ServerShutdown, SigtermSentToTheProcessEndsTheWait) {
  // Every other thread of this process blocks SIGTERM (the new ones inherit the mask), so the
  // signal can only be taken by the waiting call.
  sigset_t term, saved;
  sigemptyset(&term);
  sigaddset(&term, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &term, &saved);

  auto waiter = std::async(std::launch::async, [] { return WServer::waitForShutdown(); });
  std::thread sender([] {
    std::this_thread::sleep_for(50ms);
    ::kill(::getpid(), SIGTERM);
  });
  const auto status = waiter.wait_for(3s);
  sender.join();
  ASSERT_EQ(std::future_status::ready, status);
  EXPECT_EQ(SIGTERM, waiter.get());
  pthread_sigmask(SIG_SETMASK, &saved, nullptr);
}

}  // namespace
