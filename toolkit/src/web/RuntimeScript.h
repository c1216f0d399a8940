// The browser runtime, the files of toolkit/js joined into one script, as the build embedded it
// into the library.
#pragma once

#include <string_view>

namespace Wt::web {

/// Returns the script's text.
std::string_view runtimeScript() noexcept;

/// Returns a short hash of the text, which the script's URL carries so that it can be cached.
std::string_view runtimeScriptVersion() noexcept;

}  // namespace Wt::web
