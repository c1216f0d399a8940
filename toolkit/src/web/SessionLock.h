// The session lock: one holder at a time, identified by a token rather than a thread, so that
// it may be released on another thread than the one that took it (Python drops an UpdateLock
// wherever its last reference goes).
//
// Waiters queue in arrival order. Tasks wait without a thread (acquireAsync runs them on the
// executor once it is their turn), so a long holder does not tie up the server's workers;
// a thread that must block (an UpdateLock) waits in the same queue.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <list>
#include <mutex>

#include "../http/detail/Exchange.h"

namespace Wt::web {

class SessionLock {
 public:
  /// Identifies one holding of the lock; 0 is nobody.
  using Token = std::uint64_t;

  /// Creates a free lock whose async waiters run on executor (null: blocking waits only).
  explicit SessionLock(Http::detail::Executor* executor);
  ~SessionLock();

  SessionLock(const SessionLock&) = delete;
  SessionLock& operator=(const SessionLock&) = delete;

  /// Blocks until the lock is this caller's and returns its token; 0 once closed (unless
  /// evenIfClosed).
  Token acquire(bool evenIfClosed = false);

  /// Takes the lock if it is free and nobody waits for it, without blocking; 0 otherwise
  /// (and once closed).
  Token tryAcquire();

  /// Queues run(token), to be called on the executor once the lock is the task's; it must
  /// release the token. When the lock is closed (and !evenIfClosed), refused() is called on
  /// the executor instead. Neither is ever called on the caller's thread.
  void acquireAsync(std::function<void(Token)> run, std::function<void()> refused,
                    bool evenIfClosed = false);

  /// Releases the lock (from any thread) and hands it to the next waiter; a stale token does
  /// nothing.
  void release(Token token);

  /// Whether token holds the lock now.
  bool isHeld(Token token) const noexcept {
    return token != 0 && holder_.load(std::memory_order_acquire) == token;
  }

  /// Refuses new waiters from now on; those already queued keep their turn.
  void close();

  /// Whether close() was called.
  bool isClosed() const;

 private:
  struct Blocked {
    Token granted = 0;
  };
  struct Waiter {
    std::function<void(Token)> run;
    Blocked* blocked = nullptr;
  };

  Token grantLocked();
  void start(std::function<void(Token)> run, Token token);

  Http::detail::Executor* executor_;
  mutable std::mutex mutex_;  // the queue and the counter; callables are moved out before use
  std::condition_variable granted_;
  // A list, not a deque: an empty deque already takes a block, and most sessions' locks
  // are never waited for.
  std::list<Waiter> queue_;
  std::atomic<Token> holder_{0};
  Token last_ = 0;
  bool closed_ = false;
};

}  // namespace Wt::web
