"""The chart submodule without a session: its enumerations, the axes and data series, the
charts' members, their hand-over and argument errors, and handles that outlive their chart.
What a chart draws is tested where a page is rendered (tests/server/test_charts.py,
tests/browser/test_charts_page.py) and in the toolkit's own tests."""

import gc

import pytest
from korvel import (AlignmentFlag, WBrush, WColor, WContainerWidget, WPen, WStandardItem,
                    WStandardItemModel, chart)


@pytest.mark.parametrize(
    "enum, members, integer",
    [
        (chart.SeriesType, [("Point", 0), ("Line", 1), ("Curve", 2), ("Bar", 3)], False),
        (chart.MarkerType,
         [("None_", 0), ("Square", 1), ("Circle", 2), ("Cross", 3), ("XCross", 4),
          ("Triangle", 5), ("Custom", 6), ("Star", 7), ("InvertedTriangle", 8),
          ("Asterisk", 9), ("Diamond", 10)], False),
        (chart.FillRangeType,
         [("None_", 0), ("MinimumValue", 1), ("MaximumValue", 2), ("ZeroValue", 3)], False),
        (chart.ChartType, [("Category", 0), ("Scatter", 1)], False),
        (chart.LegendLocation, [("Inside", 0), ("Outside", 1)], False),
        (chart.AxisScale,
         [("Discrete", 0), ("Linear", 1), ("Log", 2), ("Date", 3), ("DateTime", 4)], False),
        (chart.AxisValue, [("Minimum", 1), ("Maximum", 2), ("Zero", 4), ("Both", 8)], True),
        (chart.Axis, [("X", 0), ("Y", 1), ("Y2", 2)], False),
        (chart.LabelOption,
         [("None_", 0), ("Inside", 1), ("Outside", 2), ("TextLabel", 16),
          ("TextPercentage", 32)], True),
    ],
    ids=lambda v: getattr(v, "__name__", None),
)
def test_enumerations(enum, members, integer):
    assert [(m.name, m.value) for m in enum] == members
    assert isinstance(next(iter(enum)), int) == integer


def test_flag_members_combine_into_ints():
    assert chart.AxisValue.Minimum | chart.AxisValue.Maximum == 3
    assert chart.LabelOption.Inside | chart.LabelOption.TextPercentage == 33
    assert chart.LabelOption.Outside | chart.LabelOption.TextLabel == 18


def test_series_construction_and_properties():
    s = chart.WDataSeries(1)
    assert (s.type, s.model_column, s.x_series_column, s.stacked, s.is_hidden) == (
        chart.SeriesType.Point, 1, -1, False, False)
    bar = chart.WDataSeries(2, chart.SeriesType.Bar, chart.Axis.Y2)
    assert bar.type == chart.SeriesType.Bar
    bar.type = chart.SeriesType.Curve
    bar.model_column = 4
    bar.x_series_column = 0
    bar.stacked = True
    bar.set_hidden(True)
    assert (bar.type, bar.model_column, bar.x_series_column, bar.stacked, bar.is_hidden) == (
        chart.SeriesType.Curve, 4, 0, True, True)
    for call in (lambda: bar.set_pen(WPen(WColor(1, 2, 3))), lambda: bar.set_brush(WBrush()),
                 lambda: bar.set_fill_range(chart.FillRangeType.ZeroValue),
                 lambda: bar.set_marker(chart.MarkerType.Diamond),
                 lambda: bar.set_marker_size(9), lambda: bar.set_marker_pen(WPen()),
                 lambda: bar.set_marker_brush(WBrush()), lambda: bar.set_bar_width(0.5),
                 lambda: bar.bind_to_y_axis(0), lambda: bar.bind_to_y_axis(7)):
        call()
    assert chart.WDataSeries(0, type=1).type == chart.SeriesType.Line  # an int of a member


@pytest.mark.parametrize(
    "call",
    [
        lambda: chart.WDataSeries(1.5),
        lambda: chart.WDataSeries(None),
        lambda: chart.WDataSeries(0, chart.SeriesType.Bar, None),
        lambda: chart.WDataSeries(0).set_hidden(1),
        lambda: chart.WDataSeries(0).set_pen(None),
        lambda: chart.WAxis(),
        lambda: chart.WAbstractChart(),
        lambda: chart.WCartesianChart().set_model(None),
        lambda: chart.WCartesianChart().set_title(b"bytes"),
        lambda: chart.WCartesianChart().axis(7),
        lambda: chart.WCartesianChart().add_series(None),
        lambda: chart.WPieChart().set_display_labels(1.0),
    ],
    ids=["float column", "None column", "None axis", "int for bool", "None pen",
         "axis has no constructor", "abstract chart", "None model", "bytes title",
         "no such axis", "None series", "float flags"],
)
def test_wrong_arguments_raise_type_error(call):
    with pytest.raises(TypeError):
        call()


def test_add_series_hands_over_and_returns_the_same_object():
    c = chart.WCartesianChart()
    s = chart.WDataSeries(1)
    assert c.add_series(s) is s
    s.set_marker(chart.MarkerType.Circle)  # acts on the series inside the chart
    s.type = chart.SeriesType.Bar
    assert s.type == chart.SeriesType.Bar
    other = chart.WCartesianChart()
    with pytest.warns(RuntimeWarning):
        with pytest.raises(TypeError):
            other.add_series(s)
    with pytest.raises(RuntimeError, match="std::bad_cast"):
        other.add_series(WPen())
    assert s.model_column == 1  # still a usable handle


def test_a_python_subclass_of_a_series_cannot_be_handed_over():
    class Mine(chart.WDataSeries):
        pass

    mine = Mine(0)
    with pytest.warns(RuntimeWarning):
        with pytest.raises(TypeError):
            chart.WCartesianChart().add_series(mine)


def test_axes_are_references_into_the_chart():
    c = chart.WCartesianChart()
    x = c.axis(chart.Axis.X)
    assert c.axis(chart.Axis.X) is x
    assert x.title == ""
    x.set_title("Zürich <&>")
    assert c.axis(chart.Axis.X).title == "Zürich <&>"
    y = c.axis(chart.Axis.Y)
    y.set_range(0.0, 10.0)
    assert (y.minimum, y.maximum) == (0.0, 10.0)
    y.set_minimum(-2)
    y.set_maximum(12)
    assert (y.minimum, y.maximum) == (-2.0, 12.0)
    y.set_scale(chart.AxisScale.Log)
    assert y.scale == chart.AxisScale.Log
    assert x.scale == chart.AxisScale.Discrete
    c.type = chart.ChartType.Scatter
    assert x.scale == chart.AxisScale.Linear
    assert c.axis(chart.Axis.Y2).visible is False
    c.axis(chart.Axis.Y2).visible = True
    assert c.axis(chart.Axis.Y2).visible is True
    y.set_location(chart.AxisValue.Zero)
    y.set_auto_limits(chart.AxisValue.Minimum | chart.AxisValue.Maximum)
    y.set_auto_limits(-1)  # bits that name nothing are ignored
    del c
    gc.collect()
    assert x.title == "Zürich <&>"  # the axis keeps its chart alive


def model_of(*rows):
    model = WStandardItemModel()
    for row in rows:
        model.append_row([WStandardItem(text) for text in row])
    return model


def test_automatic_limits_follow_the_model_as_text():
    c = chart.WCartesianChart()
    c.set_model(model_of(["2.5"], ["7.5"], ["x"]))
    c.add_series(chart.WDataSeries(0, chart.SeriesType.Line))
    y = c.axis(chart.Axis.Y)
    assert (y.minimum, y.maximum) == (0.0, 8.0)


def test_chart_members():
    c = chart.WCartesianChart(chart.ChartType.Scatter)
    assert c.type == chart.ChartType.Scatter
    assert chart.WCartesianChart().type == chart.ChartType.Category
    c.set_title("Sales")
    assert c.title == "Sales"
    c.legend_enabled = True
    assert c.legend_enabled is True
    c.x_series_column = 0
    assert c.x_series_column == 0
    c.auto_layout_enabled = True
    assert c.auto_layout_enabled is True
    c.set_background(WBrush(WColor(250, 250, 250)))
    c.set_plot_area_padding(40, 0xFF)
    c.set_bar_margin(0.1)
    c.set_legend_location(location=chart.LegendLocation.Outside, side=0x8,
                          alignment=AlignmentFlag.Top)
    c.set_legend_location(chart.LegendLocation.Inside, 0x30, AlignmentFlag.Center)
    c.update()
    pie = chart.WPieChart()
    pie.set_labels_column(0)
    pie.set_data_column(1)
    assert (pie.labels_column, pie.data_column) == (0, 1)
    pie.set_display_labels(chart.LabelOption.Outside | chart.LabelOption.TextLabel)
    pie.set_explode(0, 0.3)
    pie.set_explode(1000, 0.3)
    pie.set_perspective_enabled(True)
    pie.set_perspective_enabled(False, height=2.0)
    pie.set_shadow_enabled(True)
    pie.set_start_angle(90)


def test_handles_whose_chart_the_toolkit_deleted_raise():
    """A series or axis handle used after the toolkit deleted its chart read freed memory;
    it must raise TypeError instead."""
    root = WContainerWidget()
    c = root.add_widget(chart.WCartesianChart())
    s = c.add_series(chart.WDataSeries(0))
    y = c.axis(chart.Axis.Y)
    root.clear()
    gc.collect()
    for use in (lambda: s.type, lambda: s.set_hidden(True), lambda: y.minimum,
                lambda: y.set_title("t"), lambda: c.title):
        with pytest.raises(TypeError, match="was deleted"):
            use()


def test_a_chart_keeps_its_model_alive():
    c = chart.WCartesianChart()
    c.set_model(model_of(["1"], ["3"]))
    c.add_series(chart.WDataSeries(0))
    gc.collect()
    assert c.axis(chart.Axis.Y).maximum == 3.0
