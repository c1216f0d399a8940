#include "http/server/IoPool.h"

#include <exception>
#include <string>

namespace Wt::httpd {

namespace net = boost::asio;

namespace {

// The worker slot the calling thread runs (of whichever pool), or null.
thread_local void* currentSlot = nullptr;

}  // namespace

IoPool::IoPool(std::size_t workers) : listener_(std::make_unique<Context>()) {
  if (workers == 0) workers = 1;
  slots_.reserve(workers);
  for (std::size_t i = 0; i < workers; ++i) {
    slots_.push_back(std::make_unique<Slot>());
    slots_.back()->pool = this;
    guards_.emplace_back(slots_.back()->context.get_executor());
  }
  guards_.emplace_back(listener_->get_executor());
}

IoPool::~IoPool() {
  // Queued work first, while every context is whole; then each context's pending handlers,
  // before any context is destroyed.
  std::deque<std::function<void()>> queued;
  {
    std::lock_guard<std::mutex> lock(queueMutex_);
    queued.swap(queue_);
  }
  queued.clear();
  for (auto& slot : slots_) slot->context.shutdown();
  listener_->shutdown();
}

net::io_context& IoPool::nextContext() {
  return slots_[nextConnection_.fetch_add(1, std::memory_order_relaxed) % slots_.size()]->context;
}

net::io_context& IoPool::timerContext() {
  if (Slot* own = ownSlot()) return own->context;
  return slots_[nextTimer_.fetch_add(1, std::memory_order_relaxed) % slots_.size()]->context;
}

IoPool::Slot* IoPool::ownSlot() const {
  auto* slot = static_cast<Slot*>(currentSlot);
  return slot && slot->pool == this ? slot : nullptr;
}

bool IoPool::claim(Slot& slot) {
  std::size_t idle = 0;
  return slot.busy.compare_exchange_strong(idle, 1);
}

IoPool::Slot* IoPool::claimIdle(Slot* own) {
  if (own && claim(*own)) return own;  // no other thread to wake
  const std::size_t count = slots_.size();
  const std::size_t first = nextIdle_.fetch_add(1, std::memory_order_relaxed);
  for (std::size_t i = 0; i < count; ++i) {
    Slot& slot = *slots_[(first + i) % count];
    if (&slot != own && claim(slot)) return &slot;
  }
  return nullptr;
}

void IoPool::enqueue(std::function<void()> work) {
  {
    std::lock_guard<std::mutex> lock(queueMutex_);
    queue_.push_back(std::move(work));
    queued_.fetch_add(1);
  }
  // A worker that went idle before the push looks again (finished()); one idle now is told.
  if (Slot* slot = claimIdle(nullptr)) postTo(*slot, [this, slot] { runQueued(*slot); });
}

// Called when a piece of work on slot's context ends (run or thrown).
void IoPool::finished(Slot& slot) {
  // Work waits in the queue only while every worker is busy: whoever finishes first takes
  // one piece, keeping its count.
  if (queued_.load() > 0) {
    postTo(slot, [this, &slot] { runQueued(slot); });
    return;
  }
  if (slot.busy.fetch_sub(1) != 1) return;
  // Idle now; something queued meanwhile, while this slot still looked busy, is taken here.
  if (queued_.load() > 0 && claim(slot)) postTo(slot, [this, &slot] { runQueued(slot); });
}

void IoPool::runQueued(Slot& slot) {
  (void)slot;
  std::function<void()> work;
  {
    std::lock_guard<std::mutex> lock(queueMutex_);
    if (queue_.empty()) return;  // another worker took it
    work = std::move(queue_.front());
    queue_.pop_front();
    queued_.fetch_sub(1);
  }
  work();
}

void IoPool::run(std::size_t index, const std::function<void(const char*)>& onError) {
  currentSlot = slots_[index].get();
  runContext(slots_[index]->context, onError);
  currentSlot = nullptr;
}

void IoPool::runListeners(const std::function<void(const char*)>& onError) {
  runContext(*listener_, onError);
}

void IoPool::runContext(net::io_context& context, const std::function<void(const char*)>& onError) {
  for (;;) {
    try {
      context.run();
      return;
    } catch (const std::exception& e) {
      onError(e.what());
    } catch (...) {
      onError(nullptr);
    }
  }
}

void IoPool::release() { guards_.clear(); }

void IoPool::stopAll() {
  for (auto& slot : slots_) slot->context.stop();
  listener_->stop();
}

}  // namespace Wt::httpd
