/*
 * A line edit that echoes as a password and checks its input with a password validator it owns.
 * The length, required and pattern setters and the error texts all go to that validator. With
 * nativeControl on, createDomElement() also copies the validator's rules into the input's HTML
 * attributes, so the browser checks them as well.
 */
#include <Wt/WPasswordEdit.h>

#include "core/detail/number.h"
#include "dom/DomElement.h"

namespace Wt {

WPasswordEdit::WPasswordEdit() : WPasswordEdit(WString()) {}

WPasswordEdit::WPasswordEdit(const WString& content)
    : WLineEdit(content), validator_(std::make_shared<WPasswordValidator>()) {
  setEchoMode(EchoMode::Password);
  setValidator(validator_);
}

WPasswordEdit::~WPasswordEdit() = default;

void WPasswordEdit::setMaxLength(int length) {
  WLineEdit::setMaxLength(length);
  // The validator gets maxLength() as read back from the base class, so it checks whatever length
  // the line edit actually kept.
  validator_->setMaxLength(maxLength());
}

void WPasswordEdit::setNativeControl(bool nativeControl) {
  assignAndRepaint(nativeControl_, nativeControl);
}

void WPasswordEdit::setMinLength(int length) { validator_->setMinLength(length); }

void WPasswordEdit::setRequired(bool required) { validator_->setMandatory(required); }

void WPasswordEdit::setPattern(const WString& pattern) { validator_->setRegExp(pattern); }

void WPasswordEdit::setInvalidTooLongText(const WString& text) {
  validator_->setInvalidTooLongText(text);
}

void WPasswordEdit::setInvalidTooShortText(const WString& text) {
  validator_->setInvalidTooShortText(text);
}

void WPasswordEdit::setInvalidNoMatchText(const WString& text) {
  validator_->setInvalidNoMatchText(text);
}

void WPasswordEdit::setInvalidBlankText(const WString& text) {
  validator_->setInvalidBlankText(text);
}

void WPasswordEdit::createDomElement(dom::DomElement& element) {
  WLineEdit::createDomElement(element);
  // Without a native control no attributes are added, and only the validator checks.
  if (!nativeControl_) return;
  // minlength is written only when above zero; the maximum is handled by the base line edit.
  if (validator_->minLength() > 0)
    element.setAttribute("minlength", detail::formatInt(validator_->minLength()));
  if (validator_->isMandatory()) element.setAttribute("required", "required");
  if (!validator_->regExpPattern().empty())
    element.setAttribute("pattern", validator_->regExpPattern().toUTF8());
  // The browser checks its own rules: the page's check of the same rules steps aside.
  if (validator() == validator_) element.setScript("Wt.validator(this,null)");
}

}  // namespace Wt
