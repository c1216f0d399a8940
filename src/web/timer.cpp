// register_timer: WTimer, with its interval as a datetime.timedelta (or a float of seconds).
#include <Wt/WTimer.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <thread>

#include "core/properties.h"
#include "core/signal_wrappers.h"
#include "core/thread_state.h"
#include "module/registration.h"

namespace korvel {

namespace {

using Milliseconds = std::chrono::milliseconds;

// The timer Python makes. Its destructor runs with the interpreter lock held; a slot that
// another thread is running may be waiting for that lock, so the lock is let go while the
// emission finishes (stop() first: no new one starts).
class PyTimer : public Wt::WTimer {
 public:
  ~PyTimer() override {
    if (!isFiringElsewhere()) return;
    stop();
    BlockingCall released;
    while (isFiringElsewhere()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
};

nb::handle timedelta_type() {
  static PyObject *type =
      nb::object(nb::module_::import_("datetime").attr("timedelta")).release().ptr();
  return type;
}

// Reads an int attribute of a timedelta; a failure goes to the unraisable hook with the
// value as its context and fails the assignment with TypeError.
std::int64_t delta_part(nb::handle value, const char *name) {
  PyObject *part = PyObject_GetAttrString(value.ptr(), name);
  long long result = part ? PyLong_AsLongLong(part) : -1;
  Py_XDECREF(part);
  if (PyErr_Occurred()) {
    PyErr_WriteUnraisable(value.ptr());
    throw nb::type_error("interval: could not read the timedelta");
  }
  return result;
}

[[noreturn]] void overflow(const char *message) {
  PyErr_SetString(PyExc_OverflowError, message);
  throw nb::python_error();
}

Milliseconds interval_from_python(nb::handle value) {
  if (PyObject_IsInstance(value.ptr(), timedelta_type().ptr()) == 1) {
    const std::int64_t days = delta_part(value, "days");
    const std::int64_t seconds = delta_part(value, "seconds");
    const std::int64_t micros = delta_part(value, "microseconds");
    std::int64_t total = 0;
    if (__builtin_mul_overflow(days, std::int64_t(86400), &total) ||
        __builtin_add_overflow(total, seconds, &total) ||
        __builtin_mul_overflow(total, std::int64_t(1000000), &total) ||
        __builtin_add_overflow(total, micros, &total))
      overflow("interval: the timedelta is too large");
    return Milliseconds(total / 1000);
  }
  if (PyFloat_Check(value.ptr())) {
    const double ms = PyFloat_AsDouble(value.ptr()) * 1000.0;
    if (std::isnan(ms)) throw nb::value_error("interval: NaN is not a duration");
    if (std::isinf(ms)) throw nb::value_error("interval: an infinite duration");
    // 2^63 is exactly representable; anything at or beyond it does not fit.
    if (ms >= 9223372036854775808.0 || ms < -9223372036854775808.0)
      overflow("interval: the number of seconds is too large");
    return Milliseconds(static_cast<std::int64_t>(ms));
  }
  throw nb::type_error("interval: expected a datetime.timedelta or a float number of seconds");
}

nb::object interval_to_python(Milliseconds interval) {
  const std::int64_t ms = interval.count();
  const std::int64_t days = ms / 86400000;
  const std::int64_t rest = ms - days * 86400000;
  return timedelta_type()(days, rest / 1000, (rest % 1000) * 1000);
}

}  // namespace

void register_timer(nb::module_ &m) {
  using Wt::WTimer;
  nb::class_<WTimer, Wt::WObject> cls(m, "WTimer");
  cls.def(nb::new_([] { return static_cast<WTimer *>(new PyTimer()); }))
      .def_prop_rw(
          "interval", [](const WTimer &t) { return interval_to_python(t.interval()); },
          [](WTimer &t, nb::handle value) { t.setInterval(interval_from_python(value)); },
          nb::for_getter(nb::sig("def interval(self, /) -> datetime.timedelta")),
          nb::for_setter(
              nb::sig("def interval(self, value: datetime.timedelta | float, /) -> None")),
          "Time between successive timer firings, as a datetime.timedelta. Re-assigning while "
          "the timer is active reschedules it.")
      .def_prop_ro("is_active", &WTimer::isActive,
                   "True between start() and stop() (or first timeout when single_shot is True).")
      .def_prop_rw("single_shot", &WTimer::isSingleShot, &WTimer::setSingleShot,
                   "When True, the timer fires exactly once and then deactivates.",
                   nb::for_setter(nb::name("single_shot")))
      .def("start", &WTimer::start,
           "Begin firing the timeout signal at every interval. No-op if the timer is already "
           "active.")
      .def("stop", &WTimer::stop, "Stop a running timer. Safe to call from within a timeout slot.");
  cls.def_prop_ro(
      "timeout", [](WTimer &t) -> Wt::EventSignal<Wt::WMouseEvent> & { return t.timeout(); },
      nb::rv_policy::reference_internal,
      "EventSignal[WMouseEvent] — fires every interval. The event payload is an implementation "
      "artefact; slots typically ignore it.");
}

}  // namespace korvel
