// Secrets from the operating system's random source: session ids, tokens, resource keys.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace Wt::web {

/// Returns bytes random bytes from getrandom() as lower-case hex; throws when the source fails.
std::string randomHex(std::size_t bytes);

/// Whether a and b are equal, in a time that does not depend on where they differ.
bool constantTimeEquals(std::string_view a, std::string_view b) noexcept;

}  // namespace Wt::web
