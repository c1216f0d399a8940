// The shared state behind signals, connections and observables.
//
// Lock rules: a SignalCore's mutex and an ObservableState's mutex are never held
// together, and neither is held while a slot function is called or destroyed
// (destroying one may take a lock, such as Python's, that another thread holds
// while it waits for one of these mutexes).
#pragma once

#include <Wt/WSignal.h>

#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

namespace Wt::Core::Impl {

struct ObservableState {
  std::mutex mutex;
  bool dead = false;                                      // guarded by mutex
  std::vector<std::weak_ptr<Signals::Impl::Link>> links;  // guarded: slots bound to the object
  std::size_t pruneAt = 16;                               // guarded

  // Remembers link, to disconnect it when the object dies; disconnects it at
  // once when the object is already dying.
  void track(const std::shared_ptr<Signals::Impl::Link>& link);
};

}  // namespace Wt::Core::Impl

namespace Wt::Signals::Impl {

struct Link {
  Link(std::weak_ptr<SignalCore> core, std::shared_ptr<SlotBase> slot,
       std::weak_ptr<Core::Impl::ObservableState> target, bool hasTarget) noexcept
      : core(std::move(core)),
        target(std::move(target)),
        hasTarget(hasTarget),
        slot(std::move(slot)) {}

  // Cleared first by disconnect() and by the signal's destruction; isConnected() reads it.
  std::atomic<bool> connected{true};
  const std::weak_ptr<SignalCore> core;
  const std::weak_ptr<Core::Impl::ObservableState> target;
  const bool hasTarget;
  // Guarded by core->mutex. Null once disconnected; an emission calling the
  // slot holds its own reference, so the function outlives that call.
  std::shared_ptr<SlotBase> slot;

  void disconnect() noexcept;

  bool targetGone() const noexcept { return hasTarget && target.expired(); }
};

using LinkList = std::vector<std::shared_ptr<Link>>;

struct SignalCore {
  std::mutex mutex;
  // Set (under mutex) when the signal is destroyed; an emission checks it
  // after each slot, since the slot may have destroyed the signal.
  std::atomic<bool> destroyed{false};
  // Guarded by mutex. Replaced, never modified, once published: an emission
  // iterates over its own reference. May hold disconnected links (slot null)
  // until the next compaction.
  std::shared_ptr<const LinkList> links;
  std::size_t connected = 0;  // guarded: links in `links` that still have a slot
};

}  // namespace Wt::Signals::Impl
