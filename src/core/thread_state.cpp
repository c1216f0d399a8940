#include "core/thread_state.h"

#include <nanobind/nanobind.h>

#include <atomic>

namespace nb = nanobind;

namespace korvel {

namespace {

// Set by an atexit function: from then on the interpreter may be finalizing,
// and a thread that takes its lock may be stopped there.
std::atomic<bool> interpreter_exiting{false};

class KeptThreadState {
 public:
  KeptThreadState() noexcept {
    if (PyGILState_GetThisThreadState()) return;  // a Python thread: it has its own
    entered_ = PyGILState_Ensure();               // makes this thread's state ...
    state_ = PyEval_SaveThread();                 // ... and keeps it, lock released
  }
  ~KeptThreadState() {
    // At the thread's end. Once the interpreter is exiting it frees every
    // thread state itself: leave this one to it.
    if (!state_ || interpreter_exiting.load() || !nb::is_alive()) return;
    PyEval_RestoreThread(state_);
    PyGILState_Release(entered_);  // the last release: destroys the state
  }
  KeptThreadState(const KeptThreadState &) = delete;
  KeptThreadState &operator=(const KeptThreadState &) = delete;

 private:
  PyGILState_STATE entered_ = PyGILState_UNLOCKED;
  PyThreadState *state_ = nullptr;
};

}  // namespace

void keep_thread_state() noexcept {
  if (interpreter_exiting.load()) return;
  static thread_local KeptThreadState state;
}

void watch_interpreter_exit() {
  nb::module_::import_("atexit").attr("register")(
      nb::cpp_function([] { interpreter_exiting.store(true); }));
}

}  // namespace korvel
