#include "http/server/IoExecutor.h"

#include <boost/asio/post.hpp>

#include "http/server/Log.h"

namespace Wt::httpd {

namespace net = boost::asio;

IoExecutor::IoExecutor(net::io_context& io) : io_(io) {}

void IoExecutor::post(std::function<void()> task) {
  if (!task) return;
  std::lock_guard<std::mutex> lock(mutex_);
  if (stopped_) return;  // the parameter drops the task, after the lock is released
  // Moving the task into the handler neither copies nor calls it.
  net::post(io_, [task = std::move(task)] { logged("a posted task", task); });
}

void IoExecutor::postAfter(std::chrono::milliseconds delay, std::function<void()> task) {
  if (!task) return;
  auto timer = std::make_shared<net::steady_timer>(io_, delay);
  std::lock_guard<std::mutex> lock(mutex_);
  if (stopped_) return;  // the parameter drops the task, after the lock is released
  timers_.insert(timer);
  // The wait is started under the lock, so that stop() cannot cancel the timer before it.
  timer->async_wait([this, timer, task = std::move(task)](const boost::system::error_code& ec) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      timers_.erase(timer);
    }
    if (ec == net::error::operation_aborted) return;  // stopping: the task is dropped here
    logged("a delayed task", task);
  });
}

void IoExecutor::stop() {
  std::lock_guard<std::mutex> lock(mutex_);
  stopped_ = true;
  for (const auto& timer : timers_) timer->cancel();
}

}  // namespace Wt::httpd
