// Wt::WObject: the base of the toolkit's objects, with an id, a name and owned children.
#pragma once

#include <Wt/Core/observable.hpp>
#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace Wt {

class EventSignalBase;
namespace Signals::Impl {
class JSignalBase;
}
namespace detail {
class ReleaseScope;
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
  // objects that the toolkit may delete. A binding attaches an opaque record to
  // each object it has a handle for. When such an object is deleted, the
  // destroy hook runs first, while the object is still whole (before any of its
  // destructors), so that the binding can make its handles unusable before
  // anything of the object goes; it may ask to keep the object's memory
  // allocated, so that its address is not reused while a stale handle exists.
  // Once the destructors have run, the memory-kept hook gets the memory, and the
  // binding later frees it with releaseMemory(). An object destroyed without
  // delete (make_shared, a member) has the destroy hook run at the end of
  // ~WObject instead, and its memory cannot be kept: the memory-kept hook hears
  // null. The same happens for a record attached while the object was being
  // destroyed.

  /// Called for an object with binding data when its deletion starts (or at the end of
  /// ~WObject, see above); a non-null result asks to keep the object's memory.
  using DestroyHook = void* (*)(WObject* object, void* bindingData) noexcept;

  /// Called once for each non-null result of the destroy hook: with the object's memory, now
  /// kept, or with null when it could not be kept.
  using MemoryKeptHook = void (*)(void* keepToken, void* memory) noexcept;

  /// Runs run(context) while no other thread of the binding uses any object (for Python: with
  /// the interpreter lock held). An object of no session is deleted inside it: the threads that
  /// may use such an object are not excluded by a session lock, so they are excluded this way
  /// while it and what it owns go.
  using ExclusiveHook = void (*)(void (*run)(void* context), void* context) noexcept;

  /// Installs the hooks (one set per process).
  static void setDestroyHooks(DestroyHook destroyed, MemoryKeptHook kept,
                              ExclusiveHook exclusive = nullptr) noexcept;

  /// Attaches the binding's record (null detaches it).
  void setBindingData(void* data) noexcept { bindingData_.store(data, std::memory_order_release); }

  /// Returns the binding's record, or null.
  void* bindingData() const noexcept { return bindingData_.load(std::memory_order_acquire); }

  /// Frees the memory of an object that was kept.
  static void releaseMemory(void* memory) noexcept;

  /// Whether the calling thread may use this object now. An object of a session's tree (its
  /// application, and the widgets under the application's root) belongs to the thread that
  /// holds that session's lock (a session task or an UpdateLock); an object being destroyed
  /// belongs to the thread destroying it, whatever its session, and so does an object that
  /// leaves its session because something it belongs to is being destroyed (see
  /// setSessionLock()); any other object belongs to no session and may be used anywhere. A
  /// binding asks this before every call it forwards.
  bool isAccessibleFromThisThread() const noexcept {
    // The lock first: an object is claimed before its lock is cleared, so a thread that sees
    // the lock cleared sees the claim too.
    const void* lock = sessionLock_.load(std::memory_order_acquire);
    if (const void* claimer = claimedBy_.load(std::memory_order_acquire))
      return claimer == currentThreadTag();
    return !lock || currentThreadHolds(lock);
  }

  /// Ties this object to the session whose lock is lock (null unties it). Untied while the
  /// calling thread deletes an object, this object is taken to go with that one: it stays
  /// the calling thread's alone (see detail/ReleaseScope.h for objects that stay).
  void setSessionLock(const void* lock) noexcept;

  /// Returns the lock of the session this object belongs to, or null.
  const void* sessionLock() const noexcept { return sessionLock_.load(std::memory_order_acquire); }

  /// Returns how many objects exist in the process (constructed and not yet destroyed), so
  /// that a binding's tests can see that ended sessions leave none behind.
  static std::size_t liveCount() noexcept;

  /// Allocates an object.
  static void* operator new(std::size_t size);
  /// Deletes an object: claims it for the calling thread and runs the destroy hook while it is
  /// whole, then its destructors; frees its memory unless the hook asked to keep it.
  static void operator delete(WObject* object, std::destroying_delete_t) noexcept;
  /// Frees the memory of an object whose constructor threw.
  static void operator delete(void* memory) noexcept;

 private:
  void addChildObject(std::unique_ptr<WObject> child);

  friend class Signals::Impl::JSignalBase;
  std::vector<Signals::Impl::JSignalBase*> jsignals_;

  unsigned id_;
  std::string name_;
  std::vector<std::unique_ptr<WObject>> children_;
  std::atomic<void*> bindingData_{nullptr};
  std::atomic<const void*> sessionLock_{nullptr};
  // The thread that alone may use this object, whatever its session (its currentThreadTag()):
  // the one destroying it, or letting it go from its session (detail/ReleaseScope.h); none
  // once it is destroyed; null while it is nobody's in particular.
  std::atomic<const void*> claimedBy_{nullptr};

  friend class detail::ReleaseScope;

  static bool currentThreadHolds(const void* lock) noexcept;
  // An address that identifies the calling thread among the running ones.
  static const void* currentThreadTag() noexcept;
};

}  // namespace Wt
