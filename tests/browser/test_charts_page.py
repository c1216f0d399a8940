"""Charts in a real browser: a chart fed by a model shows its bars, points and slices as
inline SVG, and a button whose slot changes the model (or a series) repaints the chart in
place, without a reload; labels of long or wide text, as the browser lays them out, keep
apart and inside the chart."""

import pytest
from playwright.sync_api import expect

from korvel import WPushButton, WStandardItem, WStandardItemModel, chart
from serving import run_browser_row

BLUE = "rgb(31,119,180)"  # the palette's first colour
BARS = f".chart [fill='{BLUE}'] rect"
HEIGHTS = "els => els.map(e => Math.round(parseFloat(e.getAttribute('height'))))"


def model_of(rows, headers=()):
    model = WStandardItemModel()
    for row in rows:
        model.append_row([WStandardItem(text) for text in row])
    for column, header in enumerate(headers):
        model.set_header_data(column, header)
    return model


def placed(app, c):
    c.set_width(400)
    c.set_height(300)
    c.add_style_class("chart")
    return app.root.add_widget(c)


def bar_chart(app, model):
    c = chart.WCartesianChart()
    c.set_model(model)
    c.x_series_column = 0
    c.set_plot_area_padding(50, 0xF)
    c.axis(chart.Axis.Y).set_range(0, 10)
    return placed(app, c)


def button(app, text, slot):
    app.root.add_widget(WPushButton(text)).clicked.connect(slot)


def value_changed(app, log, status):
    model = model_of([["a", "2"], ["b", "4"]], ["", "Sales"])
    c = bar_chart(app, model)
    c.add_series(chart.WDataSeries(1, chart.SeriesType.Bar))

    def change():
        model.set_data(model.index(1, 1), "9")
        log.append(model.display_data(model.index(1, 1)))
        status.text = "changed"

    button(app, "Change", change)


def bar_grows(page):
    bars = page.locator(BARS)
    expect(bars).to_have_count(2)
    assert bars.evaluate_all(HEIGHTS) == [40, 80]
    page.evaluate("document.querySelector('.chart').dataset.mark = 'same'")
    page.get_by_role("button", name="Change").click()
    page.get_by_text("changed").wait_for()
    expect(page.locator(BARS).nth(1)).to_have_attribute("height", "180")
    assert page.locator(".chart").get_attribute("data-mark") == "same", "repainted in place"


def row_appended(app, log, status):
    model = model_of([["a", "2"]], ["", "Sales"])
    c = bar_chart(app, model)
    c.add_series(chart.WDataSeries(1, chart.SeriesType.Bar))

    def append():
        model.append_row([WStandardItem("b"), WStandardItem("3.5")])
        log.append(model.row_count())
        status.text = "appended"

    button(app, "Append", append)


def a_bar_more(page):
    expect(page.locator(BARS)).to_have_count(1)
    page.get_by_role("button", name="Append").click()
    page.get_by_text("appended").wait_for()
    expect(page.locator(BARS)).to_have_count(2)
    assert page.locator(BARS).evaluate_all(HEIGHTS) == [40, 70]
    expect(page.locator(".chart text", has_text="b")).to_have_count(1)


def series_hidden(app, log, status):
    model = model_of([["a", "2", "3"]], ["", "North", "South"])
    c = bar_chart(app, model)
    c.legend_enabled = True
    north = c.add_series(chart.WDataSeries(1, chart.SeriesType.Bar))
    c.add_series(chart.WDataSeries(2, chart.SeriesType.Line))

    def hide():
        north.set_hidden(True)
        log.append(north.is_hidden)
        status.text = "hidden"

    button(app, "Hide", hide)


def bars_and_entry_gone(page):
    expect(page.locator(".chart text", has_text="North")).to_have_count(1)
    expect(page.locator(BARS)).to_have_count(2)  # the bar and its legend swatch
    page.get_by_role("button", name="Hide").click()
    page.get_by_text("hidden").wait_for()
    expect(page.locator(".chart text", has_text="North")).to_have_count(0)
    expect(page.locator(BARS)).to_have_count(0)
    expect(page.locator(".chart text", has_text="South")).to_have_count(1)


def pie_share_changed(app, log, status):
    model = model_of([["Rent", "50"], ["Food", "50"]])
    p = chart.WPieChart()
    p.set_model(model)
    p.set_labels_column(0)
    p.set_data_column(1)
    p.set_display_labels(chart.LabelOption.Inside | chart.LabelOption.TextPercentage)
    placed(app, p)

    def change():
        model.set_data(model.index(1, 1), 150)
        log.append(model.display_data(model.index(1, 1)))
        status.text = "changed"

    button(app, "Change", change)


def percentages_follow(page):
    expect(page.locator(".chart text", has_text="50.0%")).to_have_count(2)
    page.get_by_role("button", name="Change").click()
    page.get_by_text("changed").wait_for()
    expect(page.locator(".chart text", has_text="25.0%")).to_have_count(1)
    expect(page.locator(".chart text", has_text="75.0%")).to_have_count(1)


HOSTILE = '<img src=x onerror="document.title=1">&amp; </text><script>document.title=2</script>'


def hostile_names(app, log, status):
    model = model_of([[HOSTILE, "1"], ["b", "2"]], ["", HOSTILE])
    c = bar_chart(app, model)
    c.legend_enabled = True
    c.add_series(chart.WDataSeries(1, chart.SeriesType.Bar))
    c.axis(chart.Axis.Y).set_title(HOSTILE)
    log.append(c.axis(chart.Axis.Y).title)


def shown_as_text(page):
    expect(page.locator(".chart text", has_text="document.title=2")).to_have_count(3)
    for text in page.locator(".chart text", has_text="document.title=2").all():
        assert text.text_content() == HOSTILE
    expect(page.locator(".chart img, .chart script")).to_have_count(0)
    assert page.title() not in ("1", "2")


def long_labels(app, log, status):
    rows = [[f"WWWWWWWWWWWW {r}", str(r + 1)] for r in range(10)]
    c = chart.WCartesianChart()
    c.set_model(model_of(rows))
    c.x_series_column = 0
    c.auto_layout_enabled = True
    c.add_series(chart.WDataSeries(1, chart.SeriesType.Bar))
    c.axis(chart.Axis.Y).set_range(0, 1e12)  # labels of thirteen digits
    c.axis(chart.Axis.Y).set_title("A title wider than the margin at the left")
    placed(app, c)
    p = chart.WPieChart()
    p.set_model(model_of([["WWWWWWWWWWWW", "40"], ["A rather long label", "2"],
                          ["Another long label", "2"], ["iiiiiiiiiiii", "2"],
                          ["A label far too long to fit beside a pie in this widget", "30"],
                          ["Rest", "24"]]))
    p.set_labels_column(0)
    p.set_data_column(1)
    p.set_display_labels(chart.LabelOption.Outside | chart.LabelOption.TextLabel
                         | chart.LabelOption.TextPercentage)
    placed(app, p)
    log.append(c.axis(chart.Axis.Y).maximum)


# The boxes of a chart's texts as the browser measures them (in the SVG's coordinates),
# and the SVG's size.
BOXES = """svg => ({
    width: svg.width.baseVal.value, height: svg.height.baseVal.value,
    boxes: [...svg.querySelectorAll('text')].map(t => {
        const b = t.getBBox();
        return {text: t.textContent, x: b.x, y: b.y, w: b.width, h: b.height};
    })})"""


def overlap(a, b):
    e = 1  # touching boxes, or ones a rounding apart, do not overlap
    return (a["x"] + e < b["x"] + b["w"] and b["x"] + e < a["x"] + a["w"]
            and a["y"] + e < b["y"] + b["h"] and b["y"] + e < a["y"] + a["h"])


def labels_apart(page):
    charts = page.locator(".chart svg")
    expect(charts).to_have_count(2)
    for n in range(2):
        drawn = charts.nth(n).evaluate(BOXES)
        boxes = drawn["boxes"]
        assert len(boxes) >= 6, boxes
        assert any(b["text"].startswith("WWWWWWWWWWWW") for b in boxes)
        for i, a in enumerate(boxes):
            assert a["x"] >= -1 and a["x"] + a["w"] <= drawn["width"] + 1, a
            assert a["y"] >= -1 and a["y"] + a["h"] <= drawn["height"] + 1, a
            for b in boxes[i + 1:]:
                assert not overlap(a, b), (a, b)


# (build, user action, what Python saw in the slot)
ROWS = [
    pytest.param(value_changed, bar_grows, ["9"], id="model-value-repaints"),
    pytest.param(row_appended, a_bar_more, [2], id="rows-inserted-repaint"),
    pytest.param(series_hidden, bars_and_entry_gone, [True], id="series-change-repaints"),
    pytest.param(pie_share_changed, percentages_follow, ["150"], id="pie-follows-its-model"),
    pytest.param(hostile_names, shown_as_text, [HOSTILE], id="hostile-text"),
    pytest.param(long_labels, labels_apart, [1e12], id="long-labels-apart"),
]


@pytest.mark.parametrize("build, act, expected", ROWS)
def test_chart_in_the_page(page, unraisable, build, act, expected):
    assert run_browser_row(page, build, act) == expected
