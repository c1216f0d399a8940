/*
 * A checkbox-style button rendered as a label that holds an input and a text span. Its three-way
 * state lives in state_ and is shown through the input's checked and indeterminate properties. It
 * is read back as form data ("true", "false", "indeterminate") and as value text ("yes", "no",
 * "maybe"). Server-side changes go through setState, which repaints; browser reports go through
 * setFormData, which updates the rendered input in place. Both call the stateChanged hook with a
 * flag saying whether the user caused the change.
 */
#include <Wt/WAbstractToggleButton.h>

#include "dom/DomElement.h"
#include "dom/DomEvents.h"
#include "dom/DomProperties.h"
#include "widgets/detail/Renderer.h"
#include "widgets/detail/Text.h"

namespace Wt {

namespace {

// The input's state is two live properties; indeterminate has no HTML attribute, so the one
// the HTML carries is for the runtime's toggle adapter, which sets the property from it.
void showState(dom::DomElement& input, CheckState state) {
  input.setProperty(dom::properties::checked, state == CheckState::Checked ? "checked" : "");
  input.setProperty(dom::properties::indeterminate,
                    state == CheckState::PartiallyChecked ? "true" : "");
}

}  // namespace

WAbstractToggleButton::WAbstractToggleButton() { setInline(true); }

WAbstractToggleButton::WAbstractToggleButton(const WString& text) : WAbstractToggleButton() {
  setText(text);
}

WAbstractToggleButton::~WAbstractToggleButton() = default;

void WAbstractToggleButton::setText(const WString& text) {
  detail::assignText(text_, textFormat_, text);
  repaint();
}

const WString& WAbstractToggleButton::text() const { return text_; }

bool WAbstractToggleButton::setTextFormat(TextFormat textFormat) {
  bool changed = false;
  if (!detail::changeTextFormat(text_, textFormat_, textFormat, changed)) return false;
  if (changed) repaint();
  return true;
}

TextFormat WAbstractToggleButton::textFormat() const { return textFormat_; }

bool WAbstractToggleButton::isChecked() const { return state_ == CheckState::Checked; }

void WAbstractToggleButton::setChecked(bool checked) {
  setState(checked ? CheckState::Checked : CheckState::Unchecked);
}

void WAbstractToggleButton::setChecked() { setChecked(true); }

void WAbstractToggleButton::setUnChecked() { setChecked(false); }

EventSignal<>& WAbstractToggleButton::checked() {
  return eventSignal<NoClass>(dom::events::checked);
}

EventSignal<>& WAbstractToggleButton::unChecked() {
  return eventSignal<NoClass>(dom::events::unchecked);
}

WString WAbstractToggleButton::valueText() const {
  switch (state_) {
    case CheckState::Checked:
      return "yes";
    case CheckState::PartiallyChecked:
      return "maybe";
    case CheckState::Unchecked:
      break;
  }
  return "no";
}

// Any other text, including a different letter case, leaves the state unchanged.
void WAbstractToggleButton::setValueText(const WString& value) {
  const std::string text = value.toUTF8();
  if (text == "yes")
    setState(CheckState::Checked);
  else if (text == "no")
    setState(CheckState::Unchecked);
  else if (text == "maybe")
    setState(CheckState::PartiallyChecked);
}

// An unknown value returns before state_ is touched, so a malformed report changes nothing.
void WAbstractToggleButton::setFormData(const std::string& value) {
  CheckState state;
  if (value == "true")
    state = CheckState::Checked;
  else if (value == "false")
    state = CheckState::Unchecked;
  else if (value == "indeterminate")
    state = CheckState::PartiallyChecked;
  else
    return;
  const bool changed = state_ != state;
  state_ = state;
  // The rendered input, child 0, gets its properties set directly, without a repaint. The hook
  // fires only when the state really differs, with true marking a user change.
  if (dom::DomElement* input = detail::Renderer::renderedElement(*this, {0}))
    showState(*input, state);
  if (changed) stateChanged(true);
}

// The input is given this as its id in createDomElement.
std::string WAbstractToggleButton::formName() const { return id() + "_in"; }

void WAbstractToggleButton::setState(CheckState state) {
  if (assignAndRepaint(state_, state)) stateChanged(false);
}

void WAbstractToggleButton::stateChanged(bool) {}

void WAbstractToggleButton::createDomElement(dom::DomElement& element) {
  const std::string id = this->id();
  // The input must be the first child: formElement returns children().front(), and setFormData
  // looks up rendered child 0.
  dom::DomElement& input = element.addChild(dom::DomElement("input"));
  input.setId(formName());
  input.setAttribute("type", inputType());
  input.setKind("toggle");
  showState(input, state_);
  dom::DomElement& label = element.addChild(dom::DomElement("span"));
  label.setId(id + "_t");
  detail::renderText(label, text_, textFormat_);

  // The base render runs after the children are added, and then the tag is forced to label, so
  // clicking the text toggles the input.
  WFormWidget::createDomElement(element);
  element.setTag("label");
}

dom::DomElement& WAbstractToggleButton::formElement(dom::DomElement& root) {
  return root.children().front();
}

}  // namespace Wt
