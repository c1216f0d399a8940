#include <Wt/WJavaScript.h>
#include <Wt/WObject.h>

#include <Wt/Core/observing_ptr.hpp>
#include <algorithm>
#include <atomic>
#include <new>
#include <utility>

#include "core/detail/KeptMemory.h"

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
using Kept = detail::KeptMemory<WObject>;

}  // namespace

void WObject::setDestroyHooks(DestroyHook destroyed, MemoryKeptHook kept) noexcept {
  Kept::setKeptHook(kept);
  destroyHook.store(destroyed);
}

void WObject::releaseMemory(void* memory) noexcept { ::operator delete(memory); }

void* WObject::operator new(std::size_t size) { return ::operator new(size); }

void WObject::operator delete(void* memory) noexcept { Kept::deallocate(memory); }

void WObject::operator delete(void* memory, std::size_t) noexcept { Kept::deallocate(memory); }

std::size_t WObject::liveCount() noexcept { return liveObjects.load(std::memory_order_relaxed); }

WObject::WObject() : id_(nextObjectId.fetch_add(1, std::memory_order_relaxed)) {
  liveObjects.fetch_add(1, std::memory_order_relaxed);
}

WObject::~WObject() {
  liveObjects.fetch_sub(1, std::memory_order_relaxed);
  // Disconnect what is bound to this object before the children go: their
  // destructors may emit signals whose slots would call into this object.
  markDestroyed();
  std::vector<std::unique_ptr<WObject>> children = std::move(children_);
  while (!children.empty()) children.pop_back();

  // Last, so that no other object's destruction runs between this and the
  // operator delete of this object.
  Kept::clear();
  if (void* data = bindingData()) {
    DestroyHook hook = destroyHook.load();
    // The object sits at the start of its allocation: toolkit classes derive
    // from WObject through single inheritance.
    if (void* token = hook ? hook(this, data) : nullptr)
      Kept::keep(static_cast<void*>(this), token);
  }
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

}  // namespace Wt
