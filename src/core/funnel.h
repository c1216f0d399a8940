// The funnel: Python work of the toolkit's threads, run by whichever thread holds the role of
// running it.
//
// When several workers each took the interpreter lock for their own slot, most of their
// time went to handing it to one another (a futex wake-up per hand-over, and CPython's
// forced switches once a waiter had waited 5 ms). Instead, a worker that finds the role free
// takes it and runs its call at once; one that finds it taken queues its call and waits. The
// queued calls are run one after another by a combiner, a thread of the funnel's own, each
// in the context of the worker that queued it (WApplication::instance() and the session lock
// it holds), with the interpreter lock held across them. The C++ work around the calls
// (parsing, rendering, writing) stays on each worker, in parallel.
//
// A worker that holds the role has work of its own to finish after its call, so it serves
// nobody else's call: what was queued meanwhile passes to a combiner when its call returns
// (a woken one, or a new one), as it does at once when its call enters a BlockingCall. A
// combiner, which has no work of its own, serves until the queue stays empty for a moment.
// When the holder starts no call for a while (its running call released the lock inside
// Python, in time.sleep or I/O, or runs long), a waiting worker gives the role to another
// combiner, and the old holder, once its call returns, lets the lock go and serves nothing
// more. So a slot that blocks holds back no other session's call: not the queued ones, and
// not the one whose worker would otherwise have run it.
#pragma once

#include <type_traits>

namespace korvel {

/// Runs call(arg) with the interpreter lock held, on this thread or on a combiner while this
/// thread waits. What it throws is thrown here. A thread that already holds the lock runs it
/// at once.
void run_with_gil(void (*call)(void *), void *arg);

/// Runs f() as run_with_gil does.
template <class F>
void run_with_gil(F &&f) {
  run_with_gil([](void *p) { (*static_cast<std::remove_reference_t<F> *>(p))(); },
               static_cast<void *>(&f));
}

/// Called by a thread that is about to release the interpreter lock to block: if it holds
/// the funnel's role, the role passes to a combiner (or is left free when nothing waits).
void funnel_leave_before_blocking() noexcept;

/// What the funnel did since the process started (tests and benchmarks).
struct FunnelCounts {
  unsigned long combined;    ///< queued calls run by combiners
  unsigned long handed;      ///< times the role passed to a combiner
  unsigned long taken_over;  ///< of those, the times a waiting thread passed it (a stalled holder)
};
FunnelCounts funnel_counts() noexcept;

}  // namespace korvel
