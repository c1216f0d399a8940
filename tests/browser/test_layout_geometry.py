"""Layouts in a real browser: where the items are and how big, measured with bounding boxes,
also after the window is resized."""

import pytest

from korvel import (LayoutDirection, LayoutPosition, WBorderLayout, WBoxLayout,
                    WContainerWidget, WFitLayout, WGridLayout, WHBoxLayout, WLineEdit,
                    WMemoryResource, WPushButton, WText, WVBoxLayout)
from serving import serving_page

# A container of the class "window" fills the window, so it follows a resize.
STYLE = b".window { position: fixed; inset: 0; } body { margin: 0; }"
MARGIN, GAP = 9, 6  # the layouts' default contents margins and spacing


def named(widget, name):
    widget.id = name
    return widget


def area(name):
    """An empty container: no natural size, so its rectangle is what the layout gives it."""
    return named(WContainerWidget(), name)


def sized(layout, width=None, height=None, window=True):
    c = named(WContainerWidget(), "c")
    if width is None:
        c.style_class = "window" if window else ""
    else:
        c.set_width(width)
        c.set_height(height)
    c.set_layout(layout)
    return c


def hbox_one_to_two():
    layout = WHBoxLayout()
    layout.add_widget(area("a"), 1)
    layout.add_widget(area("b"), 2)
    return sized(layout)


def expect_one_to_two(r):
    c = r["c"]
    width = (c.w - 2 * MARGIN - GAP) / 3
    return {"a": (c.x + MARGIN, c.y + MARGIN, width, c.h - 2 * MARGIN),
            "b": (c.x + MARGIN + width + GAP, c.y + MARGIN, 2 * width, c.h - 2 * MARGIN)}


def right_to_left():
    layout = WBoxLayout(LayoutDirection.RightToLeft)
    layout.add_widgets([area("first"), area("second")])  # no stretch: equal shares
    return sized(layout, 600, 100)


def expect_reversed(r):
    c, width = r["c"], (600 - 2 * MARGIN - GAP) / 2
    return {"second": (c.x + MARGIN, c.y + MARGIN, width, 100 - 2 * MARGIN),
            "first": (c.x + MARGIN + width + GAP, c.y + MARGIN, width, 100 - 2 * MARGIN)}


def vbox_with_spacing():
    layout = WVBoxLayout()
    layout.add_widget(area("a"), 1)
    layout.add_spacing(20)
    layout.add_widget(area("b"), 2)
    top = named(WText("natural"), "t")
    layout.add_widget(top)
    return sized(layout, 200, 300)


def expect_spacing(r):
    c, t = r["c"], r["t"]
    # The stretched items share what the text, the 20 px and three gaps leave.
    share = (300 - 2 * MARGIN - 3 * GAP - 20 - t.h) / 3
    y = c.y + MARGIN
    return {"a": (c.x + MARGIN, y, 200 - 2 * MARGIN, share),
            "b": (c.x + MARGIN, y + share + GAP + 20 + GAP, 200 - 2 * MARGIN, 2 * share),
            "t": (c.x + MARGIN, c.y + 300 - MARGIN - t.h, 200 - 2 * MARGIN, t.h)}


def vbox_of_natural_height():
    layout = WVBoxLayout()
    layout.add_widgets([named(WText("one"), "one"), named(WText("two"), "two")])
    return sized(layout, window=False)


def expect_natural_height(r):
    c, one, two = r["c"], r["one"], r["two"]
    assert one.h > 10
    return {"c": (0, 0, c.w, MARGIN + one.h + GAP + two.h + MARGIN),
            "two": (MARGIN, MARGIN + one.h + GAP, c.w - 2 * MARGIN, two.h)}


def grid_with_spans():
    layout = WGridLayout()
    layout.add_widget(area("top"), 0, 0, column_span=2)
    layout.add_widget(area("left"), 1, 0)
    layout.add_widget(area("right"), 1, 1)
    layout.add_widget(area("tall"), 0, 2, row_span=2)
    layout.set_column_stretch(0, 1)
    layout.set_column_stretch(1, 3)
    layout.set_column_stretch(2, 1)
    return sized(layout, 430, 200)


def expect_grid(r):
    c = r["c"]
    unit = (430 - 2 * MARGIN - 2 * GAP) / 5  # columns 1:3:1
    row = (200 - 2 * MARGIN - GAP) / 2  # rows without stretch share equally
    x0, y0 = c.x + MARGIN, c.y + MARGIN
    return {"top": (x0, y0, unit + GAP + 3 * unit, row),
            "left": (x0, y0 + row + GAP, unit, row),
            "right": (x0 + unit + GAP, y0 + row + GAP, 3 * unit, row),
            "tall": (x0 + 4 * unit + 2 * GAP, y0, unit, 2 * row + GAP)}


def border():
    layout = WBorderLayout()
    for name, position in [("north", LayoutPosition.North), ("south", LayoutPosition.South),
                           ("west", LayoutPosition.West), ("east", LayoutPosition.East)]:
        layout.add_widget(named(WText(name), name), position)
    layout.add_widget(area("center"), LayoutPosition.Center)
    return sized(layout)


def expect_border(r):
    c, n, s, w, e = r["c"], r["north"], r["south"], r["west"], r["east"]
    inner_w = c.w - 2 * MARGIN
    middle_y = c.y + MARGIN + n.h + GAP
    middle_h = c.h - 2 * MARGIN - n.h - s.h - 2 * GAP
    assert 10 < n.h < 40 and s.h == n.h, "north and south keep their natural height"
    return {"north": (c.x + MARGIN, c.y + MARGIN, inner_w, n.h),
            "south": (c.x + MARGIN, c.y + c.h - MARGIN - s.h, inner_w, s.h),
            "west": (c.x + MARGIN, middle_y, w.w, middle_h),
            "east": (c.x + c.w - MARGIN - e.w, middle_y, e.w, middle_h),
            "center": (c.x + MARGIN + w.w + GAP, middle_y,
                       inner_w - w.w - e.w - 2 * GAP, middle_h)}


def fit():
    layout = WFitLayout()
    layout.add_widget(area("only"))
    return sized(layout)


def expect_fit(r):
    c = r["c"]
    return {"only": (c.x, c.y, c.w, c.h)}  # no contents margins


class Rect:
    def __init__(self, x, y, width, height):
        self.x, self.y, self.w, self.h = x, y, width, height


def measure(page, ids):
    boxes = page.evaluate(
        """ids => Object.fromEntries(ids.map(id => {
             const r = document.getElementById(id).getBoundingClientRect();
             return [id, [r.x, r.y, r.width, r.height]];
           }))""", ids)
    return {name: Rect(*box) for name, box in boxes.items()}


@pytest.mark.parametrize("build, windows, expect", [
    (hbox_one_to_two, [(900, 300), (600, 200)], expect_one_to_two),
    (right_to_left, [(800, 600)], expect_reversed),
    (vbox_with_spacing, [(800, 600)], expect_spacing),
    (vbox_of_natural_height, [(700, 500)], expect_natural_height),
    (grid_with_spans, [(800, 600)], expect_grid),
    (border, [(800, 600), (500, 400)], expect_border),
    (fit, [(800, 600), (420, 330)], expect_fit),
], ids=["horizontal box: stretch 1:2, then a smaller window",
        "box from right to left: the first item is on the right",
        "vertical box: stretch 1:2 around a 20 px spacing, a text at its natural height",
        "vertical box in a container of no height: the container takes its items' height",
        "grid: spans over columns stretched 1:3:1 and rows shared equally",
        "border: north and south at their natural height, the centre takes the rest",
        "fit: the item fills the window-sized container, also after a resize"])
def test_layouts_place_their_items(page, build, windows, expect):
    def fill(app):
        app.use_style_sheet("layouts.css")
        app.root.add_widget(build())

    css = WMemoryResource("text/css", STYLE)
    with serving_page(fill, resources=[("/layouts.css", css)]) as srv:
        page.set_viewport_size({"width": windows[0][0], "height": windows[0][1]})
        page.goto(srv.url)
        page.locator("#c").wait_for()
        page.wait_for_function("getComputedStyle(document.body).margin === '0px'")
        for width, height in windows:
            page.set_viewport_size({"width": width, "height": height})
            ids = page.evaluate("() => Array.from(document.querySelectorAll('[id]'), e => e.id)"
                                ".filter(id => /^[a-z]+$/.test(id))")
            rects = measure(page, ids)
            c = rects["c"]
            if build in (hbox_one_to_two, border, fit):
                assert (c.x, c.y, c.w, c.h) == (0, 0, width, height), "follows the window"
            for name, box in expect(rects).items():
                got = rects[name]
                assert all(abs(a - b) <= 1 for a, b in zip((got.x, got.y, got.w, got.h), box)), \
                    f"{name} at {width}x{height}: {(got.x, got.y, got.w, got.h)} != {box}"


def test_widgets_in_a_layout_get_their_events_and_values_and_new_ones_show_in_place(page):
    """A click and a typed value of widgets in a rendered layout reach Python, and a widget the
    slot adds to that layout shows up as its next item."""
    seen = []

    def fill(app):
        layout = WVBoxLayout()
        field = layout.add_widget(named(WLineEdit(), "field"))
        button = layout.add_widget(WPushButton("Add"))

        def add():
            seen.append(field.text)
            layout.add_widget(named(WText(f"added {field.text}"), "added"))

        button.clicked.connect(add)
        app.root.add_widget(sized(layout, 300, 200))

    with serving_page(fill) as srv:
        page.goto(srv.url)
        page.locator("#field").fill("kiwi")
        page.get_by_role("button", name="Add").click()
        page.get_by_text("added kiwi").wait_for()
        assert seen == ["kiwi"]
        rects = measure(page, ["c", "field", "added"])
        assert rects["added"].x == rects["field"].x
        assert rects["added"].w == rects["field"].w, "the new item fills the layout's width"
        assert rects["added"].y > rects["field"].y
