/*
 * A button rendered as a button element whose text is kept together with a text format, plus an
 * optional link written as an href attribute. Its value text is its text, so reads and writes
 * through the value go through setText().
 */
#include <Wt/WPushButton.h>
#include <Wt/WTheme.h>

#include "dom/DomAttributes.h"
#include "dom/DomElement.h"
#include "widgets/detail/Text.h"

namespace Wt {

WPushButton::WPushButton() {
  setInline(true);
  setThemeRole(PushButtonRole);
}

WPushButton::WPushButton(const WString& text) : WPushButton(text, TextFormat::Plain) {}

WPushButton::WPushButton(const WString& text, TextFormat textFormat) : textFormat_(textFormat) {
  setInline(true);
  setThemeRole(PushButtonRole);
  setText(text);
}

WPushButton::~WPushButton() = default;

bool WPushButton::setText(const WString& text) {
  // The result of detail::assignText goes back to the caller; the repaint happens either way.
  const bool ok = detail::assignText(text_, textFormat_, text);
  repaint();
  return ok;
}

const WString& WPushButton::text() const { return text_; }

bool WPushButton::setTextFormat(TextFormat textFormat) {
  bool changed = false;
  // When changeTextFormat refuses, nothing is repainted and false is returned; otherwise it
  // repaints only if it reports a change.
  if (!detail::changeTextFormat(text_, textFormat_, textFormat, changed)) return false;
  if (changed) repaint();
  return true;
}

TextFormat WPushButton::textFormat() const { return textFormat_; }

void WPushButton::setLink(const WLink& link) { assignAndRepaint(link_, link); }

const WLink& WPushButton::link() const { return link_; }

WString WPushButton::valueText() const { return text_; }

void WPushButton::setValueText(const WString& value) { setText(value); }

void WPushButton::createDomElement(dom::DomElement& element) {
  WFormWidget::createDomElement(element);
  element.setTag("button");
  // type "button" keeps a click from submitting an enclosing form.
  element.setAttribute("type", "button");
  detail::renderLink(element, dom::attributes::href, link_);
  detail::renderText(element, text_, textFormat_);
}

}  // namespace Wt
