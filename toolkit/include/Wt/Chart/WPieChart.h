// Wt::Chart::WPieChart, a pie of the values of one model column.
#pragma once

#include <Wt/Chart/WAbstractChart.h>
#include <Wt/Chart/WChartGlobal.h>

#include <map>

namespace Wt {
namespace Chart {

/// A pie chart: a slice per model row with a positive value in the data column, its angle
/// in proportion to the value, counter-clockwise from the start angle.
class WPieChart : public WAbstractChart {
 public:
  /// Creates a pie chart without columns.
  WPieChart();
  ~WPieChart() override;

  /// Sets the column of the slices' labels (-1: none).
  void setLabelsColumn(int modelColumn);
  /// Returns the labels column.
  int labelsColumn() const { return labelsColumn_; }

  /// Sets the column of the slices' values (-1: nothing is drawn).
  void setDataColumn(int modelColumn);
  /// Returns the data column.
  int dataColumn() const { return dataColumn_; }

  /// Sets what is written at the slices and where (bits that name no option are ignored);
  /// Inside or Outside with TextLabel, TextPercentage or both.
  void setDisplayLabels(WFlags<LabelOption> options);
  /// Returns the label options.
  WFlags<LabelOption> displayLabels() const { return labelOptions_; }

  /// Pulls the slice of a row out from the centre by factor times the radius (at most 1).
  void setExplode(int modelRow, double factor);
  /// Returns how far a row's slice is pulled out.
  double explode(int modelRow) const;

  /// Draws the pie tilted, as a disc of the given height (relative to a tenth of the
  /// radius).
  void setPerspectiveEnabled(bool enabled, double height = 1.0);
  /// Whether the pie is tilted.
  bool isPerspectiveEnabled() const { return perspective_; }

  /// Draws a shadow under the pie.
  void setShadowEnabled(bool enabled);
  /// Whether a shadow is drawn.
  bool isShadowEnabled() const { return shadow_; }

  /// Sets where the first slice starts, in degrees counter-clockwise from 3 o'clock (45 by
  /// default).
  void setStartAngle(double startAngle);
  /// Returns the start angle.
  double startAngle() const { return startAngle_; }

  void paint(WPainter& painter, const WRectF& rectangle = WRectF()) const override;

 private:
  struct PiePainter;  // paint()'s phases

  int labelsColumn_ = -1;
  int dataColumn_ = -1;
  WFlags<LabelOption> labelOptions_;
  std::map<int, double> explode_;
  bool perspective_ = false;
  double height_ = 1.0;
  bool shadow_ = false;
  double startAngle_ = 45;
};

}  // namespace Chart
}  // namespace Wt
