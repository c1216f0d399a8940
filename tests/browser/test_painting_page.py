"""Painted widgets in a real browser: what Python draws is the SVG the page has, and a
button's slot that changes the drawing and calls update() repaints it in place."""

import pytest
from playwright.sync_api import expect

from korvel import (AlignmentFlag, PenStyle, RenderMethod, WBrush, WColor, WContainerWidget, WFitLayout,
                    WPaintedWidget, WPen, WPushButton)
from serving import run_browser_row

# The colours the page's SVG has, in drawing order.
SVG_FILLS = """el => Array.from(el.querySelectorAll('rect, ellipse, path'),
                                 e => e.closest('[fill]').getAttribute('fill'))"""


def painted(app, log, paint, size=(120, 60)):
    w = app.root.add_widget(WPaintedWidget(paint))
    w.set_preferred_method(RenderMethod.InlineSvgVml)  # the rows read the page's SVG
    w.set_width(size[0])
    w.set_height(size[1])
    w.add_style_class("canvas")
    return w


def square_and_circle(app, log, status):
    def paint(p):
        log.append("paint")
        p.set_pen(WPen(PenStyle.NoPen))  # the box measured below is the fill's alone
        p.set_brush(WBrush(WColor(255, 0, 0)))
        p.draw_rect(10, 10, 40, 40)
        p.set_brush(WBrush(WColor(0, 0, 255)))
        p.draw_ellipse(60, 10, 40, 40)

    painted(app, log, paint)


def shows_the_drawing(page):
    svg = page.locator(".canvas svg")
    expect(svg).to_have_count(1)
    assert svg.evaluate(SVG_FILLS) == ["rgb(255,0,0)", "rgb(0,0,255)"]
    box = page.locator(".canvas rect").bounding_box()
    assert (round(box["width"]), round(box["height"])) == (40, 40)


def recolour_on_click(app, log, status):
    colour = [WColor(255, 0, 0)]

    def paint(p):
        log.append("paint")
        p.set_pen(WPen(WColor(0, 0, 0)))
        p.set_brush(WBrush(colour[0]))
        p.draw_rect(0, 0, 50, 50)

    w = painted(app, log, paint)

    def recolour():
        colour[0] = WColor(0, 128, 0)
        w.update()
        w.update()  # twice before the render: painted once
        status.text = "recoloured"

    app.root.add_widget(WPushButton("Recolour")).clicked.connect(recolour)


def click_recolour(page):
    page.locator(".canvas rect").wait_for()
    page.evaluate("document.querySelector('.canvas').dataset.mark = 'same element'")
    page.get_by_role("button", name="Recolour").click()
    page.get_by_text("recoloured").wait_for()
    rect = page.locator(".canvas rect")
    expect(rect).to_have_count(1)
    assert rect.evaluate("e => e.closest('[fill]').getAttribute('fill')") == "rgb(0,128,0)"
    # Repainted in place: the widget's element is the one the page had.
    assert page.locator(".canvas").get_attribute("data-mark") == "same element"


def replace_callable_inside_it(app, log, status):
    def second(p):
        log.append("second")
        p.set_brush(WBrush(WColor(0, 0, 255)))
        p.draw_rect(0, 0, 10, 10)

    def first(p):
        log.append("first")
        w.set_paint_callback(second)  # takes effect at the next paint
        p.set_brush(WBrush(WColor(255, 0, 0)))
        p.draw_rect(0, 0, 10, 10)

    w = painted(app, log, first)
    app.root.add_widget(WPushButton("Repaint")).clicked.connect(
        lambda: (w.update(), setattr(status, "text", "repainted")))


def click_repaint(page):
    page.locator(".canvas rect").wait_for()
    page.get_by_role("button", name="Repaint").click()
    page.get_by_text("repainted").wait_for()
    expect(page.locator(".canvas [fill='rgb(0,0,255)'] rect")).to_have_count(1)


def failing_then_fixed(app, log, status):
    def broken(p):
        log.append("broken")
        p.draw_rect(0, 0, 10, 10)
        raise RuntimeError("oops")

    w = painted(app, log, broken)

    def fix():
        w.set_paint_callback(lambda p: (log.append("fixed"), p.draw_ellipse(0, 0, 10, 10)))
        w.update()
        status.text = "fixed"

    app.root.add_widget(WPushButton("Fix")).clicked.connect(fix)


def click_fix(page):
    page.locator(".canvas rect").wait_for()  # drawn before the error: it stays
    page.get_by_role("button", name="Fix").click()
    page.get_by_text("fixed").wait_for()
    expect(page.locator(".canvas ellipse")).to_have_count(1)
    expect(page.locator(".canvas rect")).to_have_count(0)


HOSTILE = '<img src=x onerror="document.title=1">&amp; </text><script>document.title=2</script>'


def hostile_text(app, log, status):
    def paint(p):
        log.append("paint")
        p.draw_text(0, 0, 120, 30, AlignmentFlag.Left | AlignmentFlag.Top, HOSTILE)

    painted(app, log, paint)


def shows_the_text_as_it_is(page):
    text = page.locator(".canvas text")
    expect(text).to_have_count(1)
    assert text.text_content() == HOSTILE
    expect(page.locator(".canvas img, .canvas script")).to_have_count(0)
    assert page.title() not in ("1", "2")


def in_a_fit_layout(app, log, status):
    frame = app.root.add_widget(WContainerWidget())
    frame.set_width(240)
    frame.set_height(90)
    frame.add_style_class("frame")
    layout = WFitLayout()
    frame.set_layout(layout)
    w = WPaintedWidget(lambda p: (log.append("paint"), p.draw_rect(0, 0, 10, 10)))
    w.set_preferred_method(RenderMethod.InlineSvgVml)
    w.add_style_class("canvas")
    layout.add_widget(w)
    app.root.add_widget(WPushButton("Wider")).clicked.connect(
        lambda: (frame.set_width(300), setattr(status, "text", "made wider")))


def drawn_at_the_size_the_layout_gives(page):
    # A fit layout has no padding: the drawing gets the frame's whole size.
    svg = page.locator(".canvas svg")
    expect(svg).to_have_attribute("width", "240")
    expect(svg).to_have_attribute("height", "90")
    page.get_by_role("button", name="Wider").click()
    page.get_by_text("made wider").wait_for()
    expect(svg).to_have_attribute("width", "300")


# (case, build, user action, what the paint callables logged)
ROWS = [
    pytest.param(square_and_circle, shows_the_drawing, ["paint"], id="drawn-by-python"),
    pytest.param(recolour_on_click, click_recolour, ["paint", "paint"], id="update-repaints"),
    pytest.param(replace_callable_inside_it, click_repaint, ["first", "second"],
                 id="replaced-inside-the-callable"),
    pytest.param(failing_then_fixed, click_fix, ["broken", "fixed"], id="error-then-fixed"),
    pytest.param(hostile_text, shows_the_text_as_it_is, ["paint"], id="hostile-text"),
    # Painted at 0 by 0 first (no size yet), then at each size the page reports.
    pytest.param(in_a_fit_layout, drawn_at_the_size_the_layout_gives, ["paint"] * 3,
                 id="sized-by-a-layout"),
]


@pytest.mark.parametrize("build, act, expected", ROWS)
def test_painted_widget(page, unraisable, build, act, expected):
    assert run_browser_row(page, build, act) == expected
