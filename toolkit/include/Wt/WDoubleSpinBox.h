// Wt::WDoubleSpinBox: a spin box for a floating-point number.
#pragma once

#include <Wt/WAbstractSpinBox.h>
#include <Wt/WSignal.h>

#include <memory>

namespace Wt {

class WDoubleValidator;

/// An input for a number from minimum() to maximum() (0 to 99.99 by default), stepped by
/// singleStep() (1) and shown with decimals() digits after the point (2).
///
/// Numbers that are not finite are ignored by every setter.
class WDoubleSpinBox : public WAbstractSpinBox {
 public:
  /// Creates a spin box holding 0.
  WDoubleSpinBox();
  /// Destroys the spin box.
  ~WDoubleSpinBox() override;

  /// Sets the minimum; a maximum below it is raised to it, and the value clamped.
  void setMinimum(double minimum);
  /// Returns the minimum.
  double minimum() const { return min_; }
  /// Sets the maximum; a minimum above it is lowered to it, and the value clamped.
  void setMaximum(double maximum);
  /// Returns the maximum.
  double maximum() const { return max_; }
  /// Sets minimum and maximum (a maximum below the minimum is taken as the minimum).
  void setRange(double minimum, double maximum);

  /// Sets the step of the arrows (0 or less: the browser accepts any number, stepping by 1).
  void setSingleStep(double step);
  /// Returns the step of the arrows.
  double singleStep() const { return step_; }

  /// Sets how many digits follow the point in the text (0 to 17; 2 by default).
  void setDecimals(int decimals);
  /// Returns how many digits follow the point in the text.
  int decimals() const { return decimals_; }

  /// Sets the value, clamped to the range (no signal is emitted).
  void setValue(double value);
  /// Returns the value.
  double value() const { return value_; }

  /// Signal emitted when the user changed the value.
  Signal<double>& valueChanged() { return valueChanged_; }

 protected:
  bool parseNumberValue(const std::string& text) override;
  WString textFromValue() const override;
  void signalValueChanged() override;
  void rangeAttributes(std::string& min, std::string& max, std::string& step) const override;

 private:
  void rangeChanged();

  double min_ = 0.0;
  double max_ = 99.99;
  double step_ = 1.0;
  double value_ = 0.0;
  int decimals_ = 2;
  Signal<double> valueChanged_;
  std::shared_ptr<WDoubleValidator> rangeValidator_;  // the validator it starts with
};

}  // namespace Wt
