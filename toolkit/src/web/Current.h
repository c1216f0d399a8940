// The application a thread works for (WApplication::instance()), set for the length of a
// task or an UpdateLock and restored afterwards, so that it never leaks into the next task.
#pragma once

#include <memory>

#include "SessionLock.h"

namespace Wt {
class WApplication;
}  // namespace Wt

namespace Wt::web {

class Session;

/// What WApplication::instance() answers from, per thread.
struct CurrentContext {
  WApplication* app = nullptr;
  std::shared_ptr<SessionLock> lock;  ///< null for an application of no session
  SessionLock::Token token = 0;       ///< the holding that makes app current
  Session* constructing = nullptr;    ///< the session whose creator runs on this thread
};

/// Returns this thread's context.
CurrentContext& currentContext() noexcept;

/// Returns the current application: the context's, while its holding lasts.
WApplication* currentApplication() noexcept;

/// Sets this thread's context for a scope and restores the previous one after it.
class CurrentScope {
 public:
  /// Makes app current under the holding token of lock.
  CurrentScope(WApplication* app, std::shared_ptr<SessionLock> lock, SessionLock::Token token,
               Session* constructing = nullptr);
  ~CurrentScope();

  CurrentScope(const CurrentScope&) = delete;
  CurrentScope& operator=(const CurrentScope&) = delete;

 private:
  CurrentContext saved_;
};

}  // namespace Wt::web
