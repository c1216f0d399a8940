/*
 * A number input built on the line edit: the text and a parsed value are kept together, and
 * browserValueTaken_ records whether the current value came from the browser. The change event
 * then emits signalValueChanged only for a value the browser reported, and only once.
 */
#include <Wt/WAbstractSpinBox.h>

#include "dom/DomAttributes.h"
#include "dom/DomElement.h"

namespace Wt {

WAbstractSpinBox::WAbstractSpinBox() {
  setTextSize(0);
  changed().connect([this] { onChange(); });
}

WAbstractSpinBox::~WAbstractSpinBox() = default;

void WAbstractSpinBox::setText(const WString& text) {
  WLineEdit::setText(text);
  parseNumberValue(text.toUTF8());
  // Text set from the server is not a user change, so the next change event emits nothing.
  browserValueTaken_ = false;
}

void WAbstractSpinBox::setFormData(const std::string& value) {
  WLineEdit::setFormData(value);
  if (parseNumberValue(value)) browserValueTaken_ = true;
}

void WAbstractSpinBox::updateText() {
  WLineEdit::setText(textFromValue());
  browserValueTaken_ = false;
}

void WAbstractSpinBox::onChange() {
  if (!browserValueTaken_) return;
  browserValueTaken_ = false;
  signalValueChanged();
}

void WAbstractSpinBox::createDomElement(dom::DomElement& element) {
  WLineEdit::createDomElement(element);
  element.setAttribute("type", "number");
  std::string min, max, step;
  rangeAttributes(min, max, step);
  element.setAttribute("min", std::move(min));
  element.setAttribute("max", std::move(max));
  element.setAttribute("step", std::move(step));
  element.setKind("number");
  if (wraps()) element.setAttribute(dom::attributes::wrap, "1");
}

}  // namespace Wt
