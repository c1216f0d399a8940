// Base64 (RFC 4648, with padding), for HTTP authorization headers and data: URIs.
#pragma once

#include <string>
#include <string_view>

namespace Wt::detail {

/// The base64 text of bytes.
std::string base64Encode(std::string_view bytes);

}  // namespace Wt::detail
