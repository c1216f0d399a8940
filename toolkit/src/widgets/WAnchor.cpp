/*
 * An <a> element built on the container widget, so it can hold children besides its link text. The
 * link, target and text are plain fields that are rendered each time the element is created.
 */
#include <Wt/WAnchor.h>

#include "dom/DomElement.h"
#include "widgets/detail/Text.h"

namespace Wt {

WAnchor::WAnchor() { setInline(true); }

// This assigns link_ directly rather than through setLink, so construction does not go through
// assignAndRepaint.
WAnchor::WAnchor(const WLink& link) : WAnchor() { link_ = link; }

WAnchor::WAnchor(const WLink& link, const WString& text) : WAnchor(link) { setText(text); }

WAnchor::~WAnchor() = default;

void WAnchor::setLink(const WLink& link) { assignAndRepaint(link_, link); }

const WLink& WAnchor::link() const { return link_; }

void WAnchor::setText(const WString& text) {
  detail::assignText(text_, textFormat_, text);
  repaint();
}

const WString& WAnchor::text() const { return text_; }

bool WAnchor::setTextFormat(TextFormat textFormat) {
  bool changed = false;
  if (!detail::changeTextFormat(text_, textFormat_, textFormat, changed)) return false;
  if (changed) repaint();
  return true;
}

TextFormat WAnchor::textFormat() const { return textFormat_; }

void WAnchor::setTarget(LinkTarget target) { assignAndRepaint(target_, target); }

LinkTarget WAnchor::target() const { return target_; }

void WAnchor::createDomElement(dom::DomElement& element) {
  WContainerWidget::createDomElement(element);
  element.setTag("a");
  detail::renderLink(element, "href", link_);
  switch (target_) {
    case LinkTarget::Self:
      break;
    case LinkTarget::ThisWindow:
      element.setAttribute("target", "_top");
      break;
    // A new window gets rel noopener noreferrer, so the opened page has no handle back to this one
    // and no referrer.
    case LinkTarget::NewWindow:
      element.setAttribute("target", "_blank");
      element.setAttribute("rel", "noopener noreferrer");
      break;
    // Download keeps the current browsing context and asks the browser to save the href's resource
    // instead.
    case LinkTarget::Download:
      element.setAttribute("download", "");
      break;
  }
  // The text has an element of its own, so that changing it leaves the children alone.
  dom::DomElement& label = element.addChild(dom::DomElement("span"));
  label.setId(id() + "_t");
  detail::renderText(label, text_, textFormat_);
}

}  // namespace Wt
