// Guarding Python handles of toolkit objects that the toolkit deletes.
//
// A toolkit object that was ever converted to Python is marked (see
// core/object_hook.h). When the toolkit destroys a marked object while a
// non-owning Python handle to it is alive, the handle is made unusable (using
// it raises a Python exception instead of reading freed memory), and the
// object's memory stays allocated until that handle dies, so that the
// address is never reused for a new object while the stale handle could be
// found there.
#pragma once

#include <cstddef>

namespace korvel {

/// Installs the toolkit's destroy hooks; called once by the module body.
void install_lifetime_guard() noexcept;

/// Returns how many stale handles are guarded now: objects the toolkit destroyed while a
/// Python handle to them was alive (their memory is kept or about to be). Needs the
/// interpreter lock.
std::size_t guarded_handle_count() noexcept;

}  // namespace korvel
