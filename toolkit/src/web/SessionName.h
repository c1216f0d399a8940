// What the log calls the session a thread works for, for a host that writes lines about it
// (the binding's reports of a slot that raised). Standard headers only, so that the binding
// can include it.
#pragma once

#include <string>

namespace Wt::web {

/// Returns the log's name ("session 17", never its id) of the session whose work the calling
/// thread runs: the one whose application is WApplication::instance(), or whose creator runs
/// here. Empty outside any session.
std::string currentSessionName();

}  // namespace Wt::web
