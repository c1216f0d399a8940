// Helpers shared by the widgets that show text in a TextFormat and by the animation records.
#pragma once

#include <Wt/WAnimation.h>
#include <Wt/WGlobal.h>
#include <Wt/WString.h>

#include <string>
#include <string_view>
#include <vector>

namespace Wt {
class WLink;
}

namespace Wt::dom {
class DomElement;
}

namespace Wt::detail {

/// Filters literal XHTML text as it is set; returns false when it is not well-formed.
///
/// Literal text in TextFormat::XHTML is replaced by its filtered form, so what the program
/// reads back is what the page shows; text that is not well-formed is left as it is, and
/// the caller shows it as plain text.
bool filterXhtml(WString& text, TextFormat format);

/// Sets text to newText shown in format; XHTML that is not well-formed turns format to
/// Plain. Returns false in that case.
bool assignText(WString& text, TextFormat& format, const WString& newText);

/// Shows text in newFormat instead; false, with nothing changed, when text does not fit it.
/// changed says whether anything changed.
bool changeTextFormat(WString& text, TextFormat& format, TextFormat newFormat, bool& changed);

/// Whether markup, less the white space before it, starts with an element that HTML shows as a
/// block by default (div, p, h1 to h6, lists, tables, ...; the name compared case-insensitively).
bool startsWithBlockElement(std::string_view markup);

/// Sets element's content to text shown in format (XHTML filtered, plain text escaped).
void renderText(dom::DomElement& element, const WString& text, TextFormat format);

/// Splits a space separated class list into its names.
std::vector<std::string> splitClasses(std::string_view classes);

/// Returns the animation as the change records carry it: "effects timing ms", or "" for none.
std::string animationText(const WAnimation& animation);

/// Writes a link's target to element: attribute (href, src, ...) and the internal path marker.
void renderLink(dom::DomElement& element, const char* attribute, const WLink& link);

}  // namespace Wt::detail
