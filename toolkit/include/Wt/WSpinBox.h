// Wt::WSpinBox: a spin box for an integer.
#pragma once

#include <Wt/WAbstractSpinBox.h>
#include <Wt/WSignal.h>

#include <memory>

namespace Wt {

class WIntValidator;

/// An input for an integer from minimum() to maximum() (0 to 99 by default), stepped by
/// singleStep() (1).
class WSpinBox : public WAbstractSpinBox {
 public:
  /// Creates a spin box holding 0.
  WSpinBox();
  /// Destroys the spin box.
  ~WSpinBox() override;

  /// Sets the minimum; a maximum below it is raised to it, and the value clamped.
  void setMinimum(int minimum);
  /// Returns the minimum.
  int minimum() const { return min_; }
  /// Sets the maximum; a minimum above it is lowered to it, and the value clamped.
  void setMaximum(int maximum);
  /// Returns the maximum.
  int maximum() const { return max_; }
  /// Sets minimum and maximum (a maximum below the minimum is taken as the minimum).
  void setRange(int minimum, int maximum);

  /// Sets the step of the arrows (a step of 0 or less steps by 1).
  void setSingleStep(int step);
  /// Returns the step of the arrows.
  int singleStep() const { return step_; }

  /// Sets the value, clamped to the range (no signal is emitted).
  void setValue(int value);
  /// Returns the value.
  int value() const { return value_; }

  /// Sets whether stepping past one end of the range goes on from the other end.
  void setWrapAroundEnabled(bool enabled);
  /// Whether stepping past one end of the range goes on from the other end.
  bool wrapAroundEnabled() const { return wrapAround_; }

  /// Signal emitted when the user changed the value.
  Signal<int>& valueChanged() { return valueChanged_; }

 protected:
  bool parseNumberValue(const std::string& text) override;
  WString textFromValue() const override;
  void signalValueChanged() override;
  void rangeAttributes(std::string& min, std::string& max, std::string& step) const override;
  bool wraps() const override { return wrapAround_; }

 private:
  void rangeChanged();

  int min_ = 0;
  int max_ = 99;
  int step_ = 1;
  int value_ = 0;
  bool wrapAround_ = false;
  Signal<int> valueChanged_;
  std::shared_ptr<WIntValidator> rangeValidator_;  // the validator it starts with
};

}  // namespace Wt
