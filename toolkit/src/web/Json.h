// The little JSON the web layer writes: strings and numbers appended to a buffer.
#pragma once

#include <string>
#include <string_view>

namespace Wt::web {

/// Appends text as a JSON string literal. Ill-formed UTF-8 is repaired; '<', '>', '&',
/// U+2028 and U+2029 are escaped too, so the literal is also safe inside a <script> element
/// and as JavaScript source.
void appendJsonString(std::string& out, std::string_view text);

}  // namespace Wt::web
