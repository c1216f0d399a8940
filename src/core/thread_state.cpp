#include "core/thread_state.h"

#include <nanobind/nanobind.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include "core/funnel.h"

namespace nb = nanobind;

namespace korvel {

namespace {

// Set by an atexit function: from then on the interpreter may be finalizing,
// and a thread that takes its lock may be stopped there.
std::atomic<bool> exiting{false};

// The interpreter's main thread, which goes on to finalize it.
unsigned long main_thread = 0;

// Toolkit threads that are retaking the interpreter lock, counted so that the
// exit waits for them instead of finalizing under them (CPython ends a thread
// that asks for the lock after that inside the request, unwinding C++ frames
// that cannot be unwound: the process aborts).
std::mutex gate;
std::condition_variable retaken;
int retaking = 0;

// False once the exit began: the caller must not ask for the lock.
bool begin_retake() {
  std::lock_guard lock(gate);
  if (exiting.load()) return false;
  ++retaking;
  return true;
}

void end_retake() {
  {
    std::lock_guard lock(gate);
    --retaking;
  }
  retaken.notify_all();
}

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
    if (!state_ || !begin_retake()) return;
    PyEval_RestoreThread(state_);
    PyGILState_Release(entered_);  // the last release: destroys the state
    end_retake();
  }
  bool kept() const noexcept { return state_ != nullptr; }
  KeptThreadState(const KeptThreadState &) = delete;
  KeptThreadState &operator=(const KeptThreadState &) = delete;

 private:
  PyGILState_STATE entered_ = PyGILState_UNLOCKED;
  PyThreadState *state_ = nullptr;
};

// GilScopes (and the funnel's holds) open on this thread, not released by a BlockingCall.
thread_local int gil_depth = 0;

// nanobind lists, as the interpreter ends, every instance, type and function of the module
// still alive, as a reference counting fault of the binding. A thread that is still running
// Python code at exit (a daemon thread serving HTTP, polling, sleeping) holds its frames, and
// through the functions it runs their modules' globals, for good: whatever those refer to is
// never freed, and nanobind would list it although nothing leaked. So at exit, while another
// thread has a Python frame on its stack, the list is not printed. It is printed whatever the
// threads do in a debug or sanitizer build, and with KORVEL_LEAK_WARNINGS=1 in the
// environment (a cycle through C++ that the collector cannot see shows up there).
bool leak_report_asked_for() {
#if !defined(NDEBUG) || defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  return true;
#else
  const char *asked = std::getenv("KORVEL_LEAK_WARNINGS");
  return asked && std::strcmp(asked, "1") == 0;
#endif
}

// With the interpreter lock held, at exit.
void quiet_leak_report_behind_running_threads() {
  if (leak_report_asked_for()) return;
  try {
    const unsigned long self = PyThread_get_thread_ident();
    nb::dict frames = nb::borrow<nb::dict>(nb::module_::import_("sys").attr("_current_frames")());
    for (auto [ident, frame] : frames) {
      if (nb::cast<unsigned long>(ident) != self) {
        nb::set_leak_warnings(false);
        return;
      }
    }
  } catch (nb::python_error &) {
    // No answer: the report stays as it is.
  }
}

}  // namespace

GilScope::GilScope() noexcept {
  keep_thread_state();
  state_ = PyGILState_Ensure();
  ++gil_depth;
}

GilScope::~GilScope() {
  --gil_depth;
  PyGILState_Release(state_);
}

bool gil_held_here() noexcept { return gil_depth > 0; }

void note_gil_held(int change) noexcept { gil_depth += change; }

bool keep_thread_state() noexcept {
  if (exiting.load()) return false;
  static thread_local KeptThreadState state;
  return state.kept();
}

bool interpreter_exiting() noexcept { return exiting.load(); }

BlockingCall::BlockingCall() noexcept : held_(gil_depth) {
  funnel_leave_before_blocking();
  gil_depth = 0;
  state_ = PyEval_SaveThread();
}

BlockingCall::~BlockingCall() {
  if (PyThread_get_thread_ident() == main_thread) {
    PyEval_RestoreThread(state_);
    gil_depth = held_;
    return;
  }
  if (!begin_retake()) {
    for (;;) std::this_thread::sleep_for(std::chrono::hours(1));  // until the process ends
  }
  PyEval_RestoreThread(state_);
  end_retake();
  gil_depth = held_;
}

void watch_interpreter_exit() {
  main_thread = nb::cast<unsigned long>(
      nb::module_::import_("threading").attr("main_thread")().attr("ident"));
  nb::module_::import_("atexit").attr("register")(nb::cpp_function([] {
    quiet_leak_report_behind_running_threads();
    // From here on no thread starts to retake the lock; the ones that already
    // asked for it get it before the interpreter goes on to finalize.
    std::unique_lock lock(gate);
    exiting.store(true);
    if (retaking == 0) return;
    PyThreadState *state = PyEval_SaveThread();
    retaken.wait(lock, [] { return retaking == 0; });
    lock.unlock();
    PyEval_RestoreThread(state);
  }));
}

}  // namespace korvel
