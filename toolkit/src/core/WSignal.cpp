#include <Wt/WObject.h>
#include <Wt/WSignal.h>

#include <algorithm>
#include <atomic>
#include <utility>

#include "core/detail/SignalCore.h"

namespace Wt {
namespace Signals::Impl {

namespace {

// Copies the links that still have a slot. Called with core.mutex held.
std::shared_ptr<LinkList> liveLinks(const SignalCore& core, std::size_t extra) {
  auto result = std::make_shared<LinkList>();
  result->reserve(core.connected + extra);
  if (core.links)
    for (const auto& link : *core.links)
      if (link->slot) result->push_back(link);
  return result;
}

}  // namespace

void Link::disconnect() noexcept {
  if (!connected.exchange(false, std::memory_order_acq_rel)) return;
  const std::shared_ptr<SignalCore> owner = core.lock();
  if (!owner) return;
  std::shared_ptr<SlotBase> doomed;
  {
    std::lock_guard<std::mutex> lock(owner->mutex);
    doomed = std::move(slot);
    if (doomed && !owner->destroyed.load(std::memory_order_relaxed)) --owner->connected;
  }
  // doomed is released here, after unlocking (or later, by an emission calling it now).
}

Connection::Connection() noexcept = default;
Connection::Connection(const Connection& other) noexcept = default;
Connection::Connection(Connection&& other) noexcept = default;
Connection& Connection::operator=(const Connection& other) noexcept = default;
Connection& Connection::operator=(Connection&& other) noexcept = default;
Connection::~Connection() = default;
Connection::Connection(std::shared_ptr<Link> link) noexcept : link_(std::move(link)) {}

void Connection::disconnect() noexcept {
  if (link_) link_->disconnect();
}

bool Connection::isConnected() const noexcept {
  return link_ && link_->connected.load(std::memory_order_acquire);
}

SlotBase::~SlotBase() = default;

SlotList::SlotList() : core_(std::make_shared<SignalCore>()) {}

SlotList::~SlotList() {
  std::shared_ptr<const LinkList> links;
  {
    std::lock_guard<std::mutex> lock(core_->mutex);
    core_->destroyed.store(true, std::memory_order_release);
    links = std::move(core_->links);
    core_->connected = 0;
  }
  if (!links) return;
  // One slot at a time, each destroyed with the mutex released: a slot's
  // destructor may disconnect the connections still to come here.
  for (const auto& link : *links) {
    std::shared_ptr<SlotBase> doomed;
    {
      std::lock_guard<std::mutex> lock(core_->mutex);
      link->connected.store(false, std::memory_order_release);
      doomed = std::move(link->slot);
    }
  }
}

Connection SlotList::connect(std::shared_ptr<SlotBase> slot, const WObject* target) {
  std::shared_ptr<Core::Impl::ObservableState> targetState;
  if (target) {
    targetState = target->state();
    if (!targetState) return Connection();  // the target is being destroyed
  }

  auto link = std::make_shared<Link>(core_, std::move(slot), targetState, target != nullptr);
  std::shared_ptr<const LinkList> replaced;
  {
    std::lock_guard<std::mutex> lock(core_->mutex);
    if (core_->destroyed.load(std::memory_order_relaxed)) {
      link->connected.store(false, std::memory_order_relaxed);
    } else {
      auto next = liveLinks(*core_, 1);
      next->push_back(link);
      replaced = std::exchange(core_->links, std::move(next));
      ++core_->connected;
    }
  }
  if (!link->connected.load(std::memory_order_relaxed))
    return Connection();  // link and slot die here, unlocked

  if (targetState) targetState->track(link);
  return Connection(std::move(link));
}

void SlotList::emit(const void* args) const {
  // Own references: a slot may destroy the signal, and with it this object.
  const std::shared_ptr<SignalCore> core = core_;
  std::shared_ptr<const LinkList> links;
  {
    std::lock_guard<std::mutex> lock(core->mutex);
    if (!core->links) return;
    if (core->links->size() > 2 * core->connected + 8) core->links = liveLinks(*core, 0);
    links = core->links;
  }

  for (const auto& link : *links) {
    if (link->targetGone()) continue;
    std::shared_ptr<SlotBase> slot;
    {
      std::lock_guard<std::mutex> lock(core->mutex);
      slot = link->slot;
    }
    if (!slot) continue;  // disconnected, possibly by an earlier slot of this emission
    slot->invoke(args);
    slot.reset();  // destroys the function if the call disconnected it
    if (core->destroyed.load(std::memory_order_acquire)) return;
  }
}

bool SlotList::isConnected() const {
  std::lock_guard<std::mutex> lock(core_->mutex);
  return core_->connected > 0;
}

}  // namespace Signals::Impl

namespace {
std::atomic<unsigned> nextEventSignalId{1};
}  // namespace

SignalBase::~SignalBase() = default;

EventSignalBase::EventSignalBase(const char* name, WObject* sender)
    : name_(name),
      sender_(sender),
      id_(nextEventSignalId.fetch_add(1, std::memory_order_relaxed)) {}

EventSignalBase::EventSignalBase(std::string name, WObject* sender)
    : ownedName_(std::move(name)),
      name_(ownedName_.c_str()),
      sender_(sender),
      id_(nextEventSignalId.fetch_add(1, std::memory_order_relaxed)) {}

EventSignalBase::~EventSignalBase() = default;

void EventSignalBase::exposeSignal() {
  if (!exposed_.exchange(true, std::memory_order_acq_rel) && sender_) sender_->signalExposed(*this);
}

bool EventSignalBase::isConnected() const { return slots_.isConnected(); }

Signals::connection EventSignalBase::connectExposed(std::shared_ptr<Signals::Impl::SlotBase> slot,
                                                    const WObject* target) {
  Signals::connection result = slots_.connect(std::move(slot), target);
  exposeSignal();
  return result;
}

}  // namespace Wt
