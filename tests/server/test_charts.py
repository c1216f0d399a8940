"""Charts in a served page, drawn from a model a Python program filled: the page's inline SVG,
parsed, has a bar per row and series, points where their values put them, ticks at nice
values, the legend's entries, and pie slices whose angles make a full turn."""

import math
import re
import xml.etree.ElementTree as ET

import pytest
from korvel import (ItemDataRole, Orientation, WAbstractListModel, WModelIndex,
                    WStandardItem, WStandardItemModel, chart)
from serving import serving_page

SVG = "{http://www.w3.org/2000/svg}"
BLUE, ORANGE = "rgb(31,119,180)", "rgb(255,127,14)"  # the palette's first two colours


def served_svg(build, width=400, height=300):
    """Serves a page with the chart build(model) makes; returns its <svg>, parsed."""
    def fill(app):
        c = build()
        c.set_width(width)
        c.set_height(height)
        app.root.add_widget(c)

    with serving_page(fill) as srv:
        status, _, body = srv.get("/")
    assert status == 200
    html = body.decode()
    start, end = html.index("<svg"), html.rindex("</svg>") + len("</svg>")
    return ET.fromstring(html[start:end])


def model_of(rows, headers=()):
    model = WStandardItemModel()
    for row in rows:
        model.append_row([WStandardItem(text) for text in row])
    for column, header in enumerate(headers):
        model.set_header_data(column, header)
    return model


def filled(svg, tag, fill):
    parents = {child: parent for parent in svg.iter() for child in parent}
    found = []
    for element in svg.iter(f"{SVG}{tag}"):
        node = element
        while node is not None and "fill" not in node.attrib:
            node = parents.get(node)
        if node is not None and node.attrib["fill"] == fill:
            found.append(element)
    return found


def texts(svg):
    return [t.text for t in svg.iter(f"{SVG}text")]


def bar_chart():
    c = chart.WCartesianChart()
    c.set_model(model_of([["Mon", "1", "2.5"], ["Tue", "2", "5"], ["Wed", "4", "7.5"]],
                         ["Day", "Apples", "Pears"]))
    c.x_series_column = 0
    c.add_series(chart.WDataSeries(1, chart.SeriesType.Bar))
    c.add_series(chart.WDataSeries(2, chart.SeriesType.Bar))
    c.set_plot_area_padding(50, 0xFF)  # every side, whatever other bits say
    c.axis(chart.Axis.Y).set_range(0, 10)
    return c


def test_bars_one_per_row_and_series_in_proportion():
    svg = served_svg(bar_chart)
    apples, pears = filled(svg, "rect", BLUE), filled(svg, "rect", ORANGE)
    assert len(apples) == 3 and len(pears) == 3
    # 200 pixels for 0..10 from the bottom at 250; text "2.5" read in the C locale.
    assert [round(float(r.get("height")), 2) for r in apples] == [20, 40, 80]
    assert [round(float(r.get("height")), 2) for r in pears] == [50, 100, 150]
    assert {round(float(r.get("y")) + float(r.get("height")), 2) for r in apples + pears} == {250}
    labels = texts(svg)
    assert ["Mon", "Tue", "Wed"] == [t for t in labels if t in ("Mon", "Tue", "Wed")]
    assert [t for t in labels if re.fullmatch(r"-?\d+(\.\d+)?", t)] == ["0", "5", "10"]


def scatter():
    from korvel import AlignmentFlag
    c = chart.WCartesianChart(chart.ChartType.Scatter)
    c.set_model(model_of([["0", "3"], ["4", "-1"], ["8", "1e1"], ["?", "5"]], ["x", "Level"]))
    c.x_series_column = 0
    c.add_series(chart.WDataSeries(1))  # a point series: circles by default
    c.set_plot_area_padding(50, 0xF)
    c.legend_enabled = True
    c.set_legend_location(chart.LegendLocation.Inside, 0x1234, AlignmentFlag.Top)
    return c


def test_points_ticks_and_legend_of_a_scatter_chart():
    svg = served_svg(scatter)
    labels = texts(svg)
    # Automatic limits, rounded out to ticks of 1, 2 or 5 times a power of ten.
    numbers = [t for t in labels if re.fullmatch(r"-?\d+(\.\d+)?", t)]
    assert numbers == ["0", "2", "4", "6", "8", "-5", "0", "5", "10"]
    markers = [(float(e.get("cx")), float(e.get("cy"))) for e in filled(svg, "ellipse", BLUE)]
    y = lambda v: 250 - (v + 5) / 15 * 200  # -5..10 over 200 pixels
    expected = [50, y(3), 200, y(-1), 350, y(10)]
    assert [v for p in markers[:3] for v in p] == pytest.approx(expected, abs=0.01), \
        "the row whose X is not a number is left out"
    assert "Level" in labels, "the legend names the series by its column's header"
    legend = markers[3:]
    assert len(legend) == 1 and legend[0][0] > 200 and legend[0][1] < 100, \
        "a side that names no side falls back to the right (here inside, at the top)"


def pie(options):
    def build():
        p = chart.WPieChart()
        p.set_model(model_of([["Rent", "50"], ["Food", "25"], ["Fun", "25"], ["Debt", "-3"]]))
        p.set_labels_column(0)
        p.set_data_column(1)
        p.set_display_labels(options)
        return p
    return build


def sweep(d):
    """The angle a slice's path "M cx,cy L sx,sy A rx,ry 0 f,s ex,ey L cx,cy Z" turns."""
    before, after = d.split("A", 1)
    cx, cy, sx, sy = map(float, re.findall(r"-?[\d.]+", before))
    ex, ey = map(float, re.findall(r"-?[\d.]+", after)[5:7])
    a = math.degrees(math.atan2(cy - ey, ex - cx) - math.atan2(cy - sy, sx - cx))
    return a % 360


L = chart.LabelOption


@pytest.mark.parametrize("options, shown", [
    (L.Outside | L.TextLabel | L.TextPercentage, ["Rent (50.0%)", "Food (25.0%)", "Fun (25.0%)"]),
    (L.Outside | L.TextLabel, ["Rent", "Food", "Fun"]),  # the flag word 18
    (L.Inside | L.TextPercentage, ["50.0%", "25.0%", "25.0%"]),  # 33
    (L.Inside | L.TextLabel | 0x4000, ["Rent", "Food", "Fun"]),  # unknown bits are ignored
    (L.TextLabel, []),  # no place for the text: none is written
    (L.None_, []),
], ids=["outside-both", "outside-label", "inside-share", "unknown-bits", "no-place", "none"])
def test_pie_slices_make_a_full_turn_with_their_labels(options, shown):
    svg = served_svg(pie(options))
    slices = [p.get("d") for p in svg.iter(f"{SVG}path") if "A" in p.get("d", "")]
    assert len(slices) == 3, "a negative value makes no slice"
    angles = [sweep(d) for d in slices]
    assert angles == pytest.approx([180, 90, 90], abs=0.5)
    assert sum(angles) == pytest.approx(360, abs=1)
    assert texts(svg) == shown


class Squares(WAbstractListModel):
    """A model written in Python: the chart calls it back while the page is rendered."""

    def row_count(self, parent=WModelIndex()):
        return 4

    def data(self, index, role=ItemDataRole.Display):
        if index.row == 2:
            raise ValueError("no value here")
        return float(index.row ** 2) if role == ItemDataRole.Display else None

    def header_data(self, section, orientation=Orientation.Horizontal, role=0):
        return "squares"


def python_model_chart():
    c = chart.WCartesianChart()
    c.set_model(Squares())
    c.add_series(chart.WDataSeries(0, chart.SeriesType.Bar))
    c.set_plot_area_padding(50, 0xF)
    c.axis(chart.Axis.Y).set_range(0, 10)
    c.legend_enabled = True
    return c


def test_a_python_model_feeds_the_chart_and_its_errors_are_reported(unraisable):
    svg = served_svg(python_model_chart)
    bars = filled(svg, "rect", BLUE)
    # Rows 0, 1 and 3 (9 of 10); row 2's error leaves it out; the last rect is the legend's.
    assert [round(float(r.get("height")), 2) for r in bars[:3]] == [0, 20, 180]
    assert "squares" in texts(svg)
    assert any("no value here" in str(e.exc_value) for e in unraisable)


def dated():
    import datetime
    model = WStandardItemModel()
    start = datetime.date(2024, 1, 1)
    for week in range(20):
        day = WStandardItem()
        value = WStandardItem(str(week % 7))
        model.append_row([day, value])
        model.set_data(model.index(week, 0), start + datetime.timedelta(weeks=week),
                       ItemDataRole.Display)
    c = chart.WCartesianChart(chart.ChartType.Scatter)
    c.set_model(model)
    c.x_series_column = 0
    c.axis(chart.Axis.X).set_scale(chart.AxisScale.Date)
    c.add_series(chart.WDataSeries(1, chart.SeriesType.Line))
    return c


def test_dates_from_python_on_a_date_axis():
    labels = texts(served_svg(dated, width=500))
    months = [t for t in labels if re.fullmatch(r"\d{4}-\d{2}", t)]
    assert months == ["2024-01", "2024-02", "2024-03", "2024-04", "2024-05"]


def styled_cells():
    model = model_of([["3"], ["5"], ["7"]])
    model.set_data(model.index(1, 0), "red", ItemDataRole.BarBrushColor)
    c = chart.WCartesianChart()
    c.set_model(model)
    c.add_series(chart.WDataSeries(0, chart.SeriesType.Bar))
    return c


def test_a_cell_gives_its_bar_a_colour_of_its_own():
    svg = served_svg(styled_cells)
    assert len(filled(svg, "rect", BLUE)) == 2
    assert len(filled(svg, "rect", "red")) == 1
