// What the HTTP client asks of the web layer above it: the session of the calling thread,
// whose lock a client's signals are emitted under. Declared here, defined by the web layer
// (web/Current.cpp), so that http/ names nothing of it.
#pragma once

#include <string>

namespace Wt::Http::detail {

/// Returns the id of the calling thread's current application's session ("" for none).
std::string currentSessionId();

}  // namespace Wt::Http::detail
