// The Executor the web layer runs its work on: the server's worker threads (IoPool).
#pragma once

#include <boost/asio/steady_timer.hpp>
#include <memory>
#include <mutex>
#include <set>

#include "http/detail/Exchange.h"
#include "http/server/IoPool.h"

namespace Wt::httpd {

/// Posts tasks to the pool (an idle worker, or the first to be free); a delayed task waits on
/// a timer, on the calling worker's context (any, from other threads), that stop() cancels. Every
/// task runs inside logged(): what it throws is logged, and the workers go on.
class IoExecutor final : public Http::detail::Executor {
 public:
  explicit IoExecutor(IoPool& pool);

  void post(std::function<void()> task) override;
  void postAfter(std::chrono::milliseconds delay, std::function<void()> task) override;

  /// Cancels the pending delayed tasks (they are dropped, not run) and drops every later one.
  void stop();

 private:
  IoPool& pool_;
  std::mutex mutex_;  // stopped_ and timers_; tasks are never copied, called or dropped under it
  bool stopped_ = false;
  std::set<std::shared_ptr<boost::asio::steady_timer>> timers_;
};

}  // namespace Wt::httpd
