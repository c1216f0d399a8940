// Hooks for a language binding into the life of sessions.
#pragma once

namespace Wt::web {

/// A function run after a session's application was destroyed, given the address the
/// application had (a key only: it must not be dereferenced).
using SessionEndedHook = void (*)(const void* application) noexcept;

/// Installs the hook (one per process; null for none). It runs on a worker thread with no
/// lock of the toolkit held.
void setSessionEndedHook(SessionEndedHook hook) noexcept;

/// Runs the hook, if one is installed.
void runSessionEndedHook(const void* application) noexcept;

}  // namespace Wt::web
