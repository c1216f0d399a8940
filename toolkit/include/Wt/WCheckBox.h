// Wt::WCheckBox: a check box, optionally with a third, partially checked state.
#pragma once

#include <Wt/WAbstractToggleButton.h>
#include <Wt/WGlobal.h>
#include <Wt/WString.h>

namespace Wt {

/// A check box with a text label.
class WCheckBox : public WAbstractToggleButton {
 public:
  /// Creates an unchecked check box without a label.
  WCheckBox();
  /// Creates an unchecked check box with a label.
  explicit WCheckBox(const WString& text);
  /// Destroys the check box.
  ~WCheckBox() override;

  /// Allows (or forbids) the partially checked state; forbidding it unchecks a partial box.
  void setTristate(bool tristate = true);
  /// Whether the partially checked state is allowed.
  bool isTristate() const;

  /// Sets the state; PartiallyChecked is ignored unless the box is tri-state.
  void setCheckState(CheckState state);
  /// Returns the state.
  CheckState checkState() const;

 protected:
  /// Returns "checkbox".
  const char* inputType() const override;

 private:
  bool tristate_ = false;
};

}  // namespace Wt
