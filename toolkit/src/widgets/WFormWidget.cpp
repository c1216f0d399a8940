#include <Wt/WFormWidget.h>

#include "dom/DomElement.h"
#include "dom/DomEvents.h"

namespace Wt {

WFormWidget::WFormWidget() = default;

WFormWidget::~WFormWidget() = default;

void WFormWidget::setEnabled(bool enabled) { setDisabled(!enabled); }

void WFormWidget::setReadOnly(bool readOnly) {
  if (readOnly_ == readOnly) return;
  readOnly_ = readOnly;
  repaint();
}

bool WFormWidget::isReadOnly() const { return readOnly_; }

void WFormWidget::setPlaceholderText(const WString& placeholder) {
  placeholder_ = placeholder;
  repaint();
}

const WString& WFormWidget::placeholderText() const { return placeholder_; }

EventSignal<>& WFormWidget::changed() { return eventSignal<NoClass>(dom::events::change); }

void WFormWidget::createDomElement(dom::DomElement& element) {
  WInteractWidget::createDomElement(element);
  dom::DomElement& field = formElement(element);
  field.setAttribute("name", id());
  if (!isEnabled()) field.setAttribute("disabled", "disabled");
  if (readOnly_) field.setAttribute("readonly", "readonly");
  if (!placeholder_.empty()) field.setAttribute("placeholder", placeholder_.toUTF8());
}

dom::DomElement& WFormWidget::formElement(dom::DomElement& root) { return root; }

}  // namespace Wt
