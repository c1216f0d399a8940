#include "web/Current.h"

#include <Wt/WApplication.h>
#include <Wt/WObject.h>

#include <utility>

#include "http/client/detail/CurrentSession.h"
#include "web/ContextExchange.h"

namespace Wt::web {

CurrentContext& currentContext() noexcept {
  thread_local CurrentContext context;
  return context;
}

CurrentContext& thisThreadContext() noexcept { return currentContext(); }

void exchangeContext(CurrentContext& other) noexcept { std::swap(currentContext(), other); }

WApplication* currentApplication() noexcept {
  const CurrentContext& c = currentContext();
  // A lock released on another thread leaves this thread's context behind; the token tells.
  if (!c.app || (c.lock && !c.lock->isHeld(c.token))) return nullptr;
  return c.app;
}

}  // namespace Wt::web

namespace Wt {

bool WObject::currentThreadHolds(const void* lock) noexcept {
  const web::CurrentContext& c = web::currentContext();
  // c.lock keeps the lock it names alive, so only a match is ever dereferenced.
  return c.lock.get() == lock && c.lock->isHeld(c.token);
}

}  // namespace Wt

namespace Wt::web {

CurrentScope::CurrentScope(WApplication* app, std::shared_ptr<SessionLock> lock,
                           SessionLock::Token token, Session* constructing)
    : saved_(std::move(currentContext())) {
  CurrentContext& c = currentContext();
  c.app = app;
  c.lock = std::move(lock);
  c.token = token;
  c.constructing = constructing;
}

CurrentScope::~CurrentScope() { currentContext() = std::move(saved_); }

}  // namespace Wt::web

namespace Wt::Http::detail {

std::string currentSessionId() {
  const WApplication* app = WApplication::instance();
  return app ? app->sessionId() : std::string();
}

}  // namespace Wt::Http::detail
