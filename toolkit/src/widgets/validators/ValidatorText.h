// Helpers the validators share: default messages with {1}/{2} filled in, and the
// JavaScript of their browser-side checks.
#pragma once

#include <Wt/WString.h>

#include <string>
#include <string_view>

namespace Wt::validators {

/// Returns custom, or fallback when custom is empty, with {1} and {2} replaced by one and two.
WString message(const WString& custom, std::string_view fallback, std::string_view one,
                std::string_view two = {});

/// Appends text as a JavaScript string literal (safe inside a <script> element too).
void appendJsString(std::string& out, std::string_view text);

/// Removes trailing ASCII spaces from text.
std::string_view trimTrailingSpaces(std::string_view text);

}  // namespace Wt::validators
