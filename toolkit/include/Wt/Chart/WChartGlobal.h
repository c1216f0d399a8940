// The enumerations of the chart classes (namespace Wt::Chart).
#pragma once

#include <Wt/WFlags.h>

namespace Wt {
namespace Chart {

/// How a data series is drawn.
enum class SeriesType {
  Point = 0,  ///< a marker at each value
  Line = 1,   ///< straight lines between the values
  Curve = 2,  ///< a smooth curve through the values
  Bar = 3,    ///< a bar for each value
};

/// The marker drawn at each value of a series.
enum class MarkerType {
  None = 0,              ///< no marker
  Square = 1,            ///< a square
  Circle = 2,            ///< a circle
  Cross = 3,             ///< a plus sign
  XCross = 4,            ///< a diagonal cross
  Triangle = 5,          ///< a triangle pointing up
  Custom = 6,            ///< a shape of the program's (drawn as a circle here)
  Star = 7,              ///< a star of three crossing lines
  InvertedTriangle = 8,  ///< a triangle pointing down
  Asterisk = 9,          ///< an asterisk
  Diamond = 10,          ///< a diamond
};

/// What the area under a line or curve is filled to.
enum class FillRangeType {
  None = 0,          ///< no fill
  MinimumValue = 1,  ///< to the Y axis's minimum
  MaximumValue = 2,  ///< to the Y axis's maximum
  ZeroValue = 3,     ///< to zero
};

/// What the X values of a cartesian chart are.
enum class ChartType {
  Category = 0,  ///< one slot per model row, labelled by the X column's text
  Scatter = 1,   ///< numbers on a numeric X axis
};

/// Where the legend is, relative to the plot area.
enum class LegendLocation {
  Inside = 0,   ///< within the plot area
  Outside = 1,  ///< beside the plot area
};

/// How an axis maps values.
enum class AxisScale {
  Discrete = 0,  ///< categories (the X axis of a category chart)
  Linear = 1,    ///< linear
  Log = 2,       ///< logarithmic (base 10)
  Date = 3,      ///< days (a WDate's Julian day number), labelled as dates
  DateTime = 4,  ///< seconds since the epoch, labelled as dates and times
};

/// A value on an axis: where another axis crosses it, or which of its limits.
enum class AxisValue {
  Minimum = 0x1,  ///< the minimum
  Maximum = 0x2,  ///< the maximum
  Zero = 0x4,     ///< zero (or the minimum or maximum when zero is out of range)
  Both = 0x8,     ///< both the minimum and the maximum
};

W_DECLARE_OPERATORS_FOR_FLAGS(AxisValue)

/// An axis of a cartesian chart.
enum class Axis {
  X = 0,   ///< the X axis
  Y = 1,   ///< the first Y axis
  Y1 = 1,  ///< the first Y axis
  Y2 = 2,  ///< the second Y axis (at the right, hidden by default)
};

/// What a pie chart writes at its slices.
enum class LabelOption {
  None = 0x00,            ///< nothing
  Inside = 0x01,          ///< the text inside the slice
  Outside = 0x02,         ///< the text outside the slice, with a line to it
  TextLabel = 0x10,       ///< the text of the labels column
  TextPercentage = 0x20,  ///< the slice's share, as "33.3%"
};

W_DECLARE_OPERATORS_FOR_FLAGS(LabelOption)

}  // namespace Chart
}  // namespace Wt
