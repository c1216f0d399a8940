// Wt::Chart::WCartesianChart, a chart of data series over X and Y axes.
#pragma once

#include <Wt/Chart/WAbstractChart.h>
#include <Wt/Chart/WAxis.h>
#include <Wt/Chart/WDataSeries.h>
#include <Wt/WGlobal.h>

#include <memory>
#include <vector>

namespace Wt {
namespace Chart {

/// A chart of points, lines, curves and bars: each series a column of the model, against
/// the X axis and a Y axis.
///
/// A category chart has one slot on the X axis per model row, labelled by the X column's
/// text (or the row number); a scatter chart reads numbers from the X column (or the row
/// number). Missing values (cells that are not numbers) are left out: a line breaks there.
class WCartesianChart : public WAbstractChart {
 public:
  /// Creates a category chart.
  WCartesianChart();
  /// Creates a chart of the given type.
  explicit WCartesianChart(ChartType type);
  ~WCartesianChart() override;

  /// Sets the type; the X axis takes the Discrete scale for a category chart, Linear for a
  /// scatter chart.
  void setType(ChartType type);
  /// Returns the type.
  ChartType type() const { return type_; }

  /// Shows or hides the legend (hidden by default).
  void setLegendEnabled(bool enabled);
  /// Whether the legend is shown.
  bool isLegendEnabled() const { return legend_; }

  /// Places the legend inside or outside the plot area, at one side (a value that names no
  /// single side means Right), aligned along that side (Top, Middle or Bottom on the left
  /// and right; Left, Center or Right on the top and bottom; Middle or Center otherwise).
  void setLegendLocation(LegendLocation location, Side side, AlignmentFlag alignment);
  /// Returns where the legend is.
  LegendLocation legendLocation() const { return legendLocation_; }
  /// Returns the side of the legend.
  Side legendSide() const { return legendSide_; }
  /// Returns the alignment of the legend.
  AlignmentFlag legendAlignment() const { return legendAlignment_; }

  /// Adds a series, drawn after those added before it.
  void addSeries(std::unique_ptr<WDataSeries> series);
  /// Removes a series and gives it back (null when it is not this chart's).
  std::unique_ptr<WDataSeries> removeSeries(WDataSeries* series);
  /// Returns the series in order.
  std::vector<WDataSeries*> series() const;

  /// Sets the model column of the X values of every series (-1: the row number).
  void setXSeriesColumn(int modelColumn);
  /// Returns the X column.
  int XSeriesColumn() const { return xColumn_; }

  /// Sets the margin between the bars of different series, as a fraction of a bar's width
  /// (0 by default: they touch; -1 puts them over each other).
  void setBarMargin(double margin);
  /// Returns the bar margin.
  double barMargin() const { return barMargin_; }

  /// Returns an axis: X, Y (Y1) or Y2.
  WAxis& axis(Axis axis);
  /// Returns an axis.
  const WAxis& axis(Axis axis) const;

  void paint(WPainter& painter, const WRectF& rectangle = WRectF()) const override;

 protected:
  /// Ties the axes and series to the chart's session.
  void sessionChanged() override;

 private:
  friend class WAxis;
  friend class WDataSeries;
  struct Layout;
  struct LayoutBuilder;  // layout()'s phases
  struct ChartPainter;   // paint()'s phases

  ChartType type_;
  bool legend_ = false;
  LegendLocation legendLocation_ = LegendLocation::Outside;
  Side legendSide_ = Side::Right;
  AlignmentFlag legendAlignment_ = AlignmentFlag::Middle;
  std::vector<std::unique_ptr<WDataSeries>> series_;
  int xColumn_ = -1;
  double barMargin_ = 0;
  std::unique_ptr<WAxis> axes_[3];

  // The layout for a drawing in rectangle: padding, plot area, axis limits, series values,
  // the X axis' labelled ticks; labels measured through painter's device when it has one.
  Layout layout(const WRectF& rectangle, WPainter* painter) const;
  // Brings the axes' computed limits up to date with the model (for minimum()/maximum()).
  void computeLimits() const;
};

}  // namespace Chart
}  // namespace Wt
