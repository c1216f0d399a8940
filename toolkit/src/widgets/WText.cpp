/*
 * Shows a piece of text as a span or a div, keeping the text together with its format and writing
 * both into the page element when rendered. setText and setTextFormat pass the change through
 * detail helpers that may refuse it. followText then picks inline or block layout from the markup,
 * unless setInline was called, and createDomElement takes its tag from that layout. Word wrap and
 * alignment only add styles at render time.
 */
#include <Wt/WText.h>

#include "dom/DomElement.h"
#include "widgets/detail/Text.h"

namespace Wt {

WText::WText() { WInteractWidget::setInline(true); }

WText::WText(const WString& text) : WText(text, TextFormat::XHTML) {}

WText::WText(const WString& text, TextFormat textFormat) : textFormat_(textFormat) {
  WInteractWidget::setInline(true);
  setText(text);
}

WText::~WText() = default;

bool WText::setText(const WString& text) {
  // The helper's result is only returned: the layout is re-derived and the widget repainted even
  // when it reports failure.
  const bool ok = detail::assignText(text_, textFormat_, text);
  // This must run before the repaint, so the tag chosen at render time fits the new markup.
  followText();
  repaint();
  return ok;
}

void WText::setInline(bool isInline) {
  // The choice is sticky: from now on followText leaves the layout alone, and no code here clears
  // the flag.
  inlineChosen_ = true;
  WInteractWidget::setInline(isInline);
}

void WText::followText() {
  // Inline, unless the markup starts with a block element (a heading, a paragraph, a div):
  // then the text is a block, and a div, which may hold it.
  if (inlineChosen_) return;
  const bool block =
      textFormat_ != TextFormat::Plain && detail::startsWithBlockElement(text_.toUTF8());
  WInteractWidget::setInline(!block);
}

const WString& WText::text() const { return text_; }

bool WText::setTextFormat(TextFormat textFormat) {
  bool changed = false;
  // On a refused change the format and layout stay as they were; an unchanged format skips the
  // repaint.
  if (!detail::changeTextFormat(text_, textFormat_, textFormat, changed)) return false;
  if (changed) {
    followText();
    repaint();
  }
  return true;
}

TextFormat WText::textFormat() const { return textFormat_; }

void WText::setWordWrap(bool wordWrap) { assignAndRepaint(wordWrap_, wordWrap); }

bool WText::wordWrap() const { return wordWrap_; }

void WText::setTextAlignment(AlignmentFlag textAlignment) {
  textAlignment_ = textAlignment;
  // Until an alignment is set, no text-align style is written, so the page's own alignment
  // applies.
  textAlignmentSet_ = true;
  repaint();
}

AlignmentFlag WText::textAlignment() const { return textAlignment_; }

void WText::createDomElement(dom::DomElement& element) {
  WInteractWidget::createDomElement(element);
  element.setTag(isInline() ? "span" : "div");
  if (!wordWrap_) element.setStyle("white-space", "nowrap");
  if (textAlignmentSet_) {
    switch (textAlignment_) {
      case AlignmentFlag::Left:
        element.setStyle("text-align", "left");
        break;
      case AlignmentFlag::Right:
        element.setStyle("text-align", "right");
        break;
      case AlignmentFlag::Center:
        element.setStyle("text-align", "center");
        break;
      case AlignmentFlag::Justify:
        element.setStyle("text-align", "justify");
        break;
      // Flags other than these four write no style.
      default:
        break;
    }
  }
  detail::renderText(element, text_, textFormat_);
}

}  // namespace Wt
