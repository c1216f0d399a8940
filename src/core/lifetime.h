// Guarding Python handles of toolkit objects that the toolkit deletes.
//
// A toolkit object that was ever converted to Python is marked (see
// core/object_hook.h). When the toolkit deletes a marked object while a
// non-owning Python handle to it is alive, the handle is made unusable (using
// it raises a Python exception instead of reading freed memory) first, before
// any destructor of the object runs, holding the interpreter lock: a thread
// that was using the object has finished with it by then, and one that comes
// later finds the handle unusable (and a thread let in between, while the
// deleting thread waits for the lock, finds the object refused to it by the
// thread guard, see core/thread_guard.h). The object's memory stays allocated
// until that handle dies, so that the address is never reused for a new
// object while the stale handle could be found there. Objects of no session
// are deleted holding the interpreter lock, since no session lock keeps other
// threads out of them.
#pragma once

#include <cstddef>

namespace korvel {

/// Installs the toolkit's destroy hooks; called once by the module body.
void install_lifetime_guard() noexcept;

/// Returns how many stale handles are guarded now: objects the toolkit destroyed while a
/// Python handle to them was alive (their memory is kept or about to be), toolkit objects and
/// model items alike (see core/stale_handles.h). Needs the interpreter lock.
std::size_t guarded_handle_count() noexcept;

}  // namespace korvel
