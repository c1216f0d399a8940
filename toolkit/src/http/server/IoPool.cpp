#include "http/server/IoPool.h"

#include <algorithm>
#include <exception>
#include <string>

#include "core/detail/log.h"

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
    : listener_(std::make_unique<Context>()),
      workBound_(std::max<std::size_t>(workers, 1) + kMaxLentThreads),
      stallCheck_(stallCheck) {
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
  std::deque<std::function<void()>> queued, held;
  {
    std::lock_guard<std::mutex> lock(queueMutex_);
    queued.swap(queue_);
  }
  {
    std::lock_guard<std::mutex> lock(heldMutex_);
    held.swap(held_);
  }
  queued.clear();
  held.clear();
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

// --- the bound of application work

// Takes a place within the bound; work already waiting for one goes first.
bool IoPool::admit() {
  if (heldCount_.load() > 0) return false;
  std::size_t placed = jobs_.load();
  while (placed < workBound_)
    if (jobs_.compare_exchange_weak(placed, placed + 1)) return true;
  return false;
}

void IoPool::hold(std::function<void()> work) {
  {
    std::lock_guard<std::mutex> lock(heldMutex_);
    held_.push_back(std::move(work));
    heldCount_.fetch_add(1);
  }
  warnBound();
  placeHeld();  // a piece may have returned since admit() looked
}

void IoPool::workReturned() {
  jobs_.fetch_sub(1);
  placeHeld();
}

// Places held work while there is room: each taker of a place (admit() and here) sees
// either the other's count or its push, so nothing stays held beside a free place.
void IoPool::placeHeld() {
  while (heldCount_.load() > 0) {
    std::function<void()> work;
    {
      std::lock_guard<std::mutex> lock(heldMutex_);
      if (held_.empty()) return;
      std::size_t placed = jobs_.load();
      do {
        if (placed >= workBound_) return;
      } while (!jobs_.compare_exchange_weak(placed, placed + 1));
      work = std::move(held_.front());
      held_.pop_front();
      heldCount_.fetch_sub(1);
    }
    place(Counted<std::function<void()>>{this, std::move(work)}, Overflow::Queue);
  }
}

void IoPool::warnBound() {
  const auto now = std::chrono::steady_clock::now();
  {
    std::lock_guard<std::mutex> lock(heldMutex_);
    if (lastWarning_ != std::chrono::steady_clock::time_point{} &&
        now - lastWarning_ < kBoundWarningInterval)
      return;
    lastWarning_ = now;
  }
  detail::logWarning(
      "all " + std::to_string(workBound_) + " threads for the application's code (" +
      std::to_string(slots_.size()) + " workers and " + std::to_string(kMaxLentThreads) +
      " lent beside them) are inside slots, page loads or resources that have not returned; "
      "requests and events of every session wait until one does (static files do not). "
      "Raise --threads, or hand long waits to a thread of your own and post the result "
      "back to the session");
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

// Null when released, or when nothing was lent for kParkedLife (the thread has retired).
IoPool::Slot* IoPool::awaitLoan() {
  std::unique_lock<std::mutex> lock(threadsMutex_);
  ++parked_;
  const bool offered =
      loanOffered_.wait_for(lock, kParkedLife, [this] { return !loans_.empty() || released_; });
  if (loans_.empty()) {  // released, or a burst of blocked work is over
    --parked_;
    if (!offered && !released_) {
      lock.unlock();
      retire();
    }
    return nullptr;
  }
  Slot* slot = loans_.front();  // the lender counted this thread out of parked_
  loans_.pop_front();
  return slot;
}

// Takes this thread out of threads_, leaving it to be joined by the next thread that
// retires or by join(), and joins the one that retired before it.
void IoPool::retire() {
  std::thread previous;
  {
    std::lock_guard<std::mutex> lock(threadsMutex_);
    const auto self = std::find_if(threads_.begin(), threads_.end(), [](const std::thread& t) {
      return t.get_id() == std::this_thread::get_id();
    });
    if (self == threads_.end()) return;  // join() has it already
    previous = std::exchange(retired_, std::move(*self));
    threads_.erase(self);
  }
  // Outside the lock: the thread may still be letting go of what it kept (the interpreter's
  // state for it, which waits for the interpreter's lock).
  if (previous.joinable()) previous.join();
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
    // The bound of application work keeps the stuck threads within workBound_; this bound
    // is for the rest (a handler of the toolkit's own that blocked).
    if (!parkedOne && threads_.size() >= slots_.size() + 1 + workBound_) return;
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
    if (retired_.joinable()) threads.push_back(std::move(retired_));
  }
  for (auto& thread : threads) thread.join();
}

bool IoPool::onPoolThread() const { return currentPool == this; }

std::size_t IoPool::threads() const {
  std::lock_guard<std::mutex> lock(threadsMutex_);
  return alive_;
}

}  // namespace Wt::httpd
