#include <Wt/WFormWidget.h>
#include <Wt/WValidator.h>

#include <algorithm>

#include "widgets/validators/ValidatorText.h"

namespace Wt {

// --- Result --------------------------------------------------------------------------------

WValidator::Result::Result() = default;

WValidator::Result::Result(ValidationState state, const WString& message)
    : state_(state), message_(message) {}

WValidator::Result::Result(ValidationState state) : state_(state) {}

// --- WValidator ----------------------------------------------------------------------------

WValidator::WValidator(bool mandatory) : mandatory_(mandatory) {}

WValidator::WValidator(const WValidator& other)
    : mandatory_(other.mandatory_), invalidBlankText_(other.invalidBlankText_) {}

// The widgets that use a validator hold it by shared pointer: none is left by now.
WValidator::~WValidator() = default;

void WValidator::setMandatory(bool how) {
  if (mandatory_ == how) return;
  mandatory_ = how;
  repaint();
}

void WValidator::setInvalidBlankText(const WString& text) {
  invalidBlankText_ = text;
  repaint();
}

WString WValidator::invalidBlankText() const {
  return invalidBlankText_.empty() ? WString("This field cannot be empty") : invalidBlankText_;
}

WValidator::Result WValidator::validate(const WString& input) const {
  if (mandatory_ && input.empty()) return Result(ValidationState::InvalidEmpty, invalidBlankText());
  return Result(ValidationState::Valid);
}

WString WValidator::format() const { return WString(); }

std::string WValidator::javaScriptValidate() const {
  return "{validate:function(t){" + blankJavaScript() + "return {valid:true};}}";
}

std::string WValidator::blankJavaScript() const {
  if (!mandatory_) return "if(!t.length)return {valid:true};";
  std::string js = "if(!t.length)return {valid:false,empty:true,message:";
  validators::appendJsString(js, invalidBlankText().toUTF8());
  js += "};";
  return js;
}

std::string WValidator::inputFilter() const { return std::string(); }

void WValidator::addFormWidget(WFormWidget* widget) {
  std::lock_guard<std::mutex> lock(linksMutex_);
  if (std::find(formWidgets_.begin(), formWidgets_.end(), widget) == formWidgets_.end())
    formWidgets_.push_back(widget);
}

void WValidator::removeFormWidget(WFormWidget* widget) {
  std::lock_guard<std::mutex> lock(linksMutex_);
  std::erase(formWidgets_, widget);
}

void WValidator::repaint() {
  // Held while repainting: a widget being destroyed meanwhile (in another session) waits in
  // removeFormWidget() until this is done. Widgets of other sessions see the change when
  // they render next: repainting them from here would race with their own sessions.
  std::lock_guard<std::mutex> lock(linksMutex_);
  for (WFormWidget* widget : formWidgets_)
    if (widget->isAccessibleFromThisThread()) widget->validatorChanged();
}

}  // namespace Wt
