// Wt::WTimer: a timer that emits timeout() in its session, once or at every interval.
#pragma once

#include <Wt/WEvent.h>
#include <Wt/WObject.h>
#include <Wt/WSignal.h>

#include <chrono>
#include <memory>

namespace Wt {

/// A timer: timeout() fires after every interval (once with singleShot) while it is active.
///
/// A timer started inside a session fires there, holding the session lock with instance()
/// set, and the changes its slots make are pushed to the page (with server push on). One
/// started outside any session fires on a toolkit thread. Destroying a timer stops it: no
/// timeout() follows, also when it is destroyed inside its own slot or after its session ended.
class WTimer : public WObject {
 public:
  /// Creates an inactive timer with an interval of 0 ms.
  WTimer();
  /// Stops the timer; waits for a timeout() that another thread is emitting now.
  ~WTimer() override;

  /// Returns the interval.
  std::chrono::milliseconds interval() const;
  /// Sets the interval; an active timer is rescheduled from now.
  void setInterval(std::chrono::milliseconds interval);

  /// Returns whether the timer runs.
  bool isActive() const;
  /// Returns whether the timer fires only once.
  bool isSingleShot() const;
  /// Sets whether the timer fires only once.
  void setSingleShot(bool singleShot);

  /// Starts the timer, in the current session if any; does nothing when it runs already.
  void start();
  /// Stops the timer; safe inside a timeout() slot.
  void stop();

  /// Emitted at every interval.
  EventSignal<WMouseEvent>& timeout() { return timeout_; }

  /// Whether a thread other than this one emits timeout() now (toolkit-internal: a binding
  /// that must let go of a lock before the destructor waits asks this first).
  bool isFiringElsewhere() const;

  struct Shared;

 private:
  std::shared_ptr<Shared> shared_;
  EventSignal<WMouseEvent> timeout_;

  void arm();
};

}  // namespace Wt
