"""A painted widget in a served page: the paint callable draws when the page is rendered, the
drawing is inline SVG in the page, and the callable's mistakes are reported, not fatal."""

import xml.etree.ElementTree as ET

import pytest
from korvel import (
    AlignmentFlag, RenderMethod, WBrush, WColor, WLineF, WPaintedWidget, WPainter,
    WPainterPath, WPen, WPointF, WRectF, WTransform,
)
from serving import serving_page

SVG = "{http://www.w3.org/2000/svg}"


def served_drawing(paint, width=100, height=50):
    """Serves one page with a painted widget; returns the <svg> the page has, parsed."""
    def fill(app):
        w = app.root.add_widget(WPaintedWidget(paint))
        w.set_preferred_method(RenderMethod.InlineSvgVml)
        w.set_width(width)
        w.set_height(height)

    with serving_page(fill) as srv:
        status, _, body = srv.get("/")
    assert status == 200
    html = body.decode()
    start, end = html.index("<svg"), html.rindex("</svg>") + len("</svg>")
    return ET.fromstring(html[start:end])


def elements(svg, tag):
    return svg.findall(f".//{SVG}{tag}")


def style(svg, element, name):
    """The attribute as the element or the nearest group around it sets it."""
    parents = {child: parent for parent in svg.iter() for child in parent}
    while element is not None:
        if name in element.attrib:
            return element.attrib[name]
        element = parents.get(element)
    return None


def draw_lines(p):
    p.draw_lines([WLineF(0, 0, 10, 10), WLineF(1, 2, 3, 4)])
    p.draw_lines(())


def draw_transformed(p):
    p.translate(5, 5)
    p.set_world_transform(WTransform())  # replaces: combine is False
    p.scale(2, 2)
    p.draw_rect(0, 0, 1, 1)


def draw_styled(p):
    p.set_pen(WPen(WColor(0, 0, 255)))
    p.set_brush(WBrush(WColor(255, 0, 0)))
    p.draw_pie(0, 0, 40, 40, 0, 1440)


def draw_path(p):
    path = WPainterPath(WPointF(0, 0))
    path.line_to(10, 0)
    path.line_to(10, 10)
    path.close_sub_path()
    p.draw_path(path)


# (case, paint, element, attributes expected on it or a group around it)
DRAWINGS = [
    pytest.param(lambda p: p.draw_arc(0, 0, 100, 100, 0, 1440), "path",
                 {"d": "M100,50A50,50 0 0,0 50,0", "fill": "none"}, id="quarter-arc"),
    pytest.param(lambda p: p.draw_text(0, 0, 100, 20, AlignmentFlag.Center | AlignmentFlag.Middle,
                                       "x & <y>"),
                 "text", {"text-anchor": "middle", "x": "50"}, id="centred-text"),
    pytest.param(lambda p: p.draw_text(0, 0, 100, 20, AlignmentFlag.Left, "x"), "text",
                 {"text-anchor": "start", "x": "0"}, id="left-text"),
    pytest.param(draw_transformed, "rect", {"transform": "matrix(2 0 0 2 0 0)"},
                 id="world-transform-replaces"),
    pytest.param(draw_styled, "path", {"fill": "rgb(255,0,0)", "stroke": "rgb(0,0,255)"},
                 id="pen-and-brush"),
    pytest.param(draw_path, "path", {"d": "M0,0L10,0L10,10L0,0Z"}, id="closed-path"),
    pytest.param(lambda p: p.draw_ellipse(10, 10, 20, 10), "ellipse",
                 {"cx": "20", "cy": "15", "rx": "10", "ry": "5"}, id="ellipse"),
    pytest.param(lambda p: p.draw_image(WRectF(0, 0, 40, 40), WPainter.Image("a.png", 20, 10),
                                        WRectF(10, 0, 10, 10)),
                 "svg", {"viewBox": "10 0 10 10"}, id="image-part"),
]


@pytest.mark.parametrize("paint, tag, attributes", DRAWINGS)
def test_a_drawing_reaches_the_page_as_svg(paint, tag, attributes):
    svg = served_drawing(paint)
    found = elements(svg, tag)
    assert found, ET.tostring(svg)
    for name, value in attributes.items():
        assert style(svg, found[0], name) == value, (name, ET.tostring(svg))


def test_lines_from_any_sequence():
    svg = served_drawing(draw_lines)
    assert [(l.get("x1"), l.get("y2")) for l in elements(svg, "line")] == [("0", "10"), ("1", "4")]


def test_the_callable_gets_one_painter_per_render():
    calls = []
    served_drawing(lambda painter: calls.append((type(painter), painter.is_active)))
    assert calls == [(WPainter, True)]


@pytest.mark.parametrize(
    "paint, error",
    [
        (lambda: None, TypeError),
        (lambda p: p.draw_arc(0, 0, 100, 100, 0, 90.0), TypeError),
        (lambda p: p.draw_lines([WLineF(0, 0, 1, 1), None]), TypeError),
        (lambda p: 1 / 0, ZeroDivisionError),
    ],
    ids=["no-parameter", "float-angle", "none-in-lines", "raises"],
)
def test_a_failing_callable_is_reported_and_the_page_still_renders(unraisable, paint, error):
    svg = served_drawing(paint)
    assert svg.tag == f"{SVG}svg"
    assert len(unraisable) == 1
    assert isinstance(unraisable[0].exc_value, error)
    assert unraisable[0].object is paint


def test_what_was_drawn_before_an_error_stays(unraisable):
    def paint(p):
        p.draw_rect(1, 2, 3, 4)
        raise ValueError("after the rect")

    svg = served_drawing(paint)
    assert len(elements(svg, "rect")) == 1
    assert isinstance(unraisable[0].exc_value, ValueError)


def test_a_kept_painter_refuses_use_but_its_pen_stays_valid():
    kept = []

    def paint(p):
        p.set_pen(WPen(WColor(1, 2, 3)))
        kept.extend([p, p.pen])
        p.save()
        p.set_pen(WPen(WColor(9, 9, 9)))
        assert kept[1].color.red == 9, "the reference shows the current pen"
        p.restore()
        assert kept[1].color.red == 1, "and the restored one"

    served_drawing(paint)
    painter, pen = kept
    with pytest.raises(RuntimeError, match="lent to a paint callback"):
        painter.draw_line(0, 0, 1, 1)
    with pytest.raises(RuntimeError):
        painter.is_active
    assert pen.color.red == 1
    kept.clear()
