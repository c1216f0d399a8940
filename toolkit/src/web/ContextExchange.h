// Lending a thread's current-application context to another thread, for a call made on its
// behalf while it waits (the binding runs the Python work that several workers queued on
// whichever of them holds the interpreter lock). Standard headers only: the binding includes it.
#pragma once

namespace Wt::web {

struct CurrentContext;

/// The calling thread's context (what WApplication::instance() answers from).
CurrentContext& thisThreadContext() noexcept;

/// Swaps the calling thread's context with `other`, another thread's, which must not be used
/// until a second call swaps them back.
void exchangeContext(CurrentContext& other) noexcept;

}  // namespace Wt::web
