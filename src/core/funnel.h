// The funnel: Python work of the toolkit's threads, run by whichever of them holds the
// interpreter lock.
//
// When several workers each took the interpreter lock for their own slot, most of their
// time went to handing it to one another (a futex wake-up per hand-over, and CPython's
// forced switches once a waiter had waited 5 ms). Instead, a worker that finds the lock
// taken by another worker's Python work queues its call and waits; the holder runs the
// queued calls, each in the context of the worker that queued it (WApplication::instance()
// and the session lock it holds), before it lets the lock go. The C++ work around the
// calls (parsing, rendering, writing) stays on each worker, in parallel.
//
// The holder hands its role on after a batch, and at once when it enters a BlockingCall. A
// queued call that waits too long (the running call released the lock inside Python, in
// time.sleep or I/O) is taken back by its worker, which then takes the lock itself, as do
// the workers after it until the holder makes progress again: one slow call costs the
// others no more than a single interpreter lock implies.
#pragma once

#include <type_traits>

namespace korvel {

/// Runs call(arg) with the interpreter lock held, on this thread or on the thread that
/// holds the lock for other Python work of the toolkit's threads. What it throws is thrown
/// here. A thread that already holds the lock runs it at once.
void run_with_gil(void (*call)(void *), void *arg);

/// Runs f() as run_with_gil does.
template <class F>
void run_with_gil(F &&f) {
  run_with_gil([](void *p) { (*static_cast<std::remove_reference_t<F> *>(p))(); },
               static_cast<void *>(&f));
}

/// Called by a thread that is about to release the interpreter lock to block: if it holds
/// the funnel's role, the role passes to a waiting thread (or is left free).
void funnel_leave_before_blocking() noexcept;

/// What the funnel did since the process started (tests and benchmarks).
struct FunnelCounts {
  unsigned long combined;   ///< queued calls run by the holder
  unsigned long handed;     ///< times the role passed to a waiting thread
  unsigned long reclaimed;  ///< queued calls whose thread took the lock itself
};
FunnelCounts funnel_counts() noexcept;

}  // namespace korvel
