// The server's threads: one io_context per worker thread, plus one for the listeners.
//
// A connection is pinned to one worker's context for its life, so all its I/O runs on one
// thread, in order, with no strand; other threads post onto that context. Work that leaves
// a connection (a request to route, a WebSocket frame) and the web layer's tasks are placed
// by post(): the caller's own context when it is idle, else an idle one, else (a request)
// the caller's own or (a task) a queue that the next worker to finish a task takes from.
// So a lone connection never wakes a second thread, and a task never waits behind a worker
// that is blocked while another worker is free.
#pragma once

#include <atomic>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace Wt::httpd {

/// The io_contexts of a running server and the placement of its work. All members may be
/// called from any thread, unless they say otherwise.
class IoPool {
 public:
  /// Where a piece of work may wait when no context is idle.
  enum class Overflow {
    Own,    ///< on the caller's own context (a request: it stays beside its connection)
    Queue,  ///< in the shared queue, for the first worker that finishes its task
  };

  /// Makes workers contexts for the workers and one for the listeners.
  explicit IoPool(std::size_t workers);
  /// Destroys what is still queued; the threads must have been joined.
  ~IoPool();

  IoPool(const IoPool&) = delete;
  IoPool& operator=(const IoPool&) = delete;

  /// The number of worker contexts.
  std::size_t workers() const { return slots_.size(); }

  /// The context of the listeners (accepting, resolving): no user code runs there.
  boost::asio::io_context& listenerContext() { return *listener_; }

  /// The worker context a new connection is pinned to (round robin). Not "the next that is
  /// idle": connections arrive in bursts, faster than a worker turns busy, and that rule
  /// pinned most of a burst to the few workers idle at that moment.
  boost::asio::io_context& nextContext();

  /// A worker context for a timer: the caller's own, else any (round robin, apart from the
  /// connections' turn, so that timers leave the connections evenly spread).
  boost::asio::io_context& timerContext();

  /// Runs work on a worker thread, placed as the header says.
  template <typename F>
  void post(F&& work, Overflow overflow) {
    Slot* own = ownSlot();
    if (Slot* slot = claimIdle(own)) return postTo(*slot, std::forward<F>(work));
    if (overflow == Overflow::Own && own) {
      own->busy.fetch_add(1);
      return postTo(*own, std::forward<F>(work));
    }
    enqueue(std::function<void()>(std::forward<F>(work)));
  }

  /// Runs the worker context index on the calling thread until it has no work left (or
  /// stopAll()); keeps the thread's mark as that context's worker. What a handler throws
  /// goes to onError, and the context runs on.
  void run(std::size_t index, const std::function<void(const char*)>& onError);
  /// Runs the listeners' context on the calling thread, like run().
  void runListeners(const std::function<void(const char*)>& onError);

  /// Lets run() and runListeners() return once their contexts have no work left.
  void release();
  /// Makes every run() return now; what is pending stays unrun.
  void stopAll();

 private:
  // An io_context whose pending handlers can be destroyed while every other context still
  // exists: a handler on one context may hold a connection whose socket is on another.
  //
  // One thread runs it, but it is not told so (a concurrency hint of 1): with that hint, what
  // the context's own thread posts waits in a queue of that thread's until its handler
  // returns, behind whatever other threads post meanwhile, so a WebSocket's answer sent by
  // its own worker went out after the "session ended" another worker sent after it.
  class Context : public boost::asio::io_context {
   public:
    using boost::asio::io_context::shutdown;
  };

  struct alignas(64) Slot {
    Context context;
    std::atomic<std::size_t> busy{0};  // work posted to this context and not finished
    IoPool* pool = nullptr;
  };

  Slot* ownSlot() const;
  Slot* claimIdle(Slot* own);
  static bool claim(Slot& slot);

  template <typename F>
  void postTo(Slot& slot, F&& work) {
    boost::asio::post(slot.context, [&slot, work = std::forward<F>(work)]() mutable {
      struct Finish {
        Slot& slot;
        ~Finish() { slot.pool->finished(slot); }
      } finish{slot};
      work();
    });
  }

  void enqueue(std::function<void()> work);
  void finished(Slot& slot);
  void runQueued(Slot& slot);
  void runContext(boost::asio::io_context& context,
                  const std::function<void(const char*)>& onError);

  using Guard = boost::asio::executor_work_guard<boost::asio::io_context::executor_type>;

  std::vector<std::unique_ptr<Slot>> slots_;
  std::unique_ptr<Context> listener_;
  std::vector<Guard> guards_;
  std::atomic<std::size_t> nextConnection_{0};
  std::atomic<std::size_t> nextTimer_{0};
  std::atomic<std::size_t> nextIdle_{0};

  std::mutex queueMutex_;  // queue_; work is moved out before it runs or is dropped
  std::deque<std::function<void()>> queue_;
  std::atomic<std::size_t> queued_{0};
};

}  // namespace Wt::httpd
