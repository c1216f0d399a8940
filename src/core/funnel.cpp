// Sections: state | waiting | serving (the holder's own call, the combiners) | entry points
#include "core/funnel.h"

#include <linux/futex.h>
#include <nanobind/nanobind.h>
#include <pthread.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cstdint>
#include <ctime>
#include <deque>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "../../toolkit/src/Embedding.h"
#include "core/thread_state.h"

namespace nb = nanobind;

namespace korvel {

namespace {

// --- state

using Clock = std::chrono::steady_clock;

// What became of a queued call. kParked is or-ed in by a waiter asleep on the word.
enum : int {
  kQueued = 0,
  kRunning = 1,    // a combiner runs it; its end is kDone
  kDone = 2,       // it ran (its exception, if any, is in the item)
  kReclaimed = 3,  // not run (the interpreter began to exit): its thread runs it itself
  kStateMask = 0xff,
  kParked = 0x100,
};

// How long a queued call waits while the holder starts no call before its thread deposes
// the holder (whose running call may have released the lock inside Python, or runs long)
// and gives the role to a combiner.
constexpr auto kPatience = std::chrono::milliseconds(1);

// How long a combiner waits parked for a term before its thread ends: a burst of slots that
// block leaves as many combiners behind as it deposed holders.
constexpr auto kParkedLife = std::chrono::seconds(2);

// Polls of a waiter before it sleeps: a queued call is usually done within a few
// microseconds, sooner than a sleep and a wake-up would take.
constexpr int kSpins = 512;

// Polls of a combiner whose queue ran empty before it lets the role go, for a call queued
// right behind. Longer polls cost more than they saved: with 2,048, four workers at 1,000
// sessions answered about a tenth fewer events than with 128, at more CPU per event.
constexpr int kLingerSpins = 128;

struct Item {
  void (*call)(void *);
  void *arg;
  Wt::web::CurrentContext *context;  // the queuing thread's, lent to the combiner for the call
  std::exception_ptr error;
  std::atomic<int> state{kQueued};
};

// A thread that serves the queue, and nothing else: it has no work of its own that a slow
// call of another session could hold back. Parked on `word` while it has no role.
struct Combiner {
  std::atomic<int> word{0};  // 1: given the role, for `term`
  std::uint64_t term = 0;
};

std::mutex mutex;          // the members below; never held while Python or a lock is waited for
std::deque<Item *> queue;  // oldest first; not empty only while the role is held
std::atomic<std::size_t> queued{0};  // queue.size(), for a lingering combiner's polls
bool held = false;                   // some thread holds the role
// Each taking of the role starts a term; the thread whose term is the current one holds the
// role. A holder whose term has passed was deposed (or left the role before blocking) and
// serves nothing more once its running call returns.
std::uint64_t term = 0;
std::vector<Combiner *> idle;            // parked combiners (each for kParkedLife at most)
thread_local std::uint64_t holding = 0;  // the term this thread holds the role for, 0 for none
std::atomic<unsigned long> progress{0};  // calls started by holders: what waiters watch
std::atomic<unsigned long> combined{0}, handed{0}, takenOver{0};

void futexWait(std::atomic<int> &word, int expected, const timespec *timeout) {
  syscall(SYS_futex, reinterpret_cast<int *>(&word), FUTEX_WAIT_PRIVATE, expected, timeout, nullptr,
          0);
}

// futexWait() for at most `wait`.
void futexWaitFor(std::atomic<int> &word, int expected, Clock::duration wait) {
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(wait).count();
  const timespec timeout{static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
  futexWait(word, expected, &timeout);
}

// The waiter may already be gone when this runs (it saw the state without sleeping again);
// a wake-up on its old address is harmless: futex waiters tolerate spurious wake-ups.
void futexWake(std::atomic<int> &word) {
  syscall(SYS_futex, reinterpret_cast<int *>(&word), FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
}

// Ends the wait of item's thread with `state`. The item may be gone right after.
void settle(Item &item, int state) {
  if (item.state.exchange(state, std::memory_order_acq_rel) & kParked) futexWake(item.state);
}

void cpuRelax() noexcept {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#elif defined(__aarch64__)
  asm volatile("yield");
#endif
}

void serve(std::uint64_t term);

// Waits parked until self is given a term; false when none came for kParkedLife and self
// left the idle list (its thread ends).
bool awaitTerm(Combiner &self) {
  Clock::time_point deadline = Clock::now() + kParkedLife;
  while (self.word.load(std::memory_order_acquire) == 0) {
    const Clock::time_point now = Clock::now();
    if (now >= deadline) {
      {
        std::lock_guard lock(mutex);
        const auto it = std::find(idle.begin(), idle.end(), &self);
        if (it != idle.end()) {
          idle.erase(it);
          return false;
        }
      }
      // Chosen just now: its word is set right after the choice.
      while (self.word.load(std::memory_order_acquire) == 0) futexWait(self.word, 0, nullptr);
      return true;
    }
    futexWaitFor(self.word, 0, deadline - now);
  }
  return true;
}

// A combiner's thread: serves each term it is given, parked in between.
void combinerMain(std::uint64_t first) {
  Combiner self;
  std::uint64_t t = first;
  for (;;) {
    serve(t);
    {
      std::lock_guard lock(mutex);
      self.word.store(0, std::memory_order_relaxed);
      idle.push_back(&self);
    }
    if (!awaitTerm(self)) return;
    t = self.term;
  }
}

// The role going to a combiner, for a new term: chosen under the mutex (passOn()), woken or
// started after it (start()).
struct Succession {
  std::uint64_t term = 0;        // 0: nobody to start
  Combiner *combiner = nullptr;  // null: a new one

  void start() noexcept {
    if (term == 0) return;
    if (combiner) {
      combiner->word.store(1, std::memory_order_release);
      futexWake(combiner->word);
      return;
    }
    // With every signal blocked, which the thread inherits: signals go to the application's
    // threads.
    sigset_t all, saved;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &saved);
    try {
      std::thread(combinerMain, term).detach();
    } catch (const std::system_error &) {
      // No thread to be had: the queued calls' threads find the role stalled and try again.
    }
    pthread_sigmask(SIG_SETMASK, &saved, nullptr);
  }
};

// Under the mutex: the role passes to a combiner.
Succession passOn() {
  Succession next;
  next.term = ++term;
  if (!idle.empty()) {
    next.combiner = idle.back();
    idle.pop_back();
    next.combiner->term = next.term;
  }
  handed.fetch_add(1, std::memory_order_relaxed);
  return next;
}

// --- waiting

// Waits until a combiner settles item; answers the state it settled (kDone or kReclaimed).
// When the holder has started no call for kPatience while the item is still queued, the
// role goes to a combiner: the holder's call is blocked with the lock released, or runs
// long, and the queue is served meanwhile.
int awaitTurn(Item &item) {
  for (int i = 0; i < kSpins; ++i) {
    const int s = item.state.load(std::memory_order_acquire);
    if (s >= kDone) return s;
    cpuRelax();
  }
  Clock::time_point deadline = Clock::now() + kPatience;
  unsigned long seen = progress.load(std::memory_order_relaxed);
  for (;;) {
    int s = item.state.load(std::memory_order_acquire);
    const int state = s & kStateMask;
    if (state >= kDone) return state;
    if (!(s & kParked)) {
      if (!item.state.compare_exchange_weak(s, s | kParked, std::memory_order_acq_rel)) continue;
      s |= kParked;
    }
    if (state == kRunning) {  // started: it is this thread's own call now, however long
      futexWait(item.state, s, nullptr);
      continue;
    }
    const Clock::time_point now = Clock::now();
    if (now >= deadline) {
      const unsigned long current = progress.load(std::memory_order_relaxed);
      deadline = now + kPatience;
      if (current != seen) {  // the holder goes on: wait on
        seen = current;
        continue;
      }
      Succession next;
      {
        std::lock_guard lock(mutex);
        if (std::find(queue.begin(), queue.end(), &item) == queue.end())
          continue;       // started meanwhile
        next = passOn();  // the holder leaves the role once its running call returns
      }
      takenOver.fetch_add(1, std::memory_order_relaxed);
      next.start();
      continue;
    }
    futexWaitFor(item.state, s, deadline - now);
  }
}

// --- serving

void runQueued(Item &item) {
  Wt::web::exchangeContext(*item.context);
  try {
    item.call(item.arg);
  } catch (...) {
    item.error = std::current_exception();
  }
  Wt::web::exchangeContext(*item.context);
  combined.fetch_add(1, std::memory_order_relaxed);
  settle(item, kDone);
}

// A combiner's turn with the role (for term t): the queued calls, one after another, until
// the queue stays empty for a while or the role was taken over or left in a call.
void serve(std::uint64_t t) {
  holding = t;
  if (!keep_thread_state()) {  // the exit began: each queued call's thread runs it itself
    std::deque<Item *> reclaimed;
    {
      std::lock_guard lock(mutex);
      if (term == t) {
        reclaimed.swap(queue);
        queued.store(0, std::memory_order_relaxed);
        held = false;
      }
    }
    holding = 0;
    for (Item *item : reclaimed) settle(*item, kReclaimed);
    return;
  }
  PyGILState_STATE gil{};
  bool locked = false;  // this thread holds the interpreter lock
  for (;;) {
    Item *next = nullptr;
    {
      std::lock_guard lock(mutex);
      if (holding != term) break;  // no longer the holder: another thread serves the queue
      if (queue.empty()) {
        held = false;
        holding = 0;
        break;
      }
      next = queue.front();
      queue.pop_front();
      queued.fetch_sub(1, std::memory_order_relaxed);
      next->state.fetch_add(kRunning - kQueued, std::memory_order_acq_rel);
    }
    if (!locked) {
      gil = PyGILState_Ensure();
      note_gil_held(1);
      locked = true;
    }
    progress.fetch_add(1, std::memory_order_relaxed);
    runQueued(*next);
    if (queued.load(std::memory_order_relaxed) > 0) continue;
    // Empty for now: linger with the role, the interpreter lock let go.
    note_gil_held(-1);
    PyGILState_Release(gil);
    locked = false;
    for (int i = 0; i < kLingerSpins && queued.load(std::memory_order_relaxed) == 0; ++i)
      cpuRelax();
  }
  holding = 0;
  if (locked) {
    note_gil_held(-1);
    PyGILState_Release(gil);
  }
}

// The call of a thread that found the role free, with the role (term t). What was queued
// meanwhile goes to a combiner, so that this thread's own work goes on at once.
void holdAndRun(Item &own, std::uint64_t t) {
  holding = t;
  PyGILState_STATE gil = PyGILState_Ensure();
  note_gil_held(1);
  progress.fetch_add(1, std::memory_order_relaxed);
  try {
    own.call(own.arg);
  } catch (...) {
    own.error = std::current_exception();
  }
  Succession next;
  {
    std::lock_guard lock(mutex);
    // Not current: left before blocking, or taken over while the call ran.
    if (holding != 0 && holding == term) {
      if (queue.empty())
        held = false;
      else
        next = passOn();
    }
    holding = 0;
  }
  note_gil_held(-1);
  PyGILState_Release(gil);
  next.start();
}

void runDirect(void (*call)(void *), void *arg) {
  GilScope gil;
  call(arg);
}

}  // namespace

// --- entry points

void run_with_gil(void (*call)(void *), void *arg) {
  if (gil_held_here()) {  // nested in Python work of this thread
    call(arg);
    return;
  }
  if (!keep_thread_state()) {  // a Python thread (which may hold the lock), or the exit began
    nb::gil_scoped_acquire gil;
    call(arg);
    return;
  }
  Item item{call, arg, &Wt::web::thisThreadContext(), nullptr};
  std::uint64_t own = 0;
  {
    std::lock_guard lock(mutex);
    if (held) {
      queue.push_back(&item);
      queued.fetch_add(1, std::memory_order_relaxed);
    } else {
      held = true;
      own = ++term;
    }
  }
  if (own) {
    holdAndRun(item, own);
  } else if (awaitTurn(item) == kReclaimed) {
    runDirect(call, arg);
    return;
  }
  if (item.error) std::rethrow_exception(item.error);
}

void funnel_leave_before_blocking() noexcept {
  if (!holding) return;
  Succession next;
  {
    std::lock_guard lock(mutex);
    if (holding == term) {
      if (queue.empty())
        held = false;
      else
        next = passOn();
    }
    holding = 0;
  }
  next.start();
}

FunnelCounts funnel_counts() noexcept {
  return {combined.load(std::memory_order_relaxed), handed.load(std::memory_order_relaxed),
          takenOver.load(std::memory_order_relaxed)};
}

}  // namespace korvel
