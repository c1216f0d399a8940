/*
 * Holds the display settings of one chart data series and asks its chart, if any, to redraw
 * whenever one changes. Each setter that accepts its input stores it and calls changed(). Pen,
 * brush, marker, marker pen and marker brush may stay unset, and their getters then derive
 * defaults from the palette colour of index_, the series type or the series' own pen and brush.
 */
#include <Wt/Chart/WAbstractChart.h>
#include <Wt/Chart/WCartesianChart.h>
#include <Wt/Chart/WDataSeries.h>

#include <algorithm>
#include <cmath>

namespace Wt {
namespace Chart {

// Any axis other than Y2 is stored as Y1, so the series is bound to one of the two Y axes.
WDataSeries::WDataSeries(int modelColumn, SeriesType type, Axis axis)
    : type_(type), modelColumn_(modelColumn), axis_(axis == Axis::Y2 ? Axis::Y2 : Axis::Y1) {}

WDataSeries::~WDataSeries() = default;

void WDataSeries::changed() {
  if (chart_) chart_->update();
}

template <class T>
void WDataSeries::set(T& field, const T& value) {
  field = value;
  changed();
}

void WDataSeries::setType(SeriesType type) { set(type_, type); }
void WDataSeries::setModelColumn(int modelColumn) { set(modelColumn_, modelColumn); }
void WDataSeries::setXSeriesColumn(int modelColumn) { set(xColumn_, modelColumn); }
void WDataSeries::setStacked(bool stacked) { set(stacked_, stacked); }

void WDataSeries::bindToAxis(Axis axis) {
  // Other axes are ignored, and no update is requested.
  if (axis == Axis::Y1 || axis == Axis::Y2) set(axis_, axis);
}

// Indices other than 0 and 1 are ignored.
void WDataSeries::bindToYAxis(int yAxis) {
  if (yAxis == 0)
    bindToAxis(Axis::Y1);
  else if (yAxis == 1)
    bindToAxis(Axis::Y2);
}

void WDataSeries::setPen(const WPen& pen) {
  pen_ = pen;
  changed();
}

// Unset pen: the palette colour of index_, width 2.
WPen WDataSeries::pen() const {
  if (pen_) return *pen_;
  WPen pen(paletteColor(index_));
  pen.setWidth(WLength(2));
  return pen;
}

void WDataSeries::setBrush(const WBrush& brush) {
  brush_ = brush;
  changed();
}

WBrush WDataSeries::brush() const { return brush_ ? *brush_ : WBrush(paletteColor(index_)); }

void WDataSeries::setFillRange(FillRangeType fillRange) { set(fillRange_, fillRange); }

void WDataSeries::setMarker(MarkerType marker) {
  marker_ = marker;
  changed();
}

MarkerType WDataSeries::marker() const {
  if (marker_) return *marker_;
  // Unset marker: Circle for a Point series, None otherwise.
  return type_ == SeriesType::Point ? MarkerType::Circle : MarkerType::None;
}

// Non-finite sizes are ignored; others are clamped, so 1500 becomes 1000 and -3 becomes 0.
void WDataSeries::setMarkerSize(double size) {
  if (!std::isfinite(size)) return;
  set(markerSize_, std::clamp(size, 0.0, 1000.0));
}

void WDataSeries::setMarkerPen(const WPen& pen) {
  markerPen_ = pen;
  changed();
}

// Takes its colour from pen(), so it follows a set pen or the palette.
WPen WDataSeries::markerPen() const {
  if (markerPen_) return *markerPen_;
  WPen pen(this->pen().color());
  return pen;
}

void WDataSeries::setMarkerBrush(const WBrush& brush) {
  markerBrush_ = brush;
  changed();
}

WBrush WDataSeries::markerBrush() const { return markerBrush_ ? *markerBrush_ : brush(); }

// Negative or non-finite widths are ignored without an update.
void WDataSeries::setBarWidth(double width) {
  if (!std::isfinite(width) || width < 0) return;
  set(barWidth_, width);
}

void WDataSeries::setHidden(bool hidden) { set(hidden_, hidden); }

}  // namespace Chart
}  // namespace Wt
