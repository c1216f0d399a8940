#include <Wt/WException.h>

#include <Wt/Core/observable.hpp>
#include <Wt/Core/observing_ptr.hpp>
#include <algorithm>
#include <utility>

#include "core/detail/SignalCore.h"

namespace Wt::Core {

namespace Impl {

void ObservableState::track(const std::shared_ptr<Signals::Impl::Link>& link) {
  {
    std::lock_guard<std::mutex> lock(mutex);
    if (!dead) {
      if (links.size() >= pruneAt) {
        std::erase_if(links, [](const std::weak_ptr<Signals::Impl::Link>& entry) {
          const auto tracked = entry.lock();
          return !tracked || !tracked->connected.load(std::memory_order_acquire);
        });
        pruneAt = std::max<std::size_t>(16, 2 * links.size());
      }
      links.push_back(link);
      return;
    }
  }
  link->disconnect();
}

void throwNullObservingPtr() {
  throw WException("observing_ptr: the object is null or has been destroyed");
}

}  // namespace Impl

observable::observable() noexcept = default;

observable::~observable() { markDestroyed(); }

const std::shared_ptr<Impl::ObservableState>& observable::state() const {
  std::call_once(created_, [this] { state_ = std::make_shared<Impl::ObservableState>(); });
  return state_;
}

void observable::markDestroyed() noexcept {
  // Use up the once-flag, so that nothing observes this object from now on.
  std::call_once(created_, [] {});
  std::shared_ptr<Impl::ObservableState> state = std::move(state_);
  if (!state) return;

  std::vector<std::weak_ptr<Signals::Impl::Link>> links;
  {
    std::lock_guard<std::mutex> lock(state->mutex);
    state->dead = true;
    links.swap(state->links);
  }
  // Releasing the only strong reference expires every observing_ptr and
  // bindSafe() wrapper before any slot function is destroyed below.
  state.reset();
  for (const auto& entry : links)
    if (const auto link = entry.lock()) link->disconnect();
}

}  // namespace Wt::Core
