// Wt::Chart::WDataSeries, one series of values of a cartesian chart, read from a model column.
#pragma once

#include <Wt/Chart/WChartGlobal.h>
#include <Wt/WBrush.h>
#include <Wt/WObject.h>
#include <Wt/WPen.h>

#include <optional>

namespace Wt {
namespace Chart {

class WCartesianChart;

/// A series of a WCartesianChart: the values of one model column, drawn as points, a line, a
/// curve or bars against one of the chart's Y axes.
///
/// Pen, brush and marker style follow the chart's palette (by the series' place in the
/// chart) until they are set. A change repaints the chart.
class WDataSeries : public WObject {
 public:
  /// A series of the values in modelColumn, drawn as `type` against `axis` (Y or Y2).
  WDataSeries(int modelColumn, SeriesType type = SeriesType::Point, Axis axis = Axis::Y1);
  ~WDataSeries() override;

  /// Returns the chart that holds the series, or null.
  WCartesianChart* chart() const { return chart_; }

  /// Sets how the series is drawn.
  void setType(SeriesType type);
  /// Returns how the series is drawn.
  SeriesType type() const { return type_; }

  /// Sets the model column of the values.
  void setModelColumn(int modelColumn);
  /// Returns the model column of the values.
  int modelColumn() const { return modelColumn_; }

  /// Sets the model column of this series' X values (-1: the chart's X column).
  void setXSeriesColumn(int modelColumn);
  /// Returns the model column of this series' X values.
  int XSeriesColumn() const { return xColumn_; }

  /// Stacks the values on those of the series before it (of the same type and Y axis).
  void setStacked(bool stacked);
  /// Whether the values are stacked.
  bool isStacked() const { return stacked_; }

  /// Binds the series to a Y axis: Y (Y1) or Y2.
  void bindToAxis(Axis axis);
  /// Binds the series to a Y axis by number: 0 for Y1, 1 for Y2 (other numbers are ignored).
  void bindToYAxis(int yAxis);
  /// Returns the Y axis of the series.
  Axis axis() const { return axis_; }

  /// Sets the pen of lines and bar outlines.
  void setPen(const WPen& pen);
  /// Returns the pen (the palette's until one is set).
  WPen pen() const;
  /// Sets the brush of bars and fill ranges.
  void setBrush(const WBrush& brush);
  /// Returns the brush (the palette's until one is set).
  WBrush brush() const;

  /// Fills the area between a line or curve and a value of its axis.
  void setFillRange(FillRangeType fillRange);
  /// Returns the fill range.
  FillRangeType fillRange() const { return fillRange_; }

  /// Sets the marker (Circle for point series, None for the others, until one is set).
  void setMarker(MarkerType marker);
  /// Returns the marker.
  MarkerType marker() const;
  /// Sets the size of the marker in pixels (6 by default).
  void setMarkerSize(double size);
  /// Returns the size of the marker.
  double markerSize() const { return markerSize_; }
  /// Sets the pen of the marker.
  void setMarkerPen(const WPen& pen);
  /// Returns the pen of the marker (the series' pen until one is set).
  WPen markerPen() const;
  /// Sets the brush of the marker.
  void setMarkerBrush(const WBrush& brush);
  /// Returns the brush of the marker (the series' brush until one is set).
  WBrush markerBrush() const;

  /// Sets the width of a bar in X axis units (0.8 by default: a category is 1 wide).
  void setBarWidth(double width);
  /// Returns the width of a bar.
  double barWidth() const { return barWidth_; }

  /// Hides or shows the series (a hidden series is not drawn and not in the legend).
  void setHidden(bool hidden);
  /// Whether the series is hidden.
  bool isHidden() const { return hidden_; }

 private:
  friend class WCartesianChart;

  WCartesianChart* chart_ = nullptr;
  int index_ = 0;  // place in the chart, for the palette
  SeriesType type_;
  int modelColumn_;
  int xColumn_ = -1;
  bool stacked_ = false;
  Axis axis_;
  std::optional<WPen> pen_, markerPen_;
  std::optional<WBrush> brush_, markerBrush_;
  FillRangeType fillRange_ = FillRangeType::None;
  std::optional<MarkerType> marker_;
  double markerSize_ = 6;
  double barWidth_ = 0.8;
  bool hidden_ = false;

  template <class T>
  void set(T& field, const T& value);
  void changed();
};

}  // namespace Chart
}  // namespace Wt
