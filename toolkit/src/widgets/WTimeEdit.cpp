#include <Wt/WTimeEdit.h>

#include "dom/DomElement.h"

namespace Wt {

WTimeEdit::WTimeEdit() : validator_(std::make_shared<WTimeValidator>()) {
  setValidator(validator_);
}

WTimeEdit::~WTimeEdit() = default;

void WTimeEdit::setTime(const WTime& time) {
  setText(time.isValid() ? time.toString(validator_->format()) : WString());
}

WTime WTimeEdit::time() const {
  const WTime time = WTime::fromString(text(), validator_->format());
  return time.isValid() ? time : WTime();
}

void WTimeEdit::setFormat(const WString& format) {
  const WTime current = time();
  validator_->setFormat(format);
  if (current.isValid()) setTime(current);
}

WString WTimeEdit::format() const { return validator_->format(); }

void WTimeEdit::setBottom(const WTime& bottom) { validator_->setBottom(bottom); }

WTime WTimeEdit::bottom() const { return validator_->bottom(); }

void WTimeEdit::setTop(const WTime& top) { validator_->setTop(top); }

WTime WTimeEdit::top() const { return validator_->top(); }

void WTimeEdit::createDomElement(dom::DomElement& element) {
  WLineEdit::createDomElement(element);
  element.addClass("Wt-timeedit");
}

}  // namespace Wt
