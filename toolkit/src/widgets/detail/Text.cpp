#include "widgets/detail/Text.h"

#include <Wt/WApplication.h>
#include <Wt/WLink.h>
#include <Wt/WWebWidget.h>

#include <algorithm>
#include <array>
#include <cctype>

#include "core/detail/number.h"
#include "dom/DomAttributes.h"
#include "dom/DomElement.h"
#include "dom/XhtmlFilter.h"

namespace Wt::detail {

bool filterXhtml(WString& text, TextFormat format) {
  return format != TextFormat::XHTML || !text.literal() || WWebWidget::removeScript(text);
}

bool startsWithBlockElement(std::string_view markup) {
  // The elements whose default display is a block box (HTML's rendering rules): a text that
  // starts with one is a block itself, and a span may not hold it.
  static constexpr std::array<std::string_view, 42> kBlock = {
      "address", "article", "aside",   "blockquote", "center", "dd",       "details",
      "dialog",  "dir",     "div",     "dl",         "dt",     "fieldset", "figcaption",
      "figure",  "footer",  "form",    "h1",         "h2",     "h3",       "h4",
      "h5",      "h6",      "header",  "hgroup",     "hr",     "legend",   "li",
      "listing", "main",    "menu",    "nav",        "ol",     "p",        "plaintext",
      "pre",     "search",  "section", "summary",    "table",  "ul",       "xmp"};
  std::size_t at = markup.find_first_not_of(" \t\n\r\f");
  if (at == std::string_view::npos || markup[at] != '<') return false;
  std::string name;
  for (++at; at < markup.size() && std::isalnum(static_cast<unsigned char>(markup[at])); ++at)
    name += static_cast<char>(std::tolower(static_cast<unsigned char>(markup[at])));
  if (name.empty() || (at < markup.size() && markup[at] != '>' && markup[at] != '/' &&
                       !std::isspace(static_cast<unsigned char>(markup[at]))))
    return false;
  return std::find(kBlock.begin(), kBlock.end(), name) != kBlock.end();
}

void renderText(dom::DomElement& element, const WString& text, TextFormat format) {
  std::string content = text.toUTF8();
  switch (format) {
    case TextFormat::Plain:
      element.setText(std::move(content));
      return;
    case TextFormat::UnsafeXHTML:
      element.setMarkup(std::move(content));
      return;
    case TextFormat::XHTML:
      // Literal text was filtered when it was set; a message's text is only known now.
      if (text.literal() || dom::removeScript(content))
        element.setMarkup(std::move(content));
      else
        element.setText(std::move(content));
      return;
  }
}

namespace {

bool isClassSeparator(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

}  // namespace

std::vector<std::string> splitClasses(std::string_view classes) {
  std::vector<std::string> names;
  std::size_t i = 0;
  while (i < classes.size()) {
    while (i < classes.size() && isClassSeparator(classes[i])) ++i;
    std::size_t end = i;
    while (end < classes.size() && !isClassSeparator(classes[end])) ++end;
    if (end > i) names.emplace_back(classes.substr(i, end - i));
    i = end;
  }
  return names;
}

std::string animationText(const WAnimation& animation) {
  if (animation.empty()) return {};
  const char* timing = "linear";
  switch (animation.timingFunction()) {
    case TimingFunction::Ease:
      timing = "ease";
      break;
    case TimingFunction::Linear:
      timing = "linear";
      break;
    case TimingFunction::EaseIn:
      timing = "ease-in";
      break;
    case TimingFunction::EaseOut:
      timing = "ease-out";
      break;
    case TimingFunction::EaseInOut:
      timing = "ease-in-out";
      break;
    case TimingFunction::CubicBezier:
      timing = "cubic-bezier(0.25,0.1,0.25,1)";
      break;
  }
  std::string out;
  appendInt(out, animation.effects().value());
  out += ' ';
  out += timing;
  out += ' ';
  appendInt(out, animation.duration());
  return out;
}

void renderLink(dom::DomElement& element, const char* attribute, const WLink& link) {
  if (link.isNull()) return;
  if (link.type() != LinkType::InternalPath) {
    element.setAttribute(attribute, link.url());
    return;
  }
  // The runtime follows an internal path itself (history API) instead of loading a page; the
  // URL is for what it does not see (a new tab, a copied link). Outside an application no
  // entry point is known, and the path stands for itself.
  const std::string path = link.internalPath().toUTF8();
  const WApplication* app = WApplication::instance();
  element.setAttribute(attribute, app ? app->bookmarkUrl(path) : path);
  element.setAttribute(dom::attributes::ipath, path);
}

bool assignText(WString& text, TextFormat& format, const WString& newText) {
  text = newText;
  if (filterXhtml(text, format)) return true;
  format = TextFormat::Plain;
  return false;
}

bool changeTextFormat(WString& text, TextFormat& format, TextFormat newFormat, bool& changed) {
  changed = false;
  if (format == newFormat) return true;
  WString filtered = text;
  if (!filterXhtml(filtered, newFormat)) return false;
  text = std::move(filtered);
  format = newFormat;
  changed = true;
  return true;
}

}  // namespace Wt::detail
