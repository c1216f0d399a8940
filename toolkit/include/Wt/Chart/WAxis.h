// Wt::Chart::WAxis, an axis of a cartesian chart: its range, scale, ticks and labels.
#pragma once

#include <Wt/Chart/WChartGlobal.h>
#include <Wt/WFlags.h>
#include <Wt/WObject.h>
#include <Wt/WString.h>

#include <string>
#include <vector>

namespace Wt {
namespace Chart {

class WCartesianChart;

/// An axis of a WCartesianChart; the chart owns its three axes.
///
/// A limit that is automatic follows the data of the series on this axis, rounded out to a
/// tick; minimum() and maximum() return the limit the chart computes from its model now.
class WAxis : public WObject {
 public:
  /// A tick on the axis: its value and label.
  struct Tick {
    double value;   ///< where the tick is
    WString label;  ///< what it says
  };

  ~WAxis() override;

  /// Returns which axis of its chart this is (id() is the object's id, as for every WObject).
  Axis axisId() const { return id_; }

  /// Shows or hides the axis (X and Y are shown, Y2 hidden, by default).
  void setVisible(bool visible);
  /// Whether the axis is shown.
  bool isVisible() const { return visible_; }

  /// Sets where on the perpendicular axis this one sits (Minimum by default; Maximum for Y2).
  void setLocation(AxisValue value);
  /// Returns where on the perpendicular axis this one sits.
  AxisValue location() const { return location_; }

  /// Sets the scale (Discrete for the X axis of a category chart, Linear otherwise).
  void setScale(AxisScale scale);
  /// Returns the scale.
  AxisScale scale() const { return scale_; }

  /// Sets the minimum; the minimum is no longer automatic.
  void setMinimum(double minimum);
  /// Returns the minimum: the one set, or the one computed from the data.
  double minimum() const;
  /// Sets the maximum; the maximum is no longer automatic.
  void setMaximum(double maximum);
  /// Returns the maximum: the one set, or the one computed from the data.
  double maximum() const;
  /// Sets both limits (ignored unless minimum < maximum, both finite).
  void setRange(double minimum, double maximum);

  /// Sets which limits follow the data (Minimum and Maximum by default); other bits are
  /// ignored.
  void setAutoLimits(WFlags<AxisValue> locations);
  /// Returns which limits follow the data.
  WFlags<AxisValue> autoLimits() const { return autoLimits_; }

  /// Sets the title, written beside the axis.
  void setTitle(const WString& title);
  /// Returns the title ("" when none was set).
  const WString& title() const { return title_; }

  /// Draws grid lines across the plot area at the ticks (off by default).
  void setGridLinesEnabled(bool enabled);
  /// Whether grid lines are drawn.
  bool isGridLinesEnabled() const { return gridLines_; }

  /// Sets a printf-style format for the labels of a numeric axis ("" picks the decimals
  /// the tick step needs).
  void setLabelFormat(const WString& format);
  /// Returns the label format.
  const WString& labelFormat() const { return labelFormat_; }

  /// Returns the label of a value, as this axis writes it (independent of the process
  /// locale).
  WString label(double value) const;

  /// The ticks of a numeric scale over [minimum, maximum] on an axis of `pixels` length:
  /// steps of 1, 2 or 5 times a power of ten (decades on a log scale; whole days, or the first
  /// days of months or years, on a date scale), about one label every 50 pixels.
  std::vector<Tick> ticks(double minimum, double maximum, double pixels) const;

  /// The limits a numeric axis shows for data from dataMinimum to dataMaximum on an axis of
  /// `pixels` length: automatic limits rounded out to a tick, including zero when the data
  /// is all on one side and closer to zero than it is wide (or includeZero), never empty.
  std::pair<double, double> limitsFor(double dataMinimum, double dataMaximum, double pixels,
                                      bool includeZero) const;

 private:
  friend class WCartesianChart;
  WAxis(WCartesianChart* chart, Axis id);

  WCartesianChart* chart_;
  Axis id_;
  bool visible_;
  AxisValue location_;
  AxisScale scale_ = AxisScale::Linear;
  double minimum_ = 0, maximum_ = 0;
  WFlags<AxisValue> autoLimits_ = AxisValue::Minimum | AxisValue::Maximum;
  WString title_;
  bool gridLines_ = false;
  WString labelFormat_;
  // What the chart computed from its data when it last laid itself out.
  mutable double shownMinimum_ = 0, shownMaximum_ = 1;

  void changed();
  double step(double minimum, double maximum, double pixels) const;
};

}  // namespace Chart
}  // namespace Wt
