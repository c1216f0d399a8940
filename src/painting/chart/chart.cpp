// register_chart: the chart submodule with its enumerations, the axes and data series, and
// the cartesian and pie charts.
#include <Wt/Chart/WCartesianChart.h>
#include <Wt/Chart/WPieChart.h>
#include <Wt/WAbstractItemModel.h>
#include <nanobind/stl/shared_ptr.h>

#include <memory>

#include "core/casters.h"
#include "core/hand_over.h"
#include "core/properties.h"
#include "module/registration.h"

namespace korvel {

namespace {

using namespace Wt::Chart;

// None is a Python keyword and cannot follow a dot, so each C++ None member is exposed as None_
// here and in the enums below.
void register_enumerations(nb::module_ &m) {
  nb::enum_<SeriesType>(m, "SeriesType")
      .value("Point", SeriesType::Point)
      .value("Line", SeriesType::Line)
      .value("Curve", SeriesType::Curve)
      .value("Bar", SeriesType::Bar);
  nb::enum_<MarkerType>(m, "MarkerType")
      .value("None_", MarkerType::None)
      .value("Square", MarkerType::Square)
      .value("Circle", MarkerType::Circle)
      .value("Cross", MarkerType::Cross)
      .value("XCross", MarkerType::XCross)
      .value("Triangle", MarkerType::Triangle)
      .value("Custom", MarkerType::Custom)
      .value("Star", MarkerType::Star)
      .value("InvertedTriangle", MarkerType::InvertedTriangle)
      .value("Asterisk", MarkerType::Asterisk)
      .value("Diamond", MarkerType::Diamond);
  nb::enum_<FillRangeType>(m, "FillRangeType")
      .value("None_", FillRangeType::None)
      .value("MinimumValue", FillRangeType::MinimumValue)
      .value("MaximumValue", FillRangeType::MaximumValue)
      .value("ZeroValue", FillRangeType::ZeroValue);
  nb::enum_<ChartType>(m, "ChartType")
      .value("Category", ChartType::Category)
      .value("Scatter", ChartType::Scatter);
  nb::enum_<LegendLocation>(m, "LegendLocation")
      .value("Inside", LegendLocation::Inside)
      .value("Outside", LegendLocation::Outside);
  nb::enum_<AxisScale>(m, "AxisScale")
      .value("Discrete", AxisScale::Discrete)
      .value("Linear", AxisScale::Linear)
      .value("Log", AxisScale::Log)
      .value("Date", AxisScale::Date)
      .value("DateTime", AxisScale::DateTime);
  // is_arithmetic lets Python combine members with |, for example AxisValue.Minimum |
  // AxisValue.Maximum. The result is a plain int, which is what WAxis.set_auto_limits expects.
  nb::enum_<AxisValue>(m, "AxisValue", nb::is_arithmetic())
      .value("Minimum", AxisValue::Minimum)
      .value("Maximum", AxisValue::Maximum)
      .value("Zero", AxisValue::Zero)
      .value("Both", AxisValue::Both);
  // Axis is the default Y-axis choice for a WDataSeries and is also the key passed to
  // WCartesianChart.axis.
  nb::enum_<Axis>(m, "Axis").value("X", Axis::X).value("Y", Axis::Y).value("Y2", Axis::Y2);
  // Arithmetic for the same reason as AxisValue: WPieChart.set_display_labels takes the OR of
  // these members as an int.
  nb::enum_<LabelOption>(m, "LabelOption", nb::is_arithmetic())
      .value("None_", LabelOption::None)
      .value("Inside", LabelOption::Inside)
      .value("Outside", LabelOption::Outside)
      .value("TextLabel", LabelOption::TextLabel)
      .value("TextPercentage", LabelOption::TextPercentage);
}

// No constructor is bound, so Python cannot create a WAxis; it only reaches one through
// WCartesianChart.axis. Limits, scale and title use a set_ method paired with a read-only
// property. set_auto_limits takes an int and rebuilds WFlags<AxisValue> from its bits with no
// check, so values outside the enum pass through.
void register_axis(nb::module_ &m) {
  nb::class_<WAxis> cls(m, "WAxis");
  value_property<bool>(cls, "visible", &WAxis::isVisible, &WAxis::setVisible);
  cls.def("set_location", &WAxis::setLocation, nb::arg("value"),
          "Where on the perpendicular axis this one sits — Minimum, Maximum, Zero, or Both.")
      .def("set_scale", &WAxis::setScale, nb::arg("scale"))
      .def_prop_ro("scale", &WAxis::scale)
      .def("set_minimum", &WAxis::setMinimum, nb::arg("minimum"))
      .def_prop_ro("minimum", &WAxis::minimum)
      .def("set_maximum", &WAxis::setMaximum, nb::arg("maximum"))
      .def_prop_ro("maximum", &WAxis::maximum)
      .def("set_range", &WAxis::setRange, nb::arg("minimum"), nb::arg("maximum"))
      .def(
          "set_auto_limits",
          [](WAxis &axis, int locations) { axis.setAutoLimits(Wt::WFlags<AxisValue>(locations)); },
          nb::arg("locations"), "AxisValue bitmask of which limits should auto-fit data.")
      .def(
          "set_title", [](WAxis &axis, const Wt::WString &title) { axis.setTitle(title); },
          nb::arg("title"))
      .def_prop_ro("title", [](const WAxis &axis) { return axis.title(); });
}

// A series built here belongs to its Python object until WCartesianChart.add_series moves it into
// a chart.
void register_data_series(nb::module_ &m) {
  nb::class_<WDataSeries> cls(m, "WDataSeries");
  // Each argument is forwarded unchanged to the C++ constructor. type defaults to Point and axis
  // to Y, so WDataSeries(2) plots column 2 as points against the Y axis.
  cls.def(nb::new_([](int modelColumn, SeriesType type, Axis axis) {
            return new WDataSeries(modelColumn, type, axis);
          }),
          nb::arg("model_column"), nb::arg("type") = SeriesType::Point, nb::arg("axis") = Axis::Y,
          "Construct a series reading values from `model_column` of the chart's model, "
          "rendered with the given style on the given Y axis (Y1 or Y2).");
  value_property<SeriesType>(cls, "type", &WDataSeries::type, &WDataSeries::setType);
  value_property<int>(cls, "model_column", &WDataSeries::modelColumn, &WDataSeries::setModelColumn);
  // nb::for_setter applies the name only to the setter, so both accessors appear as
  // x_series_column in signatures.
  cls.def_prop_rw(
      "x_series_column", [](const WDataSeries &s) { return s.XSeriesColumn(); },
      [](WDataSeries &s, int column) { s.setXSeriesColumn(column); },
      "Override the model column used for X values; default -1 = use the chart-wide X-series "
      "column.",
      nb::for_setter(nb::name("x_series_column")));
  value_property<bool>(cls, "stacked", &WDataSeries::isStacked, &WDataSeries::setStacked);
  // Hidden state is split: is_hidden is a read-only property, while set_hidden is a separate
  // method.
  cls.def_prop_ro("is_hidden", &WDataSeries::isHidden)
      .def("bind_to_y_axis", &WDataSeries::bindToYAxis, nb::arg("y_axis"))
      .def("set_pen", &WDataSeries::setPen, nb::arg("pen"))
      .def("set_brush", &WDataSeries::setBrush, nb::arg("brush"))
      .def("set_fill_range", &WDataSeries::setFillRange, nb::arg("fill_range"))
      .def("set_marker", &WDataSeries::setMarker, nb::arg("marker"))
      .def("set_marker_size", &WDataSeries::setMarkerSize, nb::arg("size"))
      .def("set_marker_pen", &WDataSeries::setMarkerPen, nb::arg("pen"))
      .def("set_marker_brush", &WDataSeries::setMarkerBrush, nb::arg("brush"))
      .def("set_bar_width", &WDataSeries::setBarWidth, nb::arg("width"))
      .def("set_hidden", &WDataSeries::setHidden, nb::arg("hidden"));
}

void register_abstract_chart(nb::module_ &m) {
  // Naming WInteractWidget as the base gives both chart classes the widget bindings registered for
  // it. That class must already be registered when this runs.
  nb::class_<WAbstractChart, Wt::WInteractWidget> cls(m, "WAbstractChart");
  cls.def(
         "update", [](WAbstractChart &chart) { chart.update(); },
         "Schedule a repaint. Wt batches paint events; call after mutating the underlying "
         "model if dynamic-sort-filter isn't on.")
      .def(
          "set_model",
          // nanobind's shared-pointer caster: the pointer's deleter holds the model's Python
          // object, so the model lives as long as the chart uses it.
          [](WAbstractChart &chart, std::shared_ptr<Wt::WAbstractItemModel> model) {
            // none(false) rejects None before this lambda runs, so setModel never receives an
            // empty pointer.
            chart.setModel(model);
          },
          nb::arg("model").none(false),
          "Set the data source. Any WAbstractItemModel (incl. WStandardItemModel + proxies) "
          "works; the chart consults the Display role on each cell.")
      .def(
          "set_title",
          [](WAbstractChart &chart, const Wt::WString &title) { chart.setTitle(title); },
          nb::arg("title"))
      .def_prop_ro("title", [](const WAbstractChart &chart) { return chart.title(); })
      .def("set_background", &WAbstractChart::setBackground, nb::arg("background"))
      .def(
          "set_plot_area_padding",
          [](WAbstractChart &chart, int padding, int sides) {
            // The int is reinterpreted as Side bits with no range check. The chart pads only the
            // sides whose bits are set.
            chart.setPlotAreaPadding(padding, Wt::WFlags<Wt::Side>(sides));
          },
          nb::arg("padding"), nb::arg("sides"),
          "Pixels of padding between the chart's plot area and its outer edge. `sides` is an "
          "int OR of Side bit-flag values. Use 0xFF (=all four sides) to set padding on every "
          "edge.");
  cls.def_prop_rw(
      "auto_layout_enabled", [](const WAbstractChart &c) { return c.isAutoLayoutEnabled(); },
      [](WAbstractChart &c, bool enabled) { c.setAutoLayoutEnabled(enabled); },
      "When True, Wt computes plot-area padding to fit labels; False uses "
      "set_plot_area_padding values verbatim.",
      nb::for_setter(nb::name("auto_layout_enabled")));
}

// The empty check lambda adds no condition beyond whatever hand_over_checked enforces itself. On
// success the unique_ptr moves into addSeries, so the chart owns the series. The chart is captured
// by reference and is only used during this call.
nb::object add_series(WCartesianChart &chart, ObjectHandOver<WDataSeries> &series) {
  // A chart takes any series Python owns.
  return hand_over_checked(
      series, [](const WDataSeries &) {},
      [&](std::unique_ptr<WDataSeries> s) { chart.addSeries(std::move(s)); });
}

void register_cartesian_chart(nb::module_ &m) {
  nb::class_<WCartesianChart, WAbstractChart> cls(m, "WCartesianChart");
  // Two constructor overloads: a default chart, and one built with an explicit ChartType (Category
  // or Scatter).
  cls.def(widget_new<WCartesianChart>())
      .def(widget_new<WCartesianChart, ChartType>(), nb::arg("type"));
  value_property<ChartType>(cls, "type", &WCartesianChart::type, &WCartesianChart::setType);
  cls.def_prop_rw(
      "legend_enabled", [](const WCartesianChart &c) { return c.isLegendEnabled(); },
      [](WCartesianChart &c, bool enabled) { c.setLegendEnabled(enabled); },
      "When True, render a legend listing each series.",
      nb::for_setter(nb::name("legend_enabled")));
  cls.def(
         "set_legend_location",
         [](WCartesianChart &c, LegendLocation location, int side, Wt::AlignmentFlag alignment) {
           // Unlike set_plot_area_padding, side here is cast to a single Side value rather than
           // treated as a bitmask.
           c.setLegendLocation(location, static_cast<Wt::Side>(side), alignment);
         },
         nb::arg("location"), nb::arg("side"), nb::arg("alignment"))
      .def("add_series", &add_series, nb::arg("series"));
  // A series whose own x_series_column is set overrides this chart-wide column.
  cls.def_prop_rw(
      "x_series_column", [](const WCartesianChart &c) { return c.XSeriesColumn(); },
      [](WCartesianChart &c, int column) { c.setXSeriesColumn(column); },
      "Column in the model holding X values for every series. -1 = use row index as X.",
      nb::for_setter(nb::name("x_series_column")));
  // reference_internal returns the chart's own axis, not a copy, and keeps the chart's Python
  // object alive while the WAxis is held. Calls such as set_range therefore change the chart
  // directly.
  cls.def("set_bar_margin", &WCartesianChart::setBarMargin, nb::arg("margin"),
          "Spacing (in proportion of bar width) between bar groups in a bar chart. 0 = bars "
          "touch; 0.1 = small gap.")
      .def(
          "axis", [](WCartesianChart &c, Axis axis) -> WAxis & { return c.axis(axis); },
          nb::arg("axis"), nb::rv_policy::reference_internal,
          "Mutable reference to the named axis — set range / scale / title via the returned "
          "WAxis.");
}

// Labels and data are chosen by model column index, each with a set_ method and a read-only
// property.
void register_pie_chart(nb::module_ &m) {
  nb::class_<WPieChart, WAbstractChart> cls(m, "WPieChart");
  cls.def(widget_new<WPieChart>())
      .def("set_labels_column", &WPieChart::setLabelsColumn, nb::arg("column"))
      .def_prop_ro("labels_column", &WPieChart::labelsColumn)
      .def("set_data_column", &WPieChart::setDataColumn, nb::arg("column"))
      .def_prop_ro("data_column", &WPieChart::dataColumn)
      .def(
          "set_display_labels",
          [](WPieChart &pie, int options) {
            // For example, LabelOption.Inside | LabelOption.TextPercentage arrives as an int and
            // becomes the flag set passed to setDisplayLabels.
            pie.setDisplayLabels(Wt::WFlags<LabelOption>(options));
          },
          nb::arg("options"),
          "LabelOption bitmask. e.g. Inside | TextLabel shows the label text inside each "
          "segment; | TextPercentage adds the share %.")
      .def("set_explode", &WPieChart::setExplode, nb::arg("model_row"), nb::arg("factor"),
           "Pull the segment for `model_row` away from the centre by `factor` × pie radius "
           "(0.0 = none).")
      .def("set_perspective_enabled", &WPieChart::setPerspectiveEnabled, nb::arg("enabled"),
           nb::arg("height") = 1.0, "Render a 3-D-ish tilted pie. `height` is the foreshortening.")
      .def("set_shadow_enabled", &WPieChart::setShadowEnabled, nb::arg("enabled"))
      .def("set_start_angle", &WPieChart::setStartAngle, nb::arg("degrees"),
           "Angle (in degrees) where the first slice begins. 0° points right; 90° points up "
           "(counter-clockwise convention).");
}

}  // namespace

void register_chart(nb::module_ &m) {
  // Everything below goes into a chart submodule, so Python reaches these names as
  // module.chart.WPieChart and so on.
  nb::module_ chart = m.def_submodule(
      "chart",
      "Wt's chart subsystem — WCartesianChart, WPieChart, WAxis, WDataSeries, and the "
      "supporting enums. Built atop WPaintedWidget.");
  // Enums come first because nanobind converts default argument values such as SeriesType::Point
  // to Python objects while the binding is defined, which needs the enum already registered.
  register_enumerations(chart);
  register_axis(chart);
  register_data_series(chart);
  // The abstract chart must be registered before the cartesian and pie charts, which name it as
  // their base.
  register_abstract_chart(chart);
  register_cartesian_chart(chart);
  register_pie_chart(chart);
}

}  // namespace korvel
