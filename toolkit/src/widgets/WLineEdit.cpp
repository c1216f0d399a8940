/*
 * A single-line text input. The server holds the text in text_ and writes it as the value property
 * of an input element, with the type taken from the echo mode and optional size and maxlength
 * attributes. Setters repaint the element. Form data from the page updates text_ and the rendered
 * element's value property without a repaint.
 */
#include <Wt/WLineEdit.h>

#include "core/detail/number.h"
#include "core/detail/utf8.h"
#include "dom/DomElement.h"
#include "dom/DomEvents.h"
#include "dom/DomProperties.h"
#include "widgets/detail/Renderer.h"

namespace Wt {

WLineEdit::WLineEdit() { setInline(true); }

WLineEdit::WLineEdit(const WString& content) : text_(content) { setInline(true); }

WLineEdit::~WLineEdit() = default;

void WLineEdit::setTextSize(int chars) { assignAndRepaint(textSize_, chars); }

int WLineEdit::textSize() const { return textSize_; }

void WLineEdit::setText(const WString& text) {
  text_ = text;
  repaint();
}

const WString& WLineEdit::text() const { return text_; }

WString WLineEdit::displayText() const {
  if (echoMode_ == EchoMode::Normal) return text_;
  // Password mode shows one '*' per decoded code point, not per byte. For example, "héllo" (6
  // UTF-8 bytes) is shown as "*****".
  return WString::fromUTF8(std::string(detail::decodeUtf8(text_.toUTF8()).size(), '*'));
}

void WLineEdit::setMaxLength(int length) {
  // Any negative length is stored as -1. renderInput then writes no maxlength attribute at all.
  if (length < 0) length = -1;
  assignAndRepaint(maxLength_, length);
}

int WLineEdit::maxLength() const { return maxLength_; }

void WLineEdit::setEchoMode(EchoMode echoMode) { assignAndRepaint(echoMode_, echoMode); }

EchoMode WLineEdit::echoMode() const { return echoMode_; }

EventSignal<>& WLineEdit::textInput() { return eventSignal<NoClass>(dom::events::input); }

WString WLineEdit::valueText() const { return text_; }

void WLineEdit::setValueText(const WString& value) { setText(value); }

// The page already shows this text, so nothing is repainted. If the element is rendered, its value
// property is set to the same string so the DOM model agrees with text_.
void WLineEdit::setFormData(const std::string& value) {
  text_ = WString::fromUTF8(value);
  if (dom::DomElement* shown = detail::Renderer::renderedElement(*this, {}))
    formElement(*shown).setProperty(dom::properties::value, value);
}

void WLineEdit::createDomElement(dom::DomElement& element) {
  WFormWidget::createDomElement(element);
  renderInput(element);
}

void WLineEdit::renderInput(dom::DomElement& element) const {
  element.setTag("input");
  element.setAttribute("type", echoMode_ == EchoMode::Password ? "password" : "text");
  element.setProperty(dom::properties::value, text_.toUTF8());
  // A size of 0 or less writes no size attribute.
  if (textSize_ > 0) element.setAttribute("size", detail::formatInt(textSize_));
  if (maxLength_ >= 0) element.setAttribute("maxlength", detail::formatInt(maxLength_));
}

}  // namespace Wt
