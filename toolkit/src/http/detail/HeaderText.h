// Text rules of HTTP header fields: tokens, case-insensitive names, values with parameters,
// Content-Disposition and Range.
#pragma once

#include <Wt/Http/Request.h>
#include <Wt/WResource.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Wt::Http::detail {

/// Whether a and b are equal ignoring ASCII case.
bool equalsIgnoreCase(std::string_view a, std::string_view b) noexcept;

/// text without leading and trailing spaces and tabs.
std::string_view trimWhitespace(std::string_view text) noexcept;

/// Whether text is a non-empty HTTP token (a valid header name).
bool isToken(std::string_view text) noexcept;

/// Whether text has a control character other than tab (CR, LF and NUL among them).
bool hasControlCharacter(std::string_view text) noexcept;

/// The items of a comma-separated list, trimmed; empty ones are left out.
std::vector<std::string_view> splitList(std::string_view text);

/// A header value of the form `value; name=token; name="quoted"`.
struct ValueWithParameters {
  std::string value;                                        ///< before the first ';', trimmed
  std::vector<std::pair<std::string, std::string>> params;  ///< names as received, values unquoted

  /// Returns the first parameter of that name (any case), or null.
  const std::string* param(std::string_view name) const;
};

/// Splits a header value into its value and parameters. A quoted value may hold ';' and
/// escapes only '\"' and '\\'; any other backslash stays, so that Windows paths survive.
ValueWithParameters parseValueWithParameters(std::string_view text);

/// The Content-Disposition value for a resource: "" for None, else the type and, if fileName
/// (UTF-8) is not empty, a quoted filename, plus filename* (RFC 5987) when it is not ASCII.
std::string contentDispositionValue(ContentDisposition disposition, std::string_view fileName);

/// Resolves a Range header against an entity of size bytes (see Request::getRanges()).
ByteRangeSpecifier parseByteRanges(std::string_view header, std::uint64_t size);

}  // namespace Wt::Http::detail
