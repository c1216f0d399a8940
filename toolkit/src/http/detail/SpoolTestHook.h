// A test hook into the spool of uploaded files: a function called before each write to a
// spooled file, on the thread that writes it, with which a test makes the disk slow or holds
// it still. Only tests set it; standard headers only, for the embedding host's test
// functions.
#pragma once

#include <functional>

namespace Wt::Http::detail {

/// Test hook: hook is called before each write to a spooled file, on the writing thread
/// (null: none). It may block; the writes wait for it.
void setSpoolWriteHookForTests(std::function<void()> hook);

}  // namespace Wt::Http::detail
