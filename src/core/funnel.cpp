#include "core/funnel.h"

#include <linux/futex.h>
#include <nanobind/nanobind.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <ctime>
#include <deque>
#include <exception>
#include <mutex>

#include "../../toolkit/src/web/ContextExchange.h"
#include "core/thread_state.h"

namespace nb = nanobind;

namespace korvel {

namespace {

using Clock = std::chrono::steady_clock;

// What became of a queued call. kParked is or-ed in by a waiter asleep on the word.
enum : int {
  kQueued = 0,
  kRunning = 1,    // the holder runs it; its end is kDone
  kDone = 2,       // it ran (its exception, if any, is in the item)
  kPromoted = 3,   // not run: its thread holds the role now and runs it first
  kReclaimed = 4,  // not run: its thread takes the interpreter lock itself
  kStateMask = 0xff,
  kParked = 0x100,
};

// Queued calls served by the holder before it hands the role to the oldest waiter: that
// bounds how long the holder's own work waits behind others'.
constexpr int kBatch = 32;

// How long a queued call waits for the holder to start it before its thread stops trusting
// the holder (whose running call may have released the lock inside Python).
constexpr auto kPatience = std::chrono::milliseconds(1);

// Polls of a waiter before it sleeps: a queued call is usually done within a few
// microseconds, sooner than a sleep and a wake-up would take.
constexpr int kSpins = 512;

struct Item {
  void (*call)(void *);
  void *arg;
  Wt::web::CurrentContext *context;  // the queuing thread's, lent to the holder for the call
  std::exception_ptr error;
  std::atomic<int> state{kQueued};
};

std::mutex mutex;          // the members below; never held while Python or a lock is waited for
std::deque<Item *> queue;  // oldest first
bool held = false;         // some thread holds the role
bool stalled = false;      // a waiter ran out of patience: newcomers take the lock themselves
thread_local bool holding = false;  // this thread holds the role
std::atomic<unsigned long> combined{0}, handed{0}, reclaimed{0};

void futexWait(std::atomic<int> &word, int expected, const timespec *timeout) {
  syscall(SYS_futex, reinterpret_cast<int *>(&word), FUTEX_WAIT_PRIVATE, expected, timeout, nullptr,
          0);
}

// The waiter may already be gone when this runs (it saw the state without sleeping again);
// a wake-up on its old address is harmless: futex waiters tolerate spurious wake-ups.
void futexWake(std::atomic<int> &word) {
  syscall(SYS_futex, reinterpret_cast<int *>(&word), FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
}

// Ends the wait of item's thread with `state`. The item may be gone right after.
void settle(Item &item, int state) {
  if (state == kPromoted) handed.fetch_add(1, std::memory_order_relaxed);
  if (state == kReclaimed) reclaimed.fetch_add(1, std::memory_order_relaxed);
  if (item.state.exchange(state, std::memory_order_acq_rel) & kParked) futexWake(item.state);
}

void cpuRelax() noexcept {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#elif defined(__aarch64__)
  asm volatile("yield");
#endif
}

void runDirect(void (*call)(void *), void *arg) {
  GilScope gil;
  call(arg);
}

// Waits until the holder settles item; answers the state it settled (kDone, kPromoted or
// kReclaimed). Out of patience while the item is still queued, the thread takes it back:
// kReclaimed, after marking the holder stalled and releasing every other queued call too.
int awaitTurn(Item &item) {
  for (int i = 0; i < kSpins; ++i) {
    const int s = item.state.load(std::memory_order_acquire);
    if (s >= kDone) return s;
    cpuRelax();
  }
  const Clock::time_point deadline = Clock::now() + kPatience;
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
    const auto left = deadline - Clock::now();
    if (left <= Clock::duration::zero()) {
      std::deque<Item *> released;
      {
        std::lock_guard lock(mutex);
        const auto it = std::find(queue.begin(), queue.end(), &item);
        if (it == queue.end()) continue;  // the holder took it meanwhile
        queue.erase(it);
        stalled = true;
        released.swap(queue);
      }
      for (Item *other : released) settle(*other, kReclaimed);
      reclaimed.fetch_add(1, std::memory_order_relaxed);
      return kReclaimed;
    }
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
    const timespec timeout{static_cast<time_t>(ns / 1000000000),
                           static_cast<long>(ns % 1000000000)};
    futexWait(item.state, s, &timeout);
  }
}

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

// Runs with the role: own's call first, then the queued ones, until the queue is empty, the
// batch is spent (the role passes to the oldest waiter) or the role was left in a call.
void holdAndRun(Item &own) {
  holding = true;
  PyGILState_STATE gil = PyGILState_Ensure();
  note_gil_held(1);
  try {
    own.call(own.arg);
  } catch (...) {
    own.error = std::current_exception();
  }
  int ran = 0;
  for (;;) {
    Item *next = nullptr;
    Item *heir = nullptr;
    {
      std::lock_guard lock(mutex);
      if (!holding) break;  // left while blocking: another thread holds the role now
      stalled = false;
      if (!queue.empty()) {
        if (ran < kBatch) {
          next = queue.front();
          queue.pop_front();
          next->state.fetch_add(kRunning - kQueued, std::memory_order_acq_rel);
        } else {
          heir = queue.front();
          queue.pop_front();
          holding = false;
        }
      }
    }
    if (next) {
      runQueued(*next);
      ++ran;
      continue;
    }
    if (heir) {
      note_gil_held(-1);
      PyGILState_Release(gil);
      settle(*heir, kPromoted);
      return;
    }
    // The queue looked empty: let the lock go first, then make sure nothing was queued
    // meanwhile (whoever queued it would wait for this thread).
    note_gil_held(-1);
    PyGILState_Release(gil);
    {
      std::lock_guard lock(mutex);
      if (queue.empty()) {
        held = false;
        stalled = false;
        holding = false;
        return;
      }
    }
    gil = PyGILState_Ensure();
    note_gil_held(1);
  }
  note_gil_held(-1);
  PyGILState_Release(gil);
}

}  // namespace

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
  int state = kPromoted;
  {
    std::lock_guard lock(mutex);
    if (held) {
      if (stalled) {
        state = kReclaimed;
      } else {
        queue.push_back(&item);
        state = kQueued;
      }
    } else {
      held = true;
    }
  }
  if (state == kQueued) state = awaitTurn(item);
  if (state == kReclaimed) {
    runDirect(call, arg);
    return;
  }
  if (state == kPromoted) holdAndRun(item);
  if (item.error) std::rethrow_exception(item.error);
}

void funnel_leave_before_blocking() noexcept {
  if (!holding) return;
  Item *heir = nullptr;
  {
    std::lock_guard lock(mutex);
    holding = false;
    if (queue.empty()) {
      held = false;
      stalled = false;
    } else {
      heir = queue.front();
      queue.pop_front();
    }
  }
  if (heir) settle(*heir, kPromoted);
}

FunnelCounts funnel_counts() noexcept {
  return {combined.load(std::memory_order_relaxed), handed.load(std::memory_order_relaxed),
          reclaimed.load(std::memory_order_relaxed)};
}

}  // namespace korvel
