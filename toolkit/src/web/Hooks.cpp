#include "web/Hooks.h"

#include <atomic>

namespace Wt::web {

namespace {
std::atomic<SessionEndedHook> endedHook{nullptr};
}  // namespace

void setSessionEndedHook(SessionEndedHook hook) noexcept { endedHook.store(hook); }

void runSessionEndedHook() noexcept {
  if (SessionEndedHook hook = endedHook.load()) hook();
}

}  // namespace Wt::web
