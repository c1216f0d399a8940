#pragma once

namespace korvel {

/// Call on a toolkit thread just before taking the interpreter lock.
///
/// Taking the lock on a thread Python does not know makes a Python thread
/// state, and releasing it destroys that state again (unmapping its frame
/// stack: a system call and a TLB flush on every CPU, per request or event).
/// The first call on a thread makes one state that the thread keeps for its
/// whole life, so later acquisitions there are a plain take of the lock.
/// Threads Python made, and any thread once the interpreter exits, are left
/// alone.
void keep_thread_state() noexcept;

/// Registers the atexit function after which no new thread state is kept and
/// none is destroyed by its thread (the exiting interpreter frees them all).
void watch_interpreter_exit();

}  // namespace korvel
