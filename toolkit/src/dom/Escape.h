// Escaping of text and attribute values for HTML output.
#pragma once

#include <string>
#include <string_view>

namespace Wt::dom {

/// Appends text escaped for an HTML text node (&, <, > and both quotes become references).
void appendEscapedText(std::string& out, std::string_view text);

/// Appends text escaped for a double- or single-quoted HTML attribute value.
void appendEscapedAttribute(std::string& out, std::string_view text);

/// Returns text escaped for an HTML text node.
std::string escapeText(std::string_view text);

/// Returns text escaped for a quoted HTML attribute value.
std::string escapeAttribute(std::string_view text);

}  // namespace Wt::dom
