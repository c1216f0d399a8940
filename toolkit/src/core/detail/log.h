// The toolkit's messages (the server's and the web layer's), to standard error, one line each.
// Nothing that identifies a session (its id, its token) is ever part of one.
#pragma once

#include <exception>
#include <string>
#include <string_view>

namespace Wt::detail {

/// Writes "[korvel] info: <message>".
void logInfo(std::string_view message);

/// Writes "[korvel] error: <message>".
void logError(std::string_view message);

/// Writes "[korvel] warning: <message>".
void logWarning(std::string_view message);

/// Runs f, logging what it throws; what says where.
template <class F>
void logged(const char* what, F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    logError(std::string(what) + " threw: " + e.what());
  } catch (...) {
    logError(std::string(what) + " threw an unknown exception");
  }
}

}  // namespace Wt::detail
