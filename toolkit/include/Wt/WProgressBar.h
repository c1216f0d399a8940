// Wt::WProgressBar: a bar that fills as a value goes from a minimum to a maximum.
#pragma once

#include <Wt/WInteractWidget.h>
#include <Wt/WSignal.h>
#include <Wt/WString.h>

namespace Wt {

/// A progress bar: a value in a range, shown as a filled part and a text inside the bar.
///
/// The text is format() with its one floating-point conversion ("%.0f", "%5.1f", "%e", ...)
/// given the percentage; "%%" is a percent sign and anything else is written as it is (the
/// format is never handed to printf).
class WProgressBar : public WInteractWidget {
 public:
  /// Creates a progress bar at 0 in the range 0 ... 100.
  WProgressBar();
  /// Destroys the progress bar.
  ~WProgressBar() override;

  /// Sets the minimum (the value is kept inside the range).
  void setMinimum(double minimum);
  /// Returns the minimum.
  double minimum() const;
  /// Sets the maximum (the value is kept inside the range).
  void setMaximum(double maximum);
  /// Returns the maximum.
  double maximum() const;
  /// Sets the range (a maximum below the minimum is taken as the minimum).
  void setRange(double minimum, double maximum);

  /// Sets the value, clamped to the range; NaN is ignored. Emits valueChanged() when it
  /// changes, and progressCompleted() when it reaches the maximum.
  void setValue(double value);
  /// Returns the value.
  double value() const;

  /// Sets the text format ("%.0f %%" by default).
  void setFormat(const WString& format);
  /// Returns the text format.
  const WString& format() const;

  /// Returns the text shown inside the bar: format() applied to the percentage.
  virtual WString text() const;

  /// Signal emitted when the value changed, with the new value.
  Signal<double>& valueChanged() { return valueChanged_; }
  /// Signal emitted when the value reached the maximum.
  Signal<>& progressCompleted() { return progressCompleted_; }

 protected:
  /// Renders the bar: an outer box, the filled part (its width the percentage) and the text.
  void createDomElement(dom::DomElement& element) override;

  /// Returns how far the value is along the range, 0 ... 100 (0 for an empty range).
  double percentage() const;

 private:
  void setState(double minimum, double maximum, double value);

  double minimum_ = 0;
  double maximum_ = 100;
  double value_ = 0;
  WString format_;
  Signal<double> valueChanged_;
  Signal<> progressCompleted_;
};

}  // namespace Wt
