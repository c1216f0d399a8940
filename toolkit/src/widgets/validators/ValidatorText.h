// Helpers the validators share: default messages with {1}/{2} filled in, and the
// JavaScript of their browser-side checks.
#pragma once

#include <Wt/WString.h>

#include <memory>
#include <regex>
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

/// Compiles an ECMAScript pattern (null for an empty one); a bad pattern throws WException.
/// It is matched breadth-first (its stack does not grow with the text), unless it holds a
/// back reference, which only the depth-first matcher takes (it recurses per character).
std::shared_ptr<const std::regex> compilePattern(const std::string& pattern);

/// Whether regex matches all of text; a text longer than WRegExpValidator::kMaxMatchedLength
/// does not. A pattern matched depth-first is matched on a thread of its own, whose stack
/// holds the recursion of a text of that length.
bool matchesAll(const std::regex& regex, std::string_view text);

/// The messages of a number below bottom or above top: custom (with {1} and {2} filled in)
/// or the default one for the bounds that are set; empty when that bound is not set.
WString tooSmallMessage(const WString& custom, bool bottomSet, bool topSet, std::string_view bottom,
                        std::string_view top);
WString tooLargeMessage(const WString& custom, bool bottomSet, bool topSet, std::string_view bottom,
                        std::string_view top);

/// The JavaScript of a number validator: blank is the empty-input check, parse a statement
/// that sets n from t (NaN when t is no number), then the range check with its messages.
std::string numberJavaScript(const std::string& blank, bool ignoreTrailingSpaces,
                             std::string_view parse, const WString& notANumber,
                             std::string_view bottom, const WString& tooSmall, std::string_view top,
                             const WString& tooLarge);

/// The JavaScript of a date (date true) or time validator: blank is the empty-input check,
/// pattern and fields the format's detail::formatRegExp(), then the range check on the value's
/// key (year * 10000 + month * 100 + day for a date, milliseconds of the day for a time; an
/// empty bound is none) with its messages.
std::string dateTimeJavaScript(const std::string& blank, bool date, const std::string& pattern,
                               const std::string& fields, const WString& notValid,
                               const std::string& bottomKey, const WString& tooEarly,
                               const std::string& topKey, const WString& tooLate);

}  // namespace Wt::validators
