#include "web/SessionLock.h"

#include <memory>
#include <utility>

#include "web/SessionObjects.h"

namespace Wt::web {

namespace {

// A granted task that the executor dropped unrun (it was stopping) still frees the lock.
struct GrantedTask {
  GrantedTask(SessionLock* lock, SessionLock::Token token,
              std::function<void(SessionLock::Token)> run)
      : lock(lock), token(token), run(std::move(run)) {}
  ~GrantedTask() {
    if (!ran) lock->release(token);
  }
  GrantedTask(const GrantedTask&) = delete;
  GrantedTask& operator=(const GrantedTask&) = delete;

  SessionLock* lock;
  SessionLock::Token token;
  std::function<void(SessionLock::Token)> run;
  bool ran = false;
};

// The innermost ReleaseWhileWaiting of this thread.
thread_local const ReleaseWhileWaiting* releasingHere = nullptr;

}  // namespace

ReleaseWhileWaiting::ReleaseWhileWaiting(Release release, Reacquire reacquire) noexcept
    : release_(release), reacquire_(reacquire), outer_(releasingHere) {
  releasingHere = this;
}

ReleaseWhileWaiting::~ReleaseWhileWaiting() { releasingHere = outer_; }

SessionLock::SessionLock(Http::detail::Executor* executor) : executor_(executor) {}

SessionLock::~SessionLock() = default;

SessionLock::Token SessionLock::grantLocked() {
  const Token token = ++last_;
  holder_.store(token, std::memory_order_release);
  return token;
}

SessionLock::Token SessionLock::acquire(bool evenIfClosed) {
  Blocked blocked;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (closed_ && !evenIfClosed) return 0;
    if (holder_.load(std::memory_order_relaxed) == 0 && queue_.empty()) return grantLocked();
    queue_.push_back(Waiter{nullptr, &blocked});
  }
  // The binding's lock goes and comes back outside mutex_: a thread holding the binding's
  // lock may be releasing this one.
  const ReleaseWhileWaiting* releasing = releasingHere;
  void* released = releasing ? releasing->release_() : nullptr;
  {
    std::unique_lock<std::mutex> lock(mutex_);
    granted_.wait(lock, [&blocked] { return blocked.granted != 0; });
  }
  if (releasing) releasing->reacquire_(released);
  return blocked.granted;
}

SessionLock::Token SessionLock::tryAcquire() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (closed_ || holder_.load(std::memory_order_relaxed) != 0 || !queue_.empty()) return 0;
  return grantLocked();
}

void SessionLock::acquireAsync(std::function<void(Token)> run, std::function<void()> refused,
                               bool evenIfClosed) {
  Token token = 0;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (closed_ && !evenIfClosed) {
      token = 0;
    } else if (holder_.load(std::memory_order_relaxed) == 0 && queue_.empty()) {
      token = grantLocked();
    } else {
      queue_.push_back(Waiter{std::move(run), nullptr});
      return;
    }
  }
  if (token != 0) {
    start(std::move(run), token);
    return;
  }
  if (refused && executor_) executor_->post(std::move(refused));
}

void SessionLock::start(std::function<void(Token)> run, Token token) {
  auto task = std::make_shared<GrantedTask>(this, token, std::move(run));
  if (!executor_) return;  // task's destructor releases the lock
  executor_->post([task] {
    task->ran = true;
    std::function<void(Token)> run = std::move(task->run);
    run(task->token);
  });
}

void SessionLock::release(Token token) {
  std::function<void(Token)> next;
  Token nextToken = 0;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (token == 0 || holder_.load(std::memory_order_relaxed) != token) return;
    if (queue_.empty()) {
      holder_.store(0, std::memory_order_release);
      return;
    }
    Waiter waiter;
    std::swap(waiter, queue_.front());  // the queue keeps an empty slot to pop
    queue_.pop_front();
    nextToken = grantLocked();
    if (waiter.blocked) {
      waiter.blocked->granted = nextToken;
      granted_.notify_all();
      return;
    }
    next = std::move(waiter.run);
  }
  start(std::move(next), nextToken);
}

void SessionLock::close() {
  std::lock_guard<std::mutex> lock(mutex_);
  closed_ = true;
}

bool SessionLock::isClosed() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return closed_;
}

}  // namespace Wt::web
