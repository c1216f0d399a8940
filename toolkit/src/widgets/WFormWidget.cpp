/*
 * A base for form controls. It renders the field's name from the id, the disabled, read-only and
 * placeholder attributes, the last validation outcome and the page's validation script. validate()
 * runs the validator on valueText(), keeps the result and repaints only when the shown outcome
 * changes. createDomElement() writes onto the element that formElement() returns, which subclasses
 * can point at a nested field.
 */
#include <Wt/WFormWidget.h>
#include <Wt/WTheme.h>

#include "core/detail/js_literal.h"
#include "dom/DomElement.h"
#include "dom/DomEvents.h"

namespace Wt {

WFormWidget::WFormWidget() { setThemeRole(FormControlRole); }

// Detaches from the shared validator so that it no longer refers to this widget.
WFormWidget::~WFormWidget() {
  if (validator_) validator_->removeFormWidget(this);
}

void WFormWidget::setEnabled(bool enabled) { setDisabled(!enabled); }

void WFormWidget::setReadOnly(bool readOnly) { assignAndRepaint(readOnly_, readOnly); }

bool WFormWidget::isReadOnly() const { return readOnly_; }

void WFormWidget::setPlaceholderText(const WString& placeholder) {
  placeholder_ = placeholder;
  repaint();
}

const WString& WFormWidget::placeholderText() const { return placeholder_; }

void WFormWidget::setValidator(const std::shared_ptr<WValidator>& validator) {
  // Setting the same validator again keeps the current validation state.
  if (validator == validator_) return;
  if (validator_) validator_->removeFormWidget(this);
  validator_ = validator;
  if (validator_) validator_->addFormWidget(this);
  // A new validator shows no outcome until the next validate().
  validatedOnce_ = false;
  lastResult_ = WValidator::Result(ValidationState::Valid);
  repaint();
}

ValidationState WFormWidget::validate() {
  if (!validator_) return ValidationState::Valid;
  WValidator::Result result = validator_->validate(valueText());
  // True when the same state and message were already rendered, so the repaint is skipped; the
  // validated_ signal is still emitted.
  const bool shown = validatedOnce_ && result.state() == lastResult_.state() &&
                     result.message() == lastResult_.message();
  validatedOnce_ = true;
  lastResult_ = result;
  if (!shown) repaint();
  validated_.emit(result);
  return result.state();
}

void WFormWidget::validatorChanged() { repaint(); }

EventSignal<>& WFormWidget::changed() { return eventSignal<NoClass>(dom::events::change); }

std::string WFormWidget::formName() const { return id(); }

void WFormWidget::createDomElement(dom::DomElement& element) {
  WInteractWidget::createDomElement(element);
  dom::DomElement& field = formElement(element);
  field.setAttribute("name", id());
  if (!isEnabled()) field.setAttribute("disabled", "disabled");
  if (readOnly_) field.setAttribute("readonly", "readonly");
  if (!placeholder_.empty()) field.setAttribute("placeholder", placeholder_.toUTF8());
  // No valid or invalid class appears before the first validate().
  if (validator_ && validatedOnce_) {
    const bool valid = lastResult_.state() == ValidationState::Valid;
    field.addClass(valid ? "Wt-valid" : "Wt-invalid");
    // A tooltip set by the program takes precedence over the validation message.
    if (!valid && toolTip().empty()) field.setAttribute("title", lastResult_.message().toUTF8());
  }
  // The page validates as the user types, with the validator's own check and input filter.
  if (validator_) {
    field.setScript("Wt.validator(this," + validator_->javaScriptValidate() + "," +
                    detail::jsStringLiteral(validator_->inputFilter()) + ")");
    hadValidator_ = true;
  } else if (hadValidator_) {
    field.setScript("Wt.validator(this,null)");
  }
}

// By default the field is the root element itself; a subclass whose input is nested returns that
// element instead.
dom::DomElement& WFormWidget::formElement(dom::DomElement& root) { return root; }

}  // namespace Wt
