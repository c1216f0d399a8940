// Parsing of what a client sends as data: percent-encoding, query strings and
// application/x-www-form-urlencoded bodies, multipart/form-data bodies, Cookie headers.
// Text is kept as received apart from percent-decoding; repairing UTF-8 is the caller's job.
#pragma once

#include <Wt/Http/Request.h>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "http/detail/HeaderText.h"

namespace Wt::Http::detail {

/// A file part of a multipart/form-data body, kept aside: files are not parameters.
struct UploadedFileData {
  std::string name;            ///< the form field's name
  std::string clientFileName;  ///< the filename parameter, as sent (may be empty)
  std::string contentType;     ///< the part's Content-Type ("" when it had none)
  std::string data;            ///< the file's bytes
};

/// Limits on what a request's parameters may hold; going beyond one is FormStatus::TooLarge.
struct FormLimits {
  std::size_t maxParameters = std::numeric_limits<std::size_t>::max();  ///< query and form pairs
  std::size_t maxFiles = std::numeric_limits<std::size_t>::max();       ///< file parts
  std::size_t maxFileBytes = std::numeric_limits<std::size_t>::max();   ///< bytes of one file
};

/// How parsing went; what was parsed before a failure is kept.
enum class FormStatus {
  Ok,         ///< all of it parsed
  Malformed,  ///< a multipart body without a boundary, or cut short
  TooLarge    ///< a limit was reached; parsing stopped there
};

/// Parameters and files collected from a query string and a form body.
struct FormData {
  ParameterMap parameters;              ///< values per name, in arrival order
  std::vector<UploadedFileData> files;  ///< file parts, in arrival order
  std::size_t parameterCount = 0;       ///< name/value pairs added to parameters
  FormStatus status = FormStatus::Ok;   ///< the first failure, if any
};

/// Decodes %XX escapes (and '+' as a space when plusAsSpace); an escape that is not two hex
/// digits stays as it is.
std::string percentDecode(std::string_view text, bool plusAsSpace);

/// Adds the pairs of a query string or urlencoded body: '&'-separated, empty pieces skipped,
/// a piece without '=' is a name with an empty value, names and values decoded with '+' as space.
void addUrlEncoded(FormData& form, std::string_view text, const FormLimits& limits);

/// The value of a query's first `request=` parameter, as received (empty when it has none):
/// what the runtime asks an entry point for ("script", "event", "ws", "upload", ...).
std::string_view requestKind(std::string_view query);

/// Adds the fields (as parameters) and files of a multipart/form-data body.
void addMultipart(FormData& form, std::string_view body, std::string_view boundary,
                  const FormLimits& limits);

/// Calls visit(name, value) for each cookie of one Cookie header, in the order sent (names
/// may repeat: a browser sends the cookie of the longest path first); stops once visit returns
/// true.
template <typename Visit>
void forEachCookie(std::string_view header, Visit visit) {
  while (!header.empty()) {
    const std::size_t semicolon = header.find(';');
    const std::string_view pair = trimWhitespace(header.substr(0, semicolon));
    const std::size_t eq = pair.find('=');
    if (eq != std::string_view::npos) {
      const std::string_view name = trimWhitespace(pair.substr(0, eq));
      if (!name.empty() && visit(name, trimWhitespace(pair.substr(eq + 1)))) return;
    }
    if (semicolon == std::string_view::npos) break;
    header.remove_prefix(semicolon + 1);
  }
}

/// Adds the cookies of one Cookie header to cookies; a name already present keeps its value.
void addCookies(Request::CookieMap& cookies, std::string_view header);

}  // namespace Wt::Http::detail
