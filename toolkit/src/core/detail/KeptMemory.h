// The memory a destructor asks to keep for a language binding, handed on to the operator delete
// that follows it on the same thread (WStandardItem's destroy hooks; WObject's destroying
// operator delete keeps the memory itself).
#pragma once

#include <atomic>
#include <new>

namespace Wt::detail {

/// The kept-memory state of one class with destroy hooks (Owner); each class has its own, so
/// that memory one class asked to keep never reaches the other's hook.
template <class Owner>
class KeptMemory {
 public:
  /// Called when memory was kept as a destructor asked.
  using KeptHook = void (*)(void* keepToken, void* memory) noexcept;

  /// Installs the hook that takes kept memory.
  static void setKeptHook(KeptHook kept) noexcept { kept_.store(kept); }

  /// Forgets what an earlier destructor asked; a destructor calls this last, before keep(), so
  /// that nothing else is destroyed between it and the operator delete.
  static void clear() noexcept { pending_ = {}; }

  /// Asks the operator delete that follows to keep memory, handing token to the hook.
  static void keep(void* memory, void* token) noexcept { pending_ = {memory, token}; }

  /// The operator delete: hands memory to the hook if the destructor just before asked to
  /// keep it and a hook takes it, else frees it.
  static void deallocate(void* memory) noexcept {
    if (memory && memory == pending_.memory) {
      void* token = pending_.token;
      pending_ = {};
      if (KeptHook kept = kept_.load()) {
        kept(token, memory);
        return;
      }
    }
    pending_ = {};
    ::operator delete(memory);
  }

 private:
  // Every destructor overwrites it, so an object destroyed without operator delete leaves
  // nothing behind for long.
  struct Pending {
    void* memory = nullptr;
    void* token = nullptr;
  };

  static inline std::atomic<KeptHook> kept_{nullptr};
  static inline thread_local Pending pending_;
};

}  // namespace Wt::detail
