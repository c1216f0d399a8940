#include "http/server/IoPool.h"

#include <exception>
#include <string>

namespace Wt::httpd {

namespace net = boost::asio;

namespace {

// The worker slot the calling thread runs (of whichever pool), or null.
thread_local void* currentSlot = nullptr;
// The pool whose thread this is, or null.
thread_local const IoPool* currentPool = nullptr;
// Set when the context this thread ran was lent away from its piece of work.
thread_local bool lentAway = false;

}  // namespace

IoPool::IoPool(std::size_t workers, std::chrono::milliseconds stallCheck)
    : listener_(std::make_unique<Context>()), stallCheck_(stallCheck) {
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

// Only the thread that runs the slot's context begins work there, so the numbers need no
// read-modify-write; the watchdog reads them.
std::uint64_t IoPool::begin(Slot& slot) noexcept {
  const std::uint64_t id = slot.lastWork.load(std::memory_order_relaxed) + 1;
  slot.lastWork.store(id, std::memory_order_relaxed);
  slot.running.store(id, std::memory_order_release);
  return id;
}

bool IoPool::end(Slot& slot, std::uint64_t id) noexcept {
  std::uint64_t expected = id;
  if (!slot.running.compare_exchange_strong(expected, 0, std::memory_order_acq_rel)) {
    lentAway = true;  // the watchdog counted this work as finished when it lent the context
    return false;
  }
  finished(slot);
  return true;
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

// Called when a piece of work on slot's context ends (run or thrown), or is lent away from.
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

// --- threads

void IoPool::start(std::function<void(const char*)> onError) {
  onError_ = std::move(onError);
  std::lock_guard<std::mutex> lock(threadsMutex_);
  threads_.reserve(slots_.size() + 1);
  for (auto& slot : slots_) {
    ++alive_;
    threads_.emplace_back([this, slot = slot.get()] { threadMain(slot); });
  }
  ++alive_;
  threads_.emplace_back([this] {
    currentPool = this;
    runListeners();
    threadEnded();
  });
  watchdog_ = std::thread([this] { watch(); });
}

// A worker's thread, and a lent one: runs a context until it has no work left, or until it
// is lent away, then waits to be lent a context in its turn.
void IoPool::threadMain(Slot* slot) {
  currentPool = this;
  while (slot) {
    currentSlot = slot;
    const bool lent = runWorker(*slot);
    currentSlot = nullptr;
    if (!lent) break;
    slot = awaitLoan();
  }
  threadEnded();
}

// Runs slot's context; true when this thread left it to another one.
bool IoPool::runWorker(Slot& slot) {
  for (;;) {
    try {
      slot.context.run();
      return false;
    } catch (const Lent&) {
    } catch (const std::exception& e) {
      onError_(e.what());
    } catch (...) {
      onError_(nullptr);
    }
    if (std::exchange(lentAway, false)) return true;
  }
}

void IoPool::runListeners() {
  for (;;) {
    try {
      listener_->run();
      return;
    } catch (const std::exception& e) {
      onError_(e.what());
    } catch (...) {
      onError_(nullptr);
    }
  }
}

IoPool::Slot* IoPool::awaitLoan() {
  std::unique_lock<std::mutex> lock(threadsMutex_);
  ++parked_;
  loanOffered_.wait(lock, [this] { return !loans_.empty() || released_; });
  if (loans_.empty()) {  // released: nothing will be lent any more
    --parked_;
    return nullptr;
  }
  Slot* slot = loans_.front();  // the lender counted this thread out of parked_
  loans_.pop_front();
  return slot;
}

void IoPool::threadEnded() {
  std::lock_guard<std::mutex> lock(threadsMutex_);
  --alive_;
  threadEnded_.notify_all();
}

void IoPool::watch() {
  std::unique_lock<std::mutex> lock(watchMutex_);
  while (!watchStopped_) {
    watchChanged_.wait_for(lock, stallCheck_);
    if (watchStopped_) return;
    lock.unlock();
    for (auto& slot : slots_) inspect(*slot);
    lock.lock();
  }
}

void IoPool::inspect(Slot& slot) {
  const std::uint64_t running = slot.running.load(std::memory_order_acquire);
  const std::uint64_t seen = std::exchange(slot.seen, running);
  if (running == 0 || running != seen) return;  // idle, or on to other work since
  {
    std::lock_guard<std::mutex> lock(threadsMutex_);
    const bool parkedOne = parked_ > 0;
    if (!parkedOne && threads_.size() >= slots_.size() + 1 + kMaxLentThreads) return;
    std::uint64_t expected = running;
    // Under the lock, while the stuck thread is surely alive: alive_ cannot have reached 0.
    if (!slot.running.compare_exchange_strong(expected, 0, std::memory_order_acq_rel))
      return;  // it ended just now
    if (parkedOne) {
      --parked_;
      loans_.push_back(&slot);
      loanOffered_.notify_one();
    } else {
      ++alive_;
      threads_.emplace_back([this, &slot] { threadMain(&slot); });
    }
  }
  slot.seen = 0;
  lendings_.fetch_add(1, std::memory_order_relaxed);
  finished(slot);  // the stuck work no longer counts against the context
}

void IoPool::release() {
  guards_.clear();
  {
    std::lock_guard<std::mutex> lock(threadsMutex_);
    released_ = true;
  }
  loanOffered_.notify_all();
}

bool IoPool::waitForThreads(std::chrono::milliseconds timeout) {
  std::unique_lock<std::mutex> lock(threadsMutex_);
  return threadEnded_.wait_for(lock, timeout, [this] { return alive_ == 0; });
}

void IoPool::stopAll() {
  for (auto& slot : slots_) slot->context.stop();
  listener_->stop();
  {
    std::lock_guard<std::mutex> lock(threadsMutex_);
    released_ = true;
  }
  loanOffered_.notify_all();
}

void IoPool::join() {
  {
    std::lock_guard<std::mutex> lock(watchMutex_);
    watchStopped_ = true;
  }
  watchChanged_.notify_all();
  if (watchdog_.joinable()) watchdog_.join();
  // No thread is added from here on.
  std::vector<std::thread> threads;
  {
    std::lock_guard<std::mutex> lock(threadsMutex_);
    threads.swap(threads_);
  }
  for (auto& thread : threads) thread.join();
}

bool IoPool::onPoolThread() const { return currentPool == this; }

}  // namespace Wt::httpd
