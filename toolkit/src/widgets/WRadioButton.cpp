#include <Wt/WButtonGroup.h>
#include <Wt/WRadioButton.h>

#include "dom/DomAttributes.h"
#include "dom/DomElement.h"

namespace Wt {

WRadioButton::WRadioButton() = default;

WRadioButton::WRadioButton(const WString& text) : WAbstractToggleButton(text) {}

// Leaving the group without a repaint: the button's parent may be going too.
WRadioButton::~WRadioButton() {
  if (WButtonGroup* group = group_.get()) {
    group_.reset();
    group->removeButton(this);
  }
}

const char* WRadioButton::inputType() const { return "radio"; }

void WRadioButton::setGroup(WButtonGroup* group) {
  if (group_.get() == group) return;
  group_.reset(group);
  repaint();
}

void WRadioButton::stateChanged(bool byUser) {
  if (WButtonGroup* group = group_.get(); group && isChecked()) group->buttonChecked(this, byUser);
}

void WRadioButton::createDomElement(dom::DomElement& element) {
  WAbstractToggleButton::createDomElement(element);
  WButtonGroup* group = group_.get();
  if (!group) return;
  // One name makes the browser keep one of the group checked; the runtime reports the value
  // under the button's own id, in data-wt-field.
  dom::DomElement& input = formElement(element);
  input.setAttribute("name", group->id());
  input.setAttribute(dom::attributes::field, id());
}

}  // namespace Wt
