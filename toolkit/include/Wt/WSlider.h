// Wt::WSlider: a slider for an integer in a range.
#pragma once

#include <Wt/WFormWidget.h>
#include <Wt/WGlobal.h>
#include <Wt/WJavaScript.h>
#include <Wt/WSignal.h>

namespace Wt {

/// A slider (<input type="range">) for an integer from minimum() to maximum() (0 to 99 by
/// default), horizontal or vertical, with optional ticks every tickInterval().
///
/// valueChanged() is emitted when the user lets go of the slider or steps it with the keys;
/// sliderMoved() while the user drags it (emitted from the page, once it has a slot).
class WSlider : public WFormWidget {
 public:
  /// Creates a horizontal slider.
  WSlider();
  /// Creates a slider of the given orientation.
  explicit WSlider(Orientation orientation);
  /// Destroys the slider.
  ~WSlider() override;

  /// Sets the orientation.
  void setOrientation(Orientation orientation);
  /// Returns the orientation.
  Orientation orientation() const { return orientation_; }

  /// Sets the interval between ticks (0, the default, for no ticks).
  void setTickInterval(int interval);
  /// Returns the interval between ticks.
  int tickInterval() const { return tickInterval_; }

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

  /// Sets the smallest change of value (1 by default; 0 or less is taken as 1).
  void setStep(int step);
  /// Returns the smallest change of value.
  int step() const { return step_; }

  /// Sets the value, clamped to the range (no signal is emitted).
  void setValue(int value);
  /// Returns the value.
  int value() const { return value_; }

  /// Signal emitted when the user changed the value.
  Signal<int>& valueChanged() { return valueChanged_; }
  /// Signal emitted from the page with the value while the user drags the slider.
  JSignal<int>& sliderMoved() { return sliderMoved_; }

  /// Returns the value as text.
  WString valueText() const override;
  /// Sets the value from text (ignored unless it is an integer).
  void setValueText(const WString& value) override;

  /// Takes the value the browser reports, clamped to the range.
  void setFormData(const std::string& value) override;
  /// Returns the id of the range input inside the slider.
  std::string formName() const override;

 protected:
  /// Renders <span><input type="range"><datalist of ticks></span>.
  void createDomElement(dom::DomElement& element) override;
  /// Returns the range input.
  dom::DomElement& formElement(dom::DomElement& root) override;

 private:
  void onChange();

  Orientation orientation_ = Orientation::Horizontal;
  int tickInterval_ = 0;
  int min_ = 0;
  int max_ = 99;
  int step_ = 1;
  int value_ = 0;
  Signal<int> valueChanged_;
  JSignal<int> sliderMoved_{this, "sliderMoved"};
};

}  // namespace Wt
