#include "http/server/IoExecutor.h"

#include <boost/asio/post.hpp>

#include "http/server/Log.h"

namespace Wt::httpd {

namespace net = boost::asio;

IoExecutor::IoExecutor(IoPool& pool) : pool_(pool) {}

void IoExecutor::post(std::function<void()> task) {
  if (!task) return;
  std::lock_guard<std::mutex> lock(mutex_);
  if (stopped_) return;  // the parameter drops the task, after the lock is released
  // Moving the task into the handler neither copies nor calls it.
  pool_.post([task = std::move(task)] { logged("a posted task", task); }, IoPool::Overflow::Queue);
}

void IoExecutor::postAfter(std::chrono::milliseconds delay, std::function<void()> task) {
  if (!task) return;
  auto timer = std::make_shared<net::steady_timer>(pool_.timerContext(), delay);
  std::lock_guard<std::mutex> lock(mutex_);
  if (stopped_) return;  // the parameter drops the task, after the lock is released
  timers_.insert(timer);
  // The wait is started under the lock, so that stop() cannot cancel the timer before it.
  timer->async_wait(
      [this, timer, task = std::move(task)](const boost::system::error_code& ec) mutable {
        {
          std::lock_guard<std::mutex> lock(mutex_);
          timers_.erase(timer);
        }
        if (ec == net::error::operation_aborted) return;  // stopping: the task is dropped here
        // Placed like any task: the timer's context may be busy while another is idle.
        pool_.post([task = std::move(task)] { logged("a delayed task", task); },
                   IoPool::Overflow::Queue);
      });
}

void IoExecutor::stop() {
  std::lock_guard<std::mutex> lock(mutex_);
  stopped_ = true;
  for (const auto& timer : timers_) timer->cancel();
}

}  // namespace Wt::httpd
