#include <Wt/WCheckBox.h>

namespace Wt {

WCheckBox::WCheckBox() = default;

WCheckBox::WCheckBox(const WString& text) : WAbstractToggleButton(text) {}

WCheckBox::~WCheckBox() = default;

void WCheckBox::setTristate(bool tristate) {
  tristate_ = tristate;
  if (!tristate && state() == CheckState::PartiallyChecked) setState(CheckState::Unchecked);
}

bool WCheckBox::isTristate() const { return tristate_; }

void WCheckBox::setCheckState(CheckState state) {
  if (state == CheckState::PartiallyChecked && !tristate_) return;
  setState(state);
}

CheckState WCheckBox::checkState() const { return state(); }

const char* WCheckBox::inputType() const { return "checkbox"; }

}  // namespace Wt
