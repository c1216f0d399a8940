#include "web/Hooks.h"

#include <Wt/WApplication.h>

#include <atomic>

namespace Wt::web {

namespace {
std::atomic<SessionEndedHook> endedHook{nullptr};
}  // namespace

void setSessionEndedHook(SessionEndedHook hook) noexcept { endedHook.store(hook); }

void runSessionEndedHook(const void* application) noexcept {
  if (SessionEndedHook hook = endedHook.load()) hook(application);
}

}  // namespace Wt::web

namespace Wt {

void WApplication::setSessionEndedHook(void (*hook)(const void* application) noexcept) noexcept {
  web::setSessionEndedHook(hook);
}

}  // namespace Wt
