// Fuzzes the XHTML filter. A refused input must be left as it was; an accepted one must come
// out as XML with no script element, no event attribute, no script URL anywhere in an
// attribute, no data- attribute and no name outside <a>, and must filter to itself.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <pugixml.hpp>
#include <string>
#include <string_view>

#include "dom/XhtmlFilter.h"

namespace {

[[noreturn]] void fail(const char* what, const std::string& input, const std::string& output) {
  std::fprintf(stderr, "xhtml_filter: %s\n  input:  %s\n  output: %s\n", what, input.c_str(),
               output.c_str());
  std::abort();
}

// Lower-cased, without ASCII whitespace and control characters.
std::string squeeze(std::string_view text) {
  std::string squeezed;
  for (const char c : text) {
    if (static_cast<unsigned char>(c) > 0x20 && c != 0x7F)
      squeezed += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return squeezed;
}

bool containsNoCase(std::string_view text, std::string_view lowerNeedle) {
  std::string lower(text);
  for (char& c : lower) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  return lower.find(lowerNeedle) != std::string::npos;
}

// Parses the output on its own and returns what is wrong with its elements or attributes.
const char* markupProblem(const std::string& xhtml) {
  const std::string wrapped = "<r>" + xhtml + "</r>";
  pugi::xml_document document;
  if (!document.load_buffer(wrapped.data(), wrapped.size(), pugi::parse_default,
                            pugi::encoding_utf8))
    return "output is not XML";
  const pugi::xml_node root = document.first_child();
  for (pugi::xml_node node = root.first_child(); node && node != root;) {
    if (node.type() == pugi::node_element) {
      const std::string name = squeeze(node.name());
      for (const std::string_view active :
           {"script", "style", "iframe", "object", "embed", "svg", "math"}) {
        if (name == active) return "active element in output";
      }
      for (const pugi::xml_attribute attribute : node.attributes()) {
        const std::string attributeName = squeeze(attribute.name());
        if (attributeName.starts_with("on")) return "event attribute in output";
        if (squeeze(attribute.value()).find("javascript:") != std::string::npos)
          return "javascript: in an attribute";
        // The runtime's mark of the toolkit's elements, and names that shadow document's.
        if (attributeName.starts_with("data-")) return "data- attribute in output";
        if (attributeName == "name" && name != "a") return "name outside <a> in output";
      }
    }
    if (node.first_child()) {
      node = node.first_child();
      continue;
    }
    while (node != root && !node.next_sibling()) node = node.parent();
    if (node != root) node = node.next_sibling();
  }
  return nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  std::string output = input;
  if (!Wt::dom::removeScript(output)) {
    if (output != input) fail("a refused input was changed", input, output);
    return 0;
  }
  if (containsNoCase(output, "<script")) fail("<script in output", input, output);
  if (const char* problem = markupProblem(output)) fail(problem, input, output);

  std::string again = output;
  if (!Wt::dom::removeScript(again)) fail("output refused when filtered again", input, output);
  if (again != output) fail("filtering the output changed it", input, again);
  return 0;
}
