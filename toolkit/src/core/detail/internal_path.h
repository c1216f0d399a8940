// Internal paths: the form the application keeps them in, and how they appear in a URL.
#pragma once

#include <string>
#include <string_view>

namespace Wt::detail {

/// Returns path as an internal path: one leading '/' (however many it had, or none), and no
/// "." or ".." segments (resolved, never above the root). So it stays a path of the
/// application wherever it is put after an entry point: never a scheme ("javascript:"), nor
/// a network-path reference ("//host"), nor a way out of the entry point.
std::string normaliseInternalPath(std::string_view path);

/// Appends text percent-encoded for a URL's path: letters, digits, '/' and
/// -._~!$&'()*+,;=:@ stay, every other byte becomes %XX (the set encodeURI leaves, less '?'
/// and '#').
void appendPathEncoded(std::string& out, std::string_view text);

}  // namespace Wt::detail
