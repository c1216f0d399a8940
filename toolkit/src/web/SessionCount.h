// How many sessions exist in the process, and how often their ends trimmed the heap: counts
// for tests. Standard headers only, so that
// the binding's test functions can include it.
#pragma once

#include <cstddef>

namespace Wt::web {

/// Returns how many sessions exist in the process, in every dispatcher: made and not yet
/// destroyed (an ended session counts until its application is gone and nothing holds it).
std::size_t liveSessionCount() noexcept;

/// Returns how many times the ends of sessions led to giving freed memory back to the system
/// (web/MemoryTrim.h) since the process started.
std::size_t memoryTrimCount() noexcept;

}  // namespace Wt::web
