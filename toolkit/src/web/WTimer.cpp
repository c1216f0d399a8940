// Wt::WTimer. A timer arms a delayed task per interval; the task fires only if the timer
// still exists, still runs, and was not re-armed since (its generation is unchanged), so a
// stale task (after stop(), setInterval() or destruction) does nothing.
//
// In a session, the task goes to the server's executor and then through the session lock
// (Session::whenLocked), which also pushes what the slots changed: while a timer of the
// session runs, the page keeps its channel for pushed changes open, as if updates were
// enabled. Outside any session it runs on the toolkit's timer thread.
#include <Wt/WApplication.h>
#include <Wt/WTimer.h>

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

#include "core/detail/log.h"
#include "web/ApplicationState.h"
#include "web/Current.h"
#include "web/Session.h"

namespace Wt {

struct WTimer::Shared {
  mutable std::mutex mutex;  // every member below
  std::condition_variable idle;
  WTimer* timer = nullptr;  // null once the timer is destroyed
  std::chrono::milliseconds interval{0};
  bool singleShot = false;
  bool active = false;
  std::uint64_t generation = 0;  // bumped by every start, stop and re-arm
  bool inSession = false;        // started inside a session: fires there
  std::weak_ptr<web::Session> session;
  bool counted = false;  // counted among the session's running timers
  int firing = 0;        // timeout() emissions running now
  std::thread::id firingThread;
};

namespace {

using Clock = std::chrono::steady_clock;

// A running timer of a session keeps the page's channel for pushed changes open, so that
// what its slots change shows without the program enabling updates (holding shared.mutex).
void countRunning(WTimer::Shared& shared, bool running) {
  if (shared.counted == running) return;
  shared.counted = running;
  if (const std::shared_ptr<web::Session> session = shared.session.lock())
    session->countRunningTimer(running ? 1 : -1);
}

// The thread for timers of no session: one, started at the first such timer and kept for the
// life of the process (it only waits while nothing is due).
class TimerThread {
 public:
  static TimerThread& instance() {
    static TimerThread* thread = new TimerThread();  // never destroyed: runs until exit
    return *thread;
  }

  void postAfter(std::chrono::milliseconds delay, std::function<void()> task) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      due_.emplace(Clock::now() + delay, std::move(task));
    }
    changed_.notify_one();
  }

 private:
  TimerThread() : thread_([this] { loop(); }) { thread_.detach(); }

  void loop() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      if (due_.empty()) {
        changed_.wait(lock);
        continue;
      }
      const auto next = due_.begin()->first;
      if (Clock::now() < next) {
        changed_.wait_until(lock, next);
        continue;
      }
      std::function<void()> task = std::move(due_.begin()->second);
      due_.erase(due_.begin());
      lock.unlock();
      detail::logged("a timer's task", task);
      lock.lock();
    }
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  std::multimap<Clock::time_point, std::function<void()>> due_;
  std::thread thread_;
};

void schedule(const std::shared_ptr<WTimer::Shared>& shared, std::uint64_t generation);

// Emits timeout() if the arming of that generation still holds.
void fire(const std::weak_ptr<WTimer::Shared>& weak, std::uint64_t generation) {
  const std::shared_ptr<WTimer::Shared> shared = weak.lock();
  if (!shared) return;
  std::unique_lock<std::mutex> lock(shared->mutex);
  if (!shared->timer || !shared->active || shared->generation != generation) return;
  if (shared->singleShot) {
    shared->active = false;
    countRunning(*shared, false);
  } else
    schedule(shared, generation);
  WTimer* const timer = shared->timer;
  ++shared->firing;
  shared->firingThread = std::this_thread::get_id();
  lock.unlock();
  // The destructor waits for this emission unless it runs inside it; either way nothing here
  // touches the timer after the emission.
  detail::logged("a timer's timeout", [timer] { timer->timeout().emit(WMouseEvent()); });
  lock.lock();
  --shared->firing;
  shared->idle.notify_all();
}

// The longest wait armed at once: a clock plus any longer one could overflow. A timer of a
// longer interval (or a negative one, waited as 0) simply fires late.
constexpr std::chrono::milliseconds kLongestWait = std::chrono::hours(24 * 365 * 100);

// Arms the next firing of generation (holding shared->mutex).
void schedule(const std::shared_ptr<WTimer::Shared>& shared, std::uint64_t generation) {
  std::weak_ptr<WTimer::Shared> weak = shared;
  const std::chrono::milliseconds wait =
      std::clamp(shared->interval, std::chrono::milliseconds(0), kLongestWait);
  if (!shared->inSession) {
    TimerThread::instance().postAfter(wait, [weak, generation] { fire(weak, generation); });
    return;
  }
  const std::shared_ptr<web::Session> session = shared->session.lock();
  if (!session || session->isEnding()) return;  // the timer outlives its session, inert
  std::weak_ptr<web::Session> weakSession = session;
  session->executor().postAfter(wait, [weak, weakSession, generation] {
    if (const std::shared_ptr<web::Session> s = weakSession.lock())
      s->whenLocked([weak, generation] { fire(weak, generation); }, nullptr);
  });
}

// The session whose work runs on this thread (its creator included), or null. The context's
// application counts only while its holding lasts: an UpdateLock released on another thread
// leaves it behind, and that application may be gone since.
web::Session* currentSession() {
  if (WApplication* app = web::currentApplication())
    return web::ApplicationAccess::state(*app).session;
  return web::currentContext().constructing;
}

}  // namespace

WTimer::WTimer() : shared_(std::make_shared<Shared>()), timeout_("timeout", this) {
  shared_->timer = this;
}

WTimer::~WTimer() {
  std::unique_lock<std::mutex> lock(shared_->mutex);
  shared_->timer = nullptr;
  shared_->active = false;
  countRunning(*shared_, false);
  ++shared_->generation;
  shared_->idle.wait(lock, [this] {
    return shared_->firing == 0 || shared_->firingThread == std::this_thread::get_id();
  });
}

std::chrono::milliseconds WTimer::interval() const {
  std::lock_guard<std::mutex> lock(shared_->mutex);
  return shared_->interval;
}

void WTimer::setInterval(std::chrono::milliseconds interval) {
  std::lock_guard<std::mutex> lock(shared_->mutex);
  shared_->interval = interval;
  if (shared_->active) schedule(shared_, ++shared_->generation);
}

bool WTimer::isActive() const {
  std::lock_guard<std::mutex> lock(shared_->mutex);
  return shared_->active;
}

bool WTimer::isSingleShot() const {
  std::lock_guard<std::mutex> lock(shared_->mutex);
  return shared_->singleShot;
}

void WTimer::setSingleShot(bool singleShot) {
  std::lock_guard<std::mutex> lock(shared_->mutex);
  shared_->singleShot = singleShot;
}

void WTimer::start() {
  web::Session* const session = currentSession();
  std::lock_guard<std::mutex> lock(shared_->mutex);
  if (shared_->active) return;
  shared_->active = true;
  shared_->inSession = session != nullptr;
  shared_->session = session ? session->weak_from_this() : std::weak_ptr<web::Session>();
  countRunning(*shared_, shared_->inSession);
  schedule(shared_, ++shared_->generation);
}

void WTimer::stop() {
  std::lock_guard<std::mutex> lock(shared_->mutex);
  shared_->active = false;
  countRunning(*shared_, false);
  ++shared_->generation;
}

bool WTimer::isFiringElsewhere() const {
  std::lock_guard<std::mutex> lock(shared_->mutex);
  return shared_->firing > 0 && shared_->firingThread != std::this_thread::get_id();
}

}  // namespace Wt
