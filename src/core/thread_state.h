#pragma once

#include <Python.h>

namespace korvel {

/// Call on a toolkit thread just before taking the interpreter lock.
///
/// Taking the lock on a thread Python does not know makes a Python thread
/// state, and releasing it destroys that state again (unmapping its frame
/// stack: a system call and a TLB flush on every CPU, per request or event).
/// The first call on a thread makes one state that the thread keeps for its
/// whole life, so later acquisitions there are a plain take of the lock.
/// Threads Python made, and any thread once the interpreter exits, are left
/// alone. Answers whether this is a toolkit thread keeping its state.
bool keep_thread_state() noexcept;

/// Takes the interpreter lock on a toolkit thread for a scope (keep_thread_state() first),
/// noting that this thread holds it: Python work queued through the funnel (core/funnel.h)
/// from inside the scope runs at once instead of waiting for another thread.
class GilScope {
 public:
  GilScope() noexcept;
  ~GilScope();
  GilScope(const GilScope &) = delete;
  GilScope &operator=(const GilScope &) = delete;

 private:
  PyGILState_STATE state_;
};

/// Whether this thread holds the interpreter lock through a GilScope (or the funnel) that no
/// BlockingCall has released since.
bool gil_held_here() noexcept;

/// Notes that this thread took (+1) or let go (-1) of the interpreter lock by other means.
void note_gil_held(int change) noexcept;

/// Whether the interpreter has begun to exit (its atexit functions run).
bool interpreter_exiting() noexcept;

/// Releases the interpreter lock around a call that blocks (a server stop, a
/// wait for a session lock), like nb::gil_scoped_release, with one
/// difference: a thread other than the main one that returns from the call
/// after the interpreter began to exit stays parked instead of retaking the
/// lock. CPython ends such a thread inside the lock acquisition, which unwinds
/// through C++ frames that cannot be unwound and aborts the whole process.
class BlockingCall {
 public:
  BlockingCall() noexcept;
  ~BlockingCall();
  BlockingCall(const BlockingCall &) = delete;
  BlockingCall &operator=(const BlockingCall &) = delete;

 private:
  PyThreadState *state_;
  int held_;  // this thread's GilScope depth, zero while the call blocks
};

/// Registers the atexit function after which no new thread state is kept and
/// none is destroyed by its thread (the exiting interpreter frees them all). It
/// also quiets nanobind's leak report when other threads still run Python code
/// (see thread_state.cpp; KORVEL_LEAK_WARNINGS=1 keeps it).
void watch_interpreter_exit();

}  // namespace korvel
