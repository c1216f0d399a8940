// The web layer's messages, to standard error in the server's format. Nothing that identifies
// a session (its id, its token) is ever part of one.
#pragma once

#include <string_view>

namespace Wt::web {

/// Writes "[korvel] error: <message>".
void logError(std::string_view message);

/// Writes "[korvel] warning: <message>".
void logWarning(std::string_view message);

}  // namespace Wt::web
