#include "web/MemoryTrim.h"

#include <atomic>
#include <chrono>
#include <cstdlib>  // defines __GLIBC__ on glibc
#include <memory>

#include "web/SessionCount.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace Wt::web {

namespace {

// After the first end of a burst: the rest of the burst ends meanwhile, and one trim does
// for them all (a trim walks the whole heap, so not one per session).
constexpr std::chrono::milliseconds kTrimDelay{1000};
// Fewer ended sessions than this are not worth a trim yet.
constexpr std::size_t kTrimAfter = 16;

std::atomic<std::size_t> endedSinceTrim{0};
std::atomic<bool> trimScheduled{false};
std::atomic<std::size_t> trims{0};

// Clears the schedule when the task is dropped unrun (the executor was stopping).
struct Scheduled {
  bool ran = false;
  ~Scheduled() {
    if (!ran) trimScheduled.store(false);
  }
};

void trimIfWorthIt() {
  const std::size_t ended = endedSinceTrim.exchange(0);
  if (ended < kTrimAfter) {
    endedSinceTrim.fetch_add(ended);  // counted towards the next one
    return;
  }
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
  trims.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

void sessionMemoryFreed(Http::detail::Executor& executor) {
  endedSinceTrim.fetch_add(1);
  if (trimScheduled.exchange(true)) return;
  auto scheduled = std::make_shared<Scheduled>();
  executor.postAfter(kTrimDelay, [scheduled] {
    scheduled->ran = true;
    trimScheduled.store(false);  // first: an end from now on schedules the next trim
    trimIfWorthIt();
  });
}

std::size_t memoryTrimCount() noexcept { return trims.load(std::memory_order_relaxed); }

}  // namespace Wt::web
