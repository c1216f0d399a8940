// Stale handles: the Python handles of toolkit objects that the toolkit deleted.
//
// When the toolkit deletes an object while a non-owning Python handle to it is alive, the
// handle is made unusable (converting it raises the TypeError of raise_deleted(), see
// core/thread_guard.h) and the object's memory stays allocated until the handle dies, so
// that its address is never reused for a new object while the stale handle could be found
// there. StaleHandleGuard<T> gives the two hooks of a toolkit class with destroy hooks
// (Wt::WObject, Wt::WStandardItem): T::releaseMemory() frees what was kept.
#pragma once

#include <nanobind/nanobind.h>

#include <typeinfo>

#include "core/thread_state.h"

namespace korvel {

namespace nb = nanobind;

/// The record of one stale handle, from its disarming until both the handle has died and
/// the toolkit has said whether it kept the object's memory.
struct StaleHandle;

/// Makes the live Python handle of object (as the registered class type) unusable, if it
/// has one that is usable, and returns its record (null otherwise). The handle stays pinned
/// until settle_stale_handle(), so that no other handle is made for the dying object
/// meanwhile. Needs the interpreter lock.
StaleHandle *disarm_handle(void *object, const std::type_info *type,
                           void (*release)(void *) noexcept) noexcept;

/// Records the object's memory, kept for the handle (null: the toolkit could not keep it),
/// and lets the handle go. Needs the interpreter lock.
void settle_stale_handle(StaleHandle *record, void *memory) noexcept;

/// The destroy hooks of toolkit class T for its Python handles.
template <class T>
struct StaleHandleGuard {
  /// Runs when the toolkit deletes object, which may have a Python handle of class type;
  /// the result is the token the toolkit hands to memory_kept().
  static void *destroyed(T *object, const std::type_info *type) noexcept {
    if (!nb::is_alive()) return nullptr;  // the interpreter is gone: no handle can be used
    GilScope gil;  // a toolkit thread keeps its thread state, as for its other Python work
    // Often runs while an exception is being raised (an owner dropped while unwinding):
    // keep the error indicator as it was.
    nb::error_scope preserve;
    return disarm_handle(object, type, &T::releaseMemory);
  }

  /// Runs once the object's destructors have run: memory is its memory, kept, or null.
  static void memory_kept(void *token, void *memory) noexcept {
    GilScope gil;
    nb::error_scope preserve;
    settle_stale_handle(static_cast<StaleHandle *>(token), memory);
  }
};

}  // namespace korvel
