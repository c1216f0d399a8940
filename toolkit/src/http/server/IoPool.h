// The server's threads: one io_context per worker thread, plus one for the listeners, and a
// watchdog that lends a thread to a worker's context while that worker is stuck.
//
// A connection is pinned to one worker's context for its life, so all its I/O runs on one
// thread, in order, with no strand; other threads post onto that context. Work that leaves
// a connection (a request to route, a WebSocket frame) and the web layer's tasks are placed
// by post(): the caller's own context when it is idle, else an idle one, else (a request)
// the caller's own or (a task) a queue that the next worker to finish a task takes from.
// So a lone connection never wakes a second thread, and a task never waits behind a worker
// that is blocked while another worker is free.
//
// Work placed by post() may block (a slot waiting for a database). So that it holds back
// nothing but itself, the watchdog looks at every worker each kStallCheck: a worker found
// inside the same piece of work twice in a row leaves its context to another thread (a
// parked one, or a new one), which runs the context's other handlers from then on; the
// stuck thread finishes its piece of work, runs nothing more of that context, and parks,
// to be lent in its turn. A thread parked for kParkedLife ends. A context is still run by
// one thread at a time, apart from the pieces of work still finishing on the threads it
// left: work runs beside any connection's handlers anyway, since post() may place it on
// any worker.
//
// Application work (what may run the application's code) is bounded: at most
// workers + kMaxLentThreads pieces are placed at once; past that, new pieces wait in order
// until one returns, and a warning says so. So the pieces that block hold at most that
// many threads, a context always finds a thread to be lent, and the toolkit's own work
// (static files, the runtime script), which is never held, is not kept waiting by them.
#pragma once

#include <atomic>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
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

  /// How often the watchdog looks at the workers: one inside the same piece of work at two
  /// looks in a row (so for kStallCheck at least) counts as stuck.
  static constexpr std::chrono::milliseconds kStallCheck{5};
  /// Pieces of application work placed at once beyond one per worker; the threads lent to
  /// the contexts that such pieces hold are as many at most.
  static constexpr std::size_t kMaxLentThreads = 64;
  /// How long a thread waits parked for a context to be lent before it ends.
  static constexpr std::chrono::seconds kParkedLife{2};
  /// The least time between two warnings that application work waits for the bound.
  static constexpr std::chrono::seconds kBoundWarningInterval{60};

  /// What a piece of work placed by post() may run.
  enum class Work {
    Application,  ///< the application's code: counted against the bound, held past it
    Toolkit,      ///< the toolkit's alone, short, never blocking: never held
  };

  /// Makes workers contexts for the workers and one for the listeners; stallCheck is the
  /// watchdog's period (kStallCheck but in tests).
  explicit IoPool(std::size_t workers, std::chrono::milliseconds stallCheck = kStallCheck);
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

  /// Runs work on a worker thread, placed as the header says; application work past the
  /// bound waits until a piece returns, then is placed as if overflow were Queue.
  template <typename F>
  void post(F&& work, Overflow overflow, Work kind = Work::Application) {
    if (kind == Work::Toolkit) return place(std::forward<F>(work), overflow);
    if (!admit()) return hold(std::function<void()>(std::forward<F>(work)));
    place(Counted<std::decay_t<F>>{this, std::forward<F>(work)}, overflow);
  }

  /// Starts a thread per worker context, one for the listeners' context and the watchdog, on
  /// the calling thread's signal mask (threads lent later have it too). What a handler
  /// throws goes to onError, and the context runs on. Once.
  void start(std::function<void(const char*)> onError);

  /// Lets the threads return once their contexts have no work left.
  void release();
  /// Waits until every thread has returned (after release() or stopAll()), at most timeout;
  /// false if some still run.
  bool waitForThreads(std::chrono::milliseconds timeout);
  /// Makes every context return now; what is pending stays unrun.
  void stopAll();
  /// Stops the watchdog and joins every thread (after release() or stopAll()). Not on a
  /// thread of the pool.
  void join();

  /// Whether the calling thread is one of the pool's (a worker, the listeners', a lent one).
  bool onPoolThread() const;
  /// How many times a stuck worker's context was lent to another thread.
  std::size_t lendings() const { return lendings_.load(std::memory_order_relaxed); }
  /// The threads of the pool that have not ended (the watchdog's aside).
  std::size_t threads() const;
  /// Pieces of application work placed and not returned, and those waiting for the bound.
  std::size_t applicationWork() const { return jobs_.load(); }
  std::size_t heldWork() const { return heldCount_.load(); }
  /// The most pieces of application work placed at once.
  std::size_t workBound() const { return workBound_; }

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
    // The piece of work its thread runs (numbered from 1), 0 for none; the watchdog sets it
    // to 0 when it lends the context away from that piece of work.
    std::atomic<std::uint64_t> running{0};
    std::atomic<std::uint64_t> lastWork{0};  // the number of the last piece begun
    std::uint64_t seen = 0;                  // the watchdog's last look at running
  };

  // Thrown out of io_context::run() by a thread whose context was lent away while it ran a
  // piece of work: that thread must run nothing more of the context.
  struct Lent {};

  // One piece of work on a slot's thread, from begin to end.
  class Running {
   public:
    explicit Running(Slot& slot) : slot_(slot), id_(slot.pool->begin(slot)) {}
    ~Running() {
      if (!ended_) end();
    }
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;
    // False when the context was lent away meanwhile.
    bool end() noexcept {
      ended_ = true;
      return slot_.pool->end(slot_, id_);
    }

   private:
    Slot& slot_;
    const std::uint64_t id_;
    bool ended_ = false;
  };

  // Application work, which tells the pool when it returns (however it returns).
  template <typename F>
  struct Counted {
    IoPool* pool;
    F work;
    void operator()() {
      struct Done {
        IoPool* pool;
        ~Done() { pool->workReturned(); }
      } done{pool};
      work();
    }
  };

  template <typename F>
  void place(F&& work, Overflow overflow) {
    Slot* own = ownSlot();
    if (Slot* slot = claimIdle(own)) return postTo(*slot, std::forward<F>(work));
    if (overflow == Overflow::Own && own) {
      own->busy.fetch_add(1);
      return postTo(*own, std::forward<F>(work));
    }
    enqueue(std::function<void()>(std::forward<F>(work)));
  }

  bool admit();
  void hold(std::function<void()> work);
  void workReturned();
  void placeHeld();
  void warnBound();

  Slot* ownSlot() const;
  Slot* claimIdle(Slot* own);
  static bool claim(Slot& slot);

  template <typename F>
  void postTo(Slot& slot, F&& work) {
    boost::asio::post(slot.context, [&slot, work = std::forward<F>(work)]() mutable {
      Running running(slot);
      work();
      if (!running.end()) throw Lent{};
    });
  }

  std::uint64_t begin(Slot& slot) noexcept;
  bool end(Slot& slot, std::uint64_t id) noexcept;
  void enqueue(std::function<void()> work);
  void finished(Slot& slot);
  void runQueued(Slot& slot);

  void threadMain(Slot* slot);
  bool runWorker(Slot& slot);
  void runListeners();
  Slot* awaitLoan();
  void retire();
  void threadEnded();
  void watch();
  void inspect(Slot& slot);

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

  const std::size_t workBound_;
  std::atomic<std::size_t> jobs_{0};  // application work placed and not returned
  std::mutex heldMutex_;              // held_ and lastWarning_; work is moved out before it runs
  std::deque<std::function<void()>> held_;  // application work waiting for the bound
  std::atomic<std::size_t> heldCount_{0};   // held_.size()
  std::chrono::steady_clock::time_point lastWarning_{};

  const std::chrono::milliseconds stallCheck_;
  std::function<void(const char*)> onError_;
  mutable std::mutex threadsMutex_;  // the members below; never held while a handler runs
  std::condition_variable threadEnded_;
  std::condition_variable loanOffered_;  // or the release came
  std::vector<std::thread> threads_;     // the workers', the listeners', the lent ones
  std::thread retired_;                  // the last thread that ended parked, to be joined
  std::deque<Slot*> loans_;              // contexts waiting for a parked thread
  std::size_t parked_ = 0;               // threads waiting for a loan, less loans_
  std::size_t alive_ = 0;                // threads that have not returned
  bool released_ = false;
  std::atomic<std::size_t> lendings_{0};

  std::mutex watchMutex_;  // watchStopped_
  std::condition_variable watchChanged_;
  bool watchStopped_ = false;
  std::thread watchdog_;
};

}  // namespace Wt::httpd
