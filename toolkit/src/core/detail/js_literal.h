// The one encoder of text into JavaScript and JSON source: every string the toolkit writes
// into a script, an answer or a set-up script goes through it.
#pragma once

#include <string>
#include <string_view>

namespace Wt::detail {

/// Appends text as a JSON string literal, which is also a JavaScript one. Ill-formed UTF-8 is
/// repaired; '<', '>', '&', U+2028 and U+2029 are escaped too, so the literal is safe inside a
/// <script> element and as JavaScript source.
void appendJsStringLiteral(std::string& out, std::string_view text);

/// Returns text as a JSON string literal (see appendJsStringLiteral()).
std::string jsStringLiteral(std::string_view text);

}  // namespace Wt::detail
