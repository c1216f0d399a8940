#include <Wt/WJavaScript.h>
#include <Wt/WObject.h>

#include <Wt/Core/observing_ptr.hpp>
#include <algorithm>
#include <atomic>
#include <new>
#include <utility>

#include "core/detail/ReleaseScope.h"

namespace Wt {

namespace {

std::atomic<unsigned> nextObjectId{0};
std::atomic<std::size_t> liveObjects{0};

std::string base36(unsigned value) {
  static constexpr char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  char buffer[16];
  char* end = buffer + sizeof buffer;
  char* p = end;
  do {
    *--p = digits[value % 36];
    value /= 36;
  } while (value != 0);
  return std::string(p, end);
}

std::atomic<WObject::DestroyHook> destroyHook{nullptr};
std::atomic<WObject::MemoryKeptHook> keptHook{nullptr};
std::atomic<WObject::ExclusiveHook> exclusiveHook{nullptr};

// What the calling thread is deleting, and the objects it is letting go.
struct Teardown {
  struct Deletion {
    WObject* object;
    void* token;  // the destroy hook's, for the memory-kept hook
    Deletion* outer;
  };
  Deletion* deletion = nullptr;             // the innermost deletion running on this thread
  int deletions = 0;                        // how many are running
  detail::ReleaseScope* release = nullptr;  // the innermost holding scope
};

thread_local Teardown teardown;

// The claim of a destroyed object: no thread's.
const char gone = 0;

void notifyNotKept(void* token) noexcept {
  if (!token) return;
  if (WObject::MemoryKeptHook kept = keptHook.load()) kept(token, nullptr);
}

}  // namespace

void WObject::setDestroyHooks(DestroyHook destroyed, MemoryKeptHook kept,
                              ExclusiveHook exclusive) noexcept {
  keptHook.store(kept);
  exclusiveHook.store(exclusive);
  destroyHook.store(destroyed);
}

void WObject::releaseMemory(void* memory) noexcept { ::operator delete(memory); }

void* WObject::operator new(std::size_t size) { return ::operator new(size); }

void WObject::operator delete(void* memory) noexcept { ::operator delete(memory); }

void WObject::operator delete(WObject* object, std::destroying_delete_t) noexcept {
  // An object of a session is kept from other threads by its session's lock, which the
  // deleting thread holds, or by a claim of this thread's already; one of no session only by
  // the binding, while it and what it owns (of no session either) go.
  const bool ofNoSession =
      !object->sessionLock() && !object->claimedBy_.load(std::memory_order_acquire);
  // Claimed first: from here on no other thread is let in (isAccessibleFromThisThread()).
  object->claimedBy_.store(currentThreadTag(), std::memory_order_release);
  auto remove = [](void* context) noexcept {
    auto* object = static_cast<WObject*>(context);
    // The start of the allocation: the most derived object's (WObject need not be its first
    // base), read while the object is whole.
    void* memory = dynamic_cast<void*>(object);
    Teardown& here = teardown;
    if (here.release) detail::ReleaseScope::forget(*object);
    Teardown::Deletion deletion{object, nullptr, here.deletion};
    here.deletion = &deletion;
    ++here.deletions;
    // The hook runs while the object is whole, so that its handles are unusable before any
    // destructor runs.
    if (void* data = object->bindingData()) {
      if (DestroyHook hook = destroyHook.load()) deletion.token = hook(object, data);
      object->setBindingData(nullptr);  // ~WObject asks again only for a handle made since
    }
    object->~WObject();
    --here.deletions;
    here.deletion = deletion.outer;
    if (deletion.token) {
      if (MemoryKeptHook kept = keptHook.load()) {
        kept(deletion.token, memory);
        return;
      }
    }
    ::operator delete(memory);
  };
  ExclusiveHook exclusive = exclusiveHook.load();
  if (exclusive && ofNoSession)
    exclusive(remove, object);
  else
    remove(object);
}

std::size_t WObject::liveCount() noexcept { return liveObjects.load(std::memory_order_relaxed); }

const void* WObject::currentThreadTag() noexcept { return &teardown; }

void WObject::setSessionLock(const void* lock) noexcept {
  // Leaving its session while this thread lets a subtree go or deletes something the object
  // goes with: claimed before the lock is cleared (see isAccessibleFromThisThread()).
  if (!lock && sessionLock_.load(std::memory_order_relaxed) &&
      !claimedBy_.load(std::memory_order_relaxed) &&
      (detail::ReleaseScope::hold(*this) || teardown.deletions > 0))
    claimedBy_.store(currentThreadTag(), std::memory_order_release);
  sessionLock_.store(lock, std::memory_order_release);
}

WObject::WObject() : id_(nextObjectId.fetch_add(1, std::memory_order_relaxed)) {
  liveObjects.fetch_add(1, std::memory_order_relaxed);
}

WObject::~WObject() {
  liveObjects.fetch_sub(1, std::memory_order_relaxed);
  // Deleted objects are claimed already; one destroyed otherwise (a member, a shared one) is
  // claimed here, late but before its children go.
  if (!claimedBy_.load(std::memory_order_relaxed))
    claimedBy_.store(currentThreadTag(), std::memory_order_release);
  // Disconnect what is bound to this object before the children go: their
  // destructors may emit signals whose slots would call into this object.
  markDestroyed();
  std::vector<std::unique_ptr<WObject>> children = std::move(children_);
  while (!children.empty()) children.pop_back();

  // An object not deleted, or one given a handle while it was destroyed: the hook now, last,
  // and its memory cannot be kept (but for the deletion in progress, which keeps it).
  if (void* data = bindingData()) {
    DestroyHook hook = destroyHook.load();
    if (void* token = hook ? hook(this, data) : nullptr) {
      Teardown::Deletion* deletion = teardown.deletion;
      if (deletion && deletion->object == this && !deletion->token)
        deletion->token = token;
      else
        notifyNotKept(token);
    }
  }
  // Gone: a stale reader of kept memory (a handle to a part of this object) finds it refused
  // on every thread, this one included.
  claimedBy_.store(&gone, std::memory_order_release);
}

const std::string WObject::id() const { return "o" + base36(id_); }

void WObject::setObjectName(const std::string& name) { name_ = name; }

std::string WObject::objectName() const { return name_; }

Signals::Impl::JSignalBase* WObject::findJSignal(const std::string& name) const {
  for (Signals::Impl::JSignalBase* signal : jsignals_)
    if (signal->jsName() == name) return signal;
  return nullptr;
}

void WObject::addChildObject(std::unique_ptr<WObject> child) {
  if (child) children_.push_back(std::move(child));
}

std::unique_ptr<WObject> WObject::removeChild(WObject* child) {
  auto it = std::find_if(children_.begin(), children_.end(),
                         [child](const std::unique_ptr<WObject>& c) { return c.get() == child; });
  if (it == children_.end()) return nullptr;
  std::unique_ptr<WObject> result = std::move(*it);
  children_.erase(it);
  return result;
}

std::function<void()> WObject::bindSafeFunction(std::function<void()> function) const {
  return [self = Core::observing_ptr<const WObject>(this), function = std::move(function)] {
    if (self && function) function();
  };
}

void WObject::signalExposed(EventSignalBase&) {}

// --- ReleaseScope ------------------------------------------------------------------------------

namespace detail {

ReleaseScope::ReleaseScope(Inside inside) noexcept {
  Teardown& here = teardown;
  // Inside a deletion, what leaves goes with what is deleted: nothing to hold.
  if (here.deletions > 0 && inside == Inside::Dying) {
    joined_ = true;
    return;
  }
  if (here.release && here.release->depth_ == here.deletions) {
    joined_ = true;  // that one holds them
    return;
  }
  outer_ = here.release;
  depth_ = here.deletions;
  here.release = this;
}

ReleaseScope::~ReleaseScope() {
  if (joined_) return;
  teardown.release = outer_;
  // The change is whole: from here on, this thread touches none of them again.
  for (WObject* object : held_) object->claimedBy_.store(nullptr, std::memory_order_release);
}

bool ReleaseScope::hold(WObject& object) {
  const Teardown& here = teardown;
  ReleaseScope* scope = here.release;
  if (!scope || scope->depth_ != here.deletions) return false;  // none, or a deletion since
  scope->held_.push_back(&object);
  return true;
}

void ReleaseScope::forget(const WObject& object) noexcept {
  for (ReleaseScope* scope = teardown.release; scope; scope = scope->outer_)
    std::erase(scope->held_, &object);
}

}  // namespace detail

}  // namespace Wt
