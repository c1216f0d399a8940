"""Canvas painting and clickable areas in a real browser: what Python paints on a canvas is
the pixels the page's canvas holds (read back with getImageData), a repaint redraws it in
place, and a click on an area of a painted widget or an image reaches the area's signal."""

import base64
import struct
import zlib

import pytest
from playwright.sync_api import expect

from korvel import (
    PenStyle, RenderMethod, WBrush, WCircleArea, WColor, WImage, WLength, WPaintedWidget, WPen,
    WPushButton, WRectArea, WText, internal_path,
)
from serving import run_browser_row

# The RGBA of the canvas's pixel at (x, y).
PIXEL = "([x, y]) => Array.from(document.querySelector('.board canvas')" \
        ".getContext('2d').getImageData(x, y, 1, 1).data)"


def board(app, paint, size=(120, 80)):
    w = app.root.add_widget(WPaintedWidget(paint))
    w.set_preferred_method(RenderMethod.HtmlCanvas)
    w.set_width(size[0])
    w.set_height(size[1])
    w.add_style_class("board")
    return w


def painted(page, generation=1):
    """Waits until the canvas shows its drawing number `generation` (images loaded, replayed)."""
    page.locator(f".board canvas[data-wt-painted='{generation}']").wait_for()


def pixel(page, x, y):
    return page.evaluate(PIXEL, [x, y])


def shapes(app, log, status):
    def paint(p):
        log.append("paint")
        p.set_pen(WPen(PenStyle.NoPen))
        p.set_brush(WBrush(WColor(255, 0, 0)))
        p.draw_rect(10, 10, 40, 40)
        pen = WPen(WColor(0, 0, 255))
        pen.set_width(WLength(6))
        p.set_pen(pen)
        p.set_brush(WBrush())
        p.draw_arc(60, 10, 60, 60, 0, 90 * 16)  # the upper right quarter of the circle

    board(app, paint)


def shows_the_pixels(page):
    painted(page)
    canvas = page.locator(".board canvas")
    assert (canvas.get_attribute("width"), canvas.get_attribute("height")) == ("120", "80")
    assert pixel(page, 30, 30) == [255, 0, 0, 255]
    assert pixel(page, 5, 5)[3] == 0  # nothing drawn there
    assert pixel(page, 90 + 21, 40 - 21)[2] > 200  # on the quarter arc, at 45 degrees
    assert pixel(page, 90 - 21, 40 + 21)[3] == 0  # the lower left quarter stays empty


def recolour_on_click(app, log, status):
    colour = [WColor(255, 0, 0)]

    def paint(p):
        log.append("paint")
        p.set_brush(WBrush(colour[0]))
        p.draw_rect(0, 0, 50, 50)

    w = board(app, paint)

    def recolour():
        colour[0] = WColor(0, 128, 0)
        w.update()
        status.text = "recoloured"

    app.root.add_widget(WPushButton("Recolour")).clicked.connect(recolour)


def click_recolour(page):
    painted(page)
    page.evaluate("document.querySelector('.board canvas').dataset.mark = 'same'")
    page.get_by_role("button", name="Recolour").click()
    page.get_by_text("recoloured").wait_for()
    painted(page, 2)
    assert pixel(page, 25, 25) == [0, 128, 0, 255]
    assert page.locator(".board canvas").get_attribute("data-mark") == "same"  # in place


def rect_area_with_a_hole(app, log, status):
    w = board(app, lambda p: p.draw_rect(0, 0, 100, 60))
    hole = w.add_area(WCircleArea(80, 30, 10))
    hole.hole = True
    area = w.add_area(WRectArea(0, 0, 100, 60))
    area.set_tool_tip("the board")

    def clicked(e):
        log.append(f"area {e.widget.x},{e.widget.y}")
        status.text = "area clicked"

    area.clicked.connect(clicked)
    clicks = app.root.add_widget(WText("no widget clicks"))

    def widget_clicked():
        log.append("widget")
        clicks.text = f"widget clicks: {log.count('widget')}"

    w.clicked.connect(widget_clicked)


def click_area_then_hole(page):
    painted(page)
    expect(page.locator(".board area[title='the board']")).to_have_count(1)
    page.locator(".board").click(position={"x": 20, "y": 15})
    page.get_by_text("area clicked").wait_for()
    page.get_by_text("widget clicks: 1").wait_for()  # the widget has the click too
    page.locator(".board").click(position={"x": 80, "y": 30})  # inside the hole
    page.get_by_text("widget clicks: 2").wait_for()


def png(width, height, rgb):
    rows = b"".join(b"\x00" + bytes(rgb) * width for _ in range(height))

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data)))

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2,
                                                             0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def image_area(app, log, status):
    uri = "data:image/png;base64," + base64.b64encode(png(60, 40, (200, 200, 0))).decode()
    image = app.root.add_widget(WImage(uri, "a yellow field"))
    image.add_style_class("picture")
    area = image.add_area(WRectArea(30, 0, 30, 40))
    area.clicked.connect(lambda e: (log.append(f"in the right half: {e.widget.x >= 30}"),
                                    setattr(status, "text", "image area clicked")))


def click_image_area(page):
    picture = page.locator(".picture img")
    picture.wait_for()
    picture.click(position={"x": 45, "y": 20})
    page.get_by_text("image area clicked").wait_for()


# Regression: an area linking to an internal path loaded the path as a new page, ending the
# session; it must be followed in place and reach internal_path_changed.
def areas_over_svg(app, log, status):
    w = app.root.add_widget(WPaintedWidget(lambda p: p.draw_rect(0, 0, 100, 60)))
    w.set_preferred_method(RenderMethod.InlineSvgVml)
    w.set_width(120)
    w.set_height(80)
    w.add_style_class("drawing")
    w.add_area(WRectArea(60, 0, 60, 80)).clicked.connect(
        lambda: (log.append("right"), setattr(status, "text", "right clicked")))
    planet = w.add_area(WCircleArea(30, 40, 20))
    planet.set_link(internal_path("/planet"))
    app.on_internal_path_changed(
        lambda path: (log.append(path), setattr(status, "text", f"at {path}")))


def click_areas_over_svg(page):
    page.locator(".drawing svg").wait_for()
    page.locator(".drawing").click(position={"x": 90, "y": 40})
    page.get_by_text("right clicked").wait_for()
    page.locator(".drawing").click(position={"x": 30, "y": 40})
    page.get_by_text("at /planet").wait_for()
    assert page.evaluate("location.pathname") == "/planet"  # followed in place, not loaded
    assert page.get_by_text("ready").count() == 0


# (build, user action, what the slots and paint callables logged)
ROWS = [
    pytest.param(shapes, shows_the_pixels, ["paint"], id="canvas-draws"),
    pytest.param(recolour_on_click, click_recolour, ["paint", "paint"], id="canvas-repaints"),
    pytest.param(rect_area_with_a_hole, click_area_then_hole, ["area 20,15", "widget", "widget"],
                 id="painted-widget-area"),
    pytest.param(image_area, click_image_area, ["in the right half: True"], id="image-area"),
    pytest.param(areas_over_svg, click_areas_over_svg, ["right", "/planet"],
                 id="areas-over-inline-svg"),
]


@pytest.mark.parametrize("build, act, expected", ROWS)
def test_canvas_and_areas(page, unraisable, build, act, expected):
    assert run_browser_row(page, build, act) == expected
