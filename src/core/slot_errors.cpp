#include "core/slot_errors.h"

#include <cxxabi.h>
#include <nanobind/stl/string.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "../../toolkit/src/Embedding.h"

namespace korvel {

namespace {

using Clock = std::chrono::steady_clock;

std::atomic<std::uint64_t> connections_made{0};

// The type of sys.unraisablehook's argument (UnraisableHookArgs), which Python does not name:
// the default hook takes nothing else. Kept for the process.
PyObject *hook_args_type = nullptr;

// The Python name of a bound class, else the C++ name without its namespaces.
std::string class_name(const std::type_info &type) {
  if (PyObject *bound = nb::detail::nb_type_lookup(&type))
    return nb::cast<std::string>(nb::handle(bound).attr("__name__"));
  int status = 0;
  const std::unique_ptr<char, void (*)(void *)> demangled(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  std::string name = status == 0 && demangled ? demangled.get() : type.name();
  name.resize(std::min(name.size(), name.find('<')));  // a template's arguments
  const std::size_t colons = name.rfind("::");
  return colons == std::string::npos ? name : name.substr(colons + 2);
}

std::string with_article(const std::string &name) {
  const bool vowel = !name.empty() && std::string("AEIOU").find(name.front()) != std::string::npos;
  return (vowel ? "an " : "a ") + name;
}

// "'click' of a WPushButton", "a JSignal0 of a WMediaPlayer", "a StringSignal".
std::string signal_label(const SlotSite &site) {
  std::string label =
      site.event ? "'" + std::string(site.event) + "'" : with_article(class_name(*site.signal));
  if (site.sender) label += " of " + with_article(class_name(*site.sender));
  return label;
}

// "file:line" of the frame that raised, or "" when the error has no traceback (one raised by
// the call itself, a callable given too many arguments).
std::string raised_at(const nb::python_error &error) {
  nb::object frame = error.traceback();
  if (!frame.is_valid() || frame.is_none()) return {};
  for (nb::object next = frame.attr("tb_next"); !next.is_none(); next = frame.attr("tb_next"))
    frame = next;
  return nb::cast<std::string>(frame.attr("tb_frame").attr("f_code").attr("co_filename")) + ":" +
         std::to_string(nb::cast<long>(frame.attr("tb_lineno")));
}

// The failures reported in the last kFoldWindow, and how often each came again since. A thread
// of its own logs each count when its window is over; it runs while there are windows to
// close, and touches nothing of Python. Never destroyed, so that the thread never outlives it.
class Folds {
 public:
  // Whether the failure of that key is to be reported: false when it was, within the window
  // (then it is counted). summary says what it was, for its count.
  bool first(const std::string &key, std::string summary) {
    std::vector<std::string> lines;
    bool report = true;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      const Clock::time_point now = Clock::now();
      auto [it, made] = folds_.try_emplace(key);
      Fold &fold = it->second;
      if (!made && now < fold.until) {
        ++fold.repeats;
        report = false;
      } else {
        if (fold.repeats > 0) lines.push_back(countOf(fold));
        fold = Fold{now + kFoldWindow, 0, std::move(summary)};
        closing_.emplace_back(fold.until, key);
        startCloser();
      }
    }
    for (const std::string &line : lines) Wt::detail::logError(line);
    return report;
  }

  // Logs every count so far, and counts from zero again.
  void flush() {
    std::vector<std::string> lines;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      for (auto &[key, fold] : folds_)
        if (fold.repeats > 0) {
          lines.push_back(countOf(fold));
          fold.repeats = 0;
        }
    }
    for (const std::string &line : lines) Wt::detail::logError(line);
  }

 private:
  struct Fold {
    Clock::time_point until;
    std::size_t repeats = 0;
    std::string summary;
  };

  static std::string countOf(const Fold &fold) {
    return fold.summary + " repeated " + std::to_string(fold.repeats) +
           (fold.repeats == 1 ? " time" : " times");
  }

  // Holding mutex_.
  void startCloser() {
    if (closer_) return;
    try {
      std::thread([this] { closeWindows(); }).detach();
      closer_ = true;
    } catch (const std::system_error &) {
      // No thread: the counts are logged by the next failure of their kind, or at exit.
    }
  }

  // The closer: the windows end in the order they began (each is kFoldWindow long).
  void closeWindows() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!closing_.empty()) {
      const auto [until, key] = closing_.front();
      if (Clock::now() < until) {
        ended_.wait_until(lock, until);
        continue;
      }
      closing_.pop_front();
      const auto it = folds_.find(key);
      if (it == folds_.end() || it->second.until != until) continue;  // a later window's
      std::string line = it->second.repeats > 0 ? countOf(it->second) : std::string();
      folds_.erase(it);
      if (line.empty()) continue;
      lock.unlock();
      Wt::detail::logError(line);
      lock.lock();
    }
    closer_ = false;
  }

  std::mutex mutex_;
  std::condition_variable ended_;  // nobody notifies: the closer waits for the clock
  std::unordered_map<std::string, Fold> folds_;
  std::deque<std::pair<Clock::time_point, std::string>> closing_;  // when each window ends
  bool closer_ = false;                                            // the closer runs
};

Folds &folds() {
  static Folds *const instance = new Folds;
  return *instance;
}

// Calls sys.unraisablehook as PyErr_WriteUnraisable() would, with message as its err_msg.
void call_hook(nb::python_error &error, const std::string &message, nb::handle callable) {
  nb::object hook = nb::getattr(nb::module_::import_("sys"), "unraisablehook", nb::none());
  if (!hook_args_type || hook.is_none()) return error.discard_as_unraisable(callable);
  nb::object traceback = error.traceback();
  nb::object args = nb::handle(hook_args_type)(
      nb::make_tuple(error.type(), error.value(), traceback.is_valid() ? traceback : nb::none(),
                     message, callable));
  try {
    hook(args);
  } catch (nb::python_error &failed) {
    failed.discard_as_unraisable(hook);  // as Python reports a hook that raises
  }
}

}  // namespace

std::uint64_t next_connection_number() noexcept {
  return connections_made.fetch_add(1, std::memory_order_relaxed) + 1;
}

void report_slot_error(nb::python_error &error, nb::handle callable,
                       const SlotSite &site) noexcept {
  try {
    const std::string session = Wt::web::currentSessionName();
    const std::string message = "Exception ignored in a slot" +
                                (session.empty() ? std::string() : " of " + session) + " on " +
                                signal_label(site);
    const std::string type = nb::cast<std::string>(error.type().attr("__qualname__"));
    const std::string place = raised_at(error);
    const std::string key =
        std::to_string(site.connection) + '\n' + session + '\n' + type + '\n' + place;
    std::string summary = message + ": " + type + (place.empty() ? "" : " at " + place);
    if (folds().first(key, std::move(summary))) call_hook(error, message, callable);
  } catch (nb::python_error &failed) {
    failed.discard_as_unraisable(callable);
  } catch (...) {
    error.discard_as_unraisable(callable);
  }
}

void flush_slot_error_repeats() noexcept {
  try {
    folds().flush();
  } catch (...) {
    // Out of memory for the lines: the counts are lost.
  }
}

void install_slot_error_reports() {
  // Python names the argument's type nowhere: one report, caught, shows it.
  nb::module_ sys = nb::module_::import_("sys");
  nb::object saved = sys.attr("unraisablehook");
  nb::list seen;
  sys.attr("unraisablehook") = seen.attr("append");
  PyErr_SetString(PyExc_RuntimeError, "the type of sys.unraisablehook's argument");
  PyErr_WriteUnraisable(Py_None);
  sys.attr("unraisablehook") = saved;
  if (seen.size() == 1) hook_args_type = nb::handle(seen[0].type()).inc_ref().ptr();
  nb::module_::import_("atexit").attr("register")(nb::cpp_function(&flush_slot_error_repeats));
}

}  // namespace korvel
