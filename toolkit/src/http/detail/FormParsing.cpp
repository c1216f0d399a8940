#include "http/detail/FormParsing.h"

#include "http/detail/HeaderText.h"

namespace Wt::Http::detail {

namespace {

int hexValue(char c) noexcept {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Adds one pair unless the limit is reached; false once parsing has to stop.
bool addParameter(FormData& form, std::string name, std::string value, const FormLimits& limits) {
  if (form.parameterCount >= limits.maxParameters) {
    form.status = FormStatus::TooLarge;
    return false;
  }
  form.parameters[std::move(name)].push_back(std::move(value));
  ++form.parameterCount;
  return true;
}

void markMalformed(FormData& form) {
  if (form.status == FormStatus::Ok) form.status = FormStatus::Malformed;
}

// Finds the next delimiter line "--boundary" at or after from that starts a line, and is
// followed by "--", padding or a line end (so a longer token that merely starts with the
// boundary does not count). Returns its position (at the first '-'), or npos.
std::size_t findDelimiter(std::string_view body, std::string_view dashBoundary, std::size_t from) {
  for (std::size_t pos = from; pos <= body.size();) {
    pos = body.find(dashBoundary, pos);
    if (pos == std::string_view::npos) return pos;
    const bool lineStart = pos == 0 || body[pos - 1] == '\n';
    const std::size_t after = pos + dashBoundary.size();
    const bool ends = after == body.size() || body[after] == '-' || body[after] == ' ' ||
                      body[after] == '\t' || body[after] == '\r' || body[after] == '\n';
    if (lineStart && ends) return pos;
    pos += 1;
  }
  return std::string_view::npos;
}

// Reads a line ending in LF (a CR before it dropped) from pos; false when no line end follows.
bool readLine(std::string_view body, std::size_t& pos, std::string_view& line) {
  const std::size_t lf = body.find('\n', pos);
  if (lf == std::string_view::npos) return false;
  line = body.substr(pos, lf - pos);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  pos = lf + 1;
  return true;
}

}  // namespace

std::string percentDecode(std::string_view text, bool plusAsSpace) {
  std::string result;
  result.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '%' && i + 2 < text.size()) {
      const int high = hexValue(text[i + 1]);
      const int low = hexValue(text[i + 2]);
      if (high >= 0 && low >= 0) {
        result += static_cast<char>(high * 16 + low);
        i += 2;
        continue;
      }
    }
    result += (plusAsSpace && c == '+') ? ' ' : c;
  }
  return result;
}

std::string_view requestKind(std::string_view query) {
  while (!query.empty()) {
    const std::size_t amp = query.find('&');
    const std::string_view pair = query.substr(0, amp);
    if (pair.starts_with("request=")) return pair.substr(8);
    if (amp == std::string_view::npos) break;
    query.remove_prefix(amp + 1);
  }
  return {};
}

void addUrlEncoded(FormData& form, std::string_view text, const FormLimits& limits) {
  while (!text.empty()) {
    const std::size_t amp = text.find('&');
    const std::string_view piece = text.substr(0, amp);
    if (!piece.empty()) {
      const std::size_t eq = piece.find('=');
      std::string name = percentDecode(piece.substr(0, eq), true);
      std::string value =
          eq == std::string_view::npos ? std::string() : percentDecode(piece.substr(eq + 1), true);
      if (!addParameter(form, std::move(name), std::move(value), limits)) return;
    }
    if (amp == std::string_view::npos) break;
    text.remove_prefix(amp + 1);
  }
}

void addMultipart(FormData& form, std::string_view body, std::string_view boundary,
                  const FormLimits& limits) {
  if (boundary.empty()) return markMalformed(form);
  const std::string dashBoundary = "--" + std::string(boundary);

  std::size_t pos = findDelimiter(body, dashBoundary, 0);  // anything before it is preamble
  if (pos == std::string_view::npos) return markMalformed(form);

  while (true) {
    pos += dashBoundary.size();
    if (body.substr(pos, 2) == "--") return;  // the close delimiter: done
    std::string_view line;
    if (!readLine(body, pos, line) || !trimWhitespace(line).empty()) return markMalformed(form);

    // The part's headers, up to an empty line.
    std::string disposition;
    std::string contentType;
    while (true) {
      if (!readLine(body, pos, line)) return markMalformed(form);
      if (line.empty()) break;
      const std::size_t colon = line.find(':');
      if (colon == std::string_view::npos) continue;
      const std::string_view name = trimWhitespace(line.substr(0, colon));
      const std::string_view value = trimWhitespace(line.substr(colon + 1));
      if (equalsIgnoreCase(name, "Content-Disposition"))
        disposition = std::string(value);
      else if (equalsIgnoreCase(name, "Content-Type"))
        contentType = std::string(value);
    }

    // The content runs up to the line end before the next delimiter; an empty part may be
    // followed directly by the delimiter, whose line then starts right after the headers.
    const std::size_t contentStart = pos;
    const std::size_t next = findDelimiter(body, dashBoundary, contentStart);
    if (next == std::string_view::npos) return markMalformed(form);
    std::size_t contentEnd = next > contentStart ? next - 1 : contentStart;  // drop the LF
    if (contentEnd > contentStart && body[contentEnd - 1] == '\r') --contentEnd;
    const std::string_view content = body.substr(contentStart, contentEnd - contentStart);

    const ValueWithParameters cd = parseValueWithParameters(disposition);
    const std::string* name = cd.param("name");
    if (name && equalsIgnoreCase(cd.value, "form-data")) {
      if (const std::string* fileName = cd.param("filename")) {
        if (form.files.size() >= limits.maxFiles || content.size() > limits.maxFileBytes) {
          form.status = FormStatus::TooLarge;
          return;
        }
        form.files.push_back({*name, *fileName, contentType, std::string(content)});
      } else if (!addParameter(form, *name, std::string(content), limits)) {
        return;
      }
    }
    pos = next;
  }
}

void addCookies(Request::CookieMap& cookies, std::string_view header) {
  forEachCookie(header, [&cookies](std::string_view name, std::string_view value) {
    cookies.emplace(std::string(name), std::string(value));
    return false;
  });
}

}  // namespace Wt::Http::detail
