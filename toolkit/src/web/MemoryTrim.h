// Giving the memory of ended sessions back to the system.
//
// glibc's malloc keeps what a process freed for its later allocations: after a burst of
// sessions had ended (2,000 abandoned pages timing out), the process stayed at 705 MB, where
// malloc_trim(0) brought it to 36 MB. So the end of a session is counted, and a while after a
// burst of ends one trim runs, on the executor, with no toolkit lock held.
#pragma once

#include "../http/detail/Exchange.h"

namespace Wt::web {

/// Notes that a session's application is gone; the first end after a trim schedules the next
/// one on executor, kTrimDelay later, which trims if kTrimAfter sessions have ended by then
/// (else the count waits for more ends). Any thread, holding no toolkit lock. The count of
/// trims is memoryTrimCount() (web/SessionCount.h).
void sessionMemoryFreed(Http::detail::Executor& executor);

}  // namespace Wt::web
