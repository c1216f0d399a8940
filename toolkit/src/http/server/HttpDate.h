// Dates as HTTP and the access log write them, independent of the process locale.
#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace Wt::httpd {

/// Formats a time as an IMF-fixdate: "Sun, 06 Nov 1994 08:49:37 GMT".
std::string formatHttpDate(std::time_t time);

/// Parses an IMF-fixdate; anything else (the obsolete forms included) gives nothing.
std::optional<std::time_t> parseHttpDate(std::string_view text);

/// Formats a time as the Common Log Format does: "06/Nov/1994:08:49:37 +0000".
std::string formatLogDate(std::time_t time);

}  // namespace Wt::httpd
