// The toolkit's own style rules for the elements its widgets make, written into the head of
// every page before any theme's sheets (so a theme or the application overrides them).
#pragma once

#include <string_view>

namespace Wt::web {

/// The rules, as the text of a <style> element (no markup characters in it).
std::string_view baseStyle() noexcept;

}  // namespace Wt::web
