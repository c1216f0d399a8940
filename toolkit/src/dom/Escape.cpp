#include "dom/Escape.h"

namespace Wt::dom {

namespace {

// Quotes are escaped in text too: a text node's markup may end up inside an attribute (a
// title made from the same string), and the cost is nil.
const char* reference(char c) noexcept {
  switch (c) {
    case '&':
      return "&amp;";
    case '<':
      return "&lt;";
    case '>':
      return "&gt;";
    case '"':
      return "&quot;";
    case '\'':
      return "&#39;";
    default:
      return nullptr;
  }
}

void appendEscaped(std::string& out, std::string_view text) {
  std::size_t runStart = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (const char* ref = reference(text[i])) {
      out.append(text.data() + runStart, i - runStart);
      out += ref;
      runStart = i + 1;
    }
  }
  out.append(text.data() + runStart, text.size() - runStart);
}

}  // namespace

void appendEscapedText(std::string& out, std::string_view text) { appendEscaped(out, text); }

void appendEscapedAttribute(std::string& out, std::string_view text) { appendEscaped(out, text); }

std::string escapeText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  appendEscapedText(out, text);
  return out;
}

std::string escapeAttribute(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  appendEscapedAttribute(out, text);
  return out;
}

}  // namespace Wt::dom
