// The client thread: one io_context for every client made without one, run by one thread that
// starts with the first such client and ends at shutdownClientThread().
#include "http/client/detail/ClientThread.h"

#include <pthread.h>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <csignal>
#include <exception>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "core/detail/log.h"
#include "http/client/ClientAccess.h"

namespace Wt::Http::detail {

namespace asio = boost::asio;

namespace {

class ClientThread {
 public:
  asio::io_context* acquire() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (stopped_) return nullptr;
    if (!thread_.joinable()) {
      work_.emplace(io_.get_executor());
      thread_ = std::thread([this] { run(); });
    }
    return &io_;
  }

  void shutdown() {
    std::thread thread;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopped_ = true;
      work_.reset();
      io_.stop();
      thread = std::move(thread_);
    }
    if (thread.joinable() && thread.get_id() != std::this_thread::get_id()) thread.join();
  }

  bool running() {
    std::lock_guard<std::mutex> lock(mutex_);
    return thread_.joinable();
  }

 private:
  void run() {
    // Signals are the application's: none runs a handler on this thread.
    sigset_t set;
    sigemptyset(&set);
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&set, signal);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    for (;;) {
      try {
        io_.run();
        return;  // stopped
      } catch (const std::exception& e) {
        Wt::detail::logError(std::string("an HTTP client handler threw: ") + e.what());
      } catch (...) {
        Wt::detail::logError("an HTTP client handler threw an unknown exception");
      }
    }
  }

  std::mutex mutex_;
  asio::io_context io_{1};
  std::optional<asio::executor_work_guard<asio::io_context::executor_type>> work_;
  std::thread thread_;
  bool stopped_ = false;
};

// Never destroyed: handlers still queued at exit hold sockets and TLS state, which must not
// be torn down after OpenSSL's own exit handlers ran.
ClientThread& clientThread() {
  static ClientThread* thread = new ClientThread;
  return *thread;
}

}  // namespace

asio::io_context* clientIoContext() { return clientThread().acquire(); }

void shutdownClientThread() { clientThread().shutdown(); }

bool clientThreadRunning() { return clientThread().running(); }

}  // namespace Wt::Http::detail
