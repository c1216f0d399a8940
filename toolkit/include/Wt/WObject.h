// Wt::WObject: the base of the toolkit's objects, with an id, a name and owned children.
#pragma once

#include <Wt/Core/observable.hpp>
#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Wt {

class EventSignalBase;
namespace Signals::Impl {
class JSignalBase;
}

/// The base of the toolkit's objects: an observable with an id, a name and owned children.
class WObject : public Core::observable {
 public:
  /// Creates an object with a fresh id.
  WObject();
  /// Disconnects the slots bound to this object, then destroys its children.
  ~WObject() override;

  WObject(const WObject&) = delete;
  WObject& operator=(const WObject&) = delete;

  /// Returns the id: unique in the process, fixed for the object's life, usable as a DOM id.
  virtual const std::string id() const;

  /// Sets the object name (not used by the toolkit itself).
  virtual void setObjectName(const std::string& name);

  /// Returns the object name.
  virtual std::string objectName() const;

  /// Returns the number behind id().
  unsigned rawUniqueId() const { return id_; }

  /// Takes ownership of child until it is removed or this object is destroyed; returns it.
  template <typename T>
  T* addChild(std::unique_ptr<T> child) {
    T* result = child.get();
    addChildObject(std::unique_ptr<WObject>(std::move(child)));
    return result;
  }

  /// Gives up ownership of child; returns null when child is not a child of this object.
  std::unique_ptr<WObject> removeChild(WObject* child);

  /// Returns a function that calls function only while this object exists.
  std::function<void()> bindSafeFunction(std::function<void()> function) const;

  /// Called when one of this object's event signals becomes exposed; does nothing by default.
  virtual void signalExposed(EventSignalBase& signal);

  /// Returns this object's JSignal of that name, or null.
  Signals::Impl::JSignalBase* findJSignal(const std::string& name) const;

  // Toolkit-internal support for language bindings, which keep handles to
  // objects that the toolkit may delete. A binding attaches an opaque record
  // to each object it has a handle for. When such an object is destroyed, the
  // destroy hook runs last in ~WObject and may ask to keep the object's memory
  // allocated, so that its address is not reused while a stale handle exists.
  // When the delete that follows does keep it, the memory-kept hook confirms
  // it, and the binding later frees it with releaseMemory(). An object that
  // was not allocated by new (make_shared, a member) is never kept.

  /// Called at the end of ~WObject for an object with binding data; a non-null result asks to
  /// keep the object's memory and is handed to the memory-kept hook.
  using DestroyHook = void* (*)(WObject* object, void* bindingData) noexcept;

  /// Called when the memory of an object was kept as its destroy hook asked.
  using MemoryKeptHook = void (*)(void* keepToken, void* memory) noexcept;

  /// Installs the hooks (one pair per process).
  static void setDestroyHooks(DestroyHook destroyed, MemoryKeptHook kept) noexcept;

  /// Attaches the binding's record (null detaches it).
  void setBindingData(void* data) noexcept { bindingData_.store(data, std::memory_order_release); }

  /// Returns the binding's record, or null.
  void* bindingData() const noexcept { return bindingData_.load(std::memory_order_acquire); }

  /// Frees the memory of an object that was kept.
  static void releaseMemory(void* memory) noexcept;

  /// Whether the calling thread may use this object now. An object of a session's tree (its
  /// application, and the widgets under the application's root) belongs to the thread that
  /// holds that session's lock (a session task or an UpdateLock); any other object belongs to
  /// no session and may be used anywhere. A binding asks this before every call it forwards.
  bool isAccessibleFromThisThread() const noexcept {
    const void* lock = sessionLock_.load(std::memory_order_acquire);
    return !lock || currentThreadHolds(lock);
  }

  /// Ties this object to the session whose lock is lock (null unties it).
  void setSessionLock(const void* lock) noexcept {
    sessionLock_.store(lock, std::memory_order_release);
  }

  /// Returns the lock of the session this object belongs to, or null.
  const void* sessionLock() const noexcept { return sessionLock_.load(std::memory_order_acquire); }

  /// Returns how many objects exist in the process (constructed and not yet destroyed), so
  /// that a binding's tests can see that ended sessions leave none behind.
  static std::size_t liveCount() noexcept;

  /// Allocates an object.
  static void* operator new(std::size_t size);
  /// Frees an object's memory, unless its destroy hook asked to keep it.
  static void operator delete(void* memory) noexcept;
  /// Frees an object's memory, unless its destroy hook asked to keep it.
  static void operator delete(void* memory, std::size_t size) noexcept;

 private:
  void addChildObject(std::unique_ptr<WObject> child);

  friend class Signals::Impl::JSignalBase;
  std::vector<Signals::Impl::JSignalBase*> jsignals_;

  unsigned id_;
  std::string name_;
  std::vector<std::unique_ptr<WObject>> children_;
  std::atomic<void*> bindingData_{nullptr};
  std::atomic<const void*> sessionLock_{nullptr};

  static bool currentThreadHolds(const void* lock) noexcept;
};

}  // namespace Wt
