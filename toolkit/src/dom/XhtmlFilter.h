// The XSS filter that XHTML text passes through before it reaches a page.
//
// What it keeps, what it drops:
// - Input is an XHTML fragment: any mix of text and elements. It must be well-formed XML in
//   valid UTF-8, or the filter refuses it (the caller then shows it as plain text).
// - Entities: the five XML ones, numeric references, and the named entities of XHTML 1.0
//   (HTML 4's set: &nbsp; &copy; &eacute; &euro; ...). Other named references make the input
//   not well-formed. An `&` that starts no reference is taken as a literal ampersand.
// - Elements on an allow-list of passive markup are kept (names lower-cased). Active or
//   hidden-content elements (script, style, iframe, object, svg, math, textarea, ...) go with
//   all they contain; any other element, prefixed names aside, is unwrapped: it goes but its
//   filtered content stays in its place. Elements with a namespace prefix go with their content.
// - Attributes on an allow-list are kept; on*, namespaced and unknown ones go. URL attributes
//   keep only http:, https:, mailto: and scheme-less URLs; style keeps plain declarations only;
//   any value that mentions a script scheme goes. An id or name that could be one of the
//   toolkit's ("o" and base-36 digits, maybe with "_..." after them; anything starting with
//   "wt") goes, and name is kept on <a> only: on an <img> it would shadow members of document.
// - Comments and processing instructions go; CDATA sections become text.
// - Output is XHTML with the text as given (re-escaped); void elements are self-closed, every
//   other element gets an explicit end tag, so an HTML parser reads the same tree.
#pragma once

#include <string>
#include <string_view>

namespace Wt::dom {

/// Removes active content from XHTML markup in place; returns false (and leaves text unchanged)
/// when it is not well-formed.
bool removeScript(std::string& xhtml);

/// Decodes the references the filter reads (XML's five, numeric ones, XHTML 1.0's named ones);
/// any other '&' is kept as it is.
std::string decodeReferences(std::string_view text);

/// Whether an attribute whose value (references decoded) holds bound text may stay on element:
/// no event handler, the value passing the filter's script-URL, URL, style and id checks, and a
/// URL only on an element the filter keeps. Other attributes of the template's own text (such
/// as a placeholder or a data- attribute of unfiltered template text) stay.
bool keepsBoundAttribute(std::string_view element, std::string_view name, std::string_view value);

}  // namespace Wt::dom
