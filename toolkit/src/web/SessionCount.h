// How many sessions exist in the process: a count for tests. Standard headers only, so that
// the binding's test functions can include it.
#pragma once

#include <cstddef>

namespace Wt::web {

/// Returns how many sessions exist in the process, in every dispatcher: made and not yet
/// destroyed (an ended session counts until its application is gone and nothing holds it).
std::size_t liveSessionCount() noexcept;

}  // namespace Wt::web
