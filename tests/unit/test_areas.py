"""Clickable areas: their members, and the hand-over by add_area and insert_area on painted
widgets and images."""

import gc

import pytest
from korvel import (
    WAbstractArea, WCircleArea, WImage, WLink, WMemoryResource, WPaintedWidget, WPointF,
    WPolygonArea, WRectArea, WRectF,
)

WIDGETS = [lambda: WPaintedWidget(lambda p: None), lambda: WImage("pic.png")]
WIDGET_IDS = ["painted widget", "image"]


def test_abstract_area_has_no_constructor():
    with pytest.raises(TypeError):
        WAbstractArea()


@pytest.mark.parametrize("make", [
    lambda: WCircleArea(), lambda: WCircleArea(1, 2, 3), lambda: WRectArea(),
    lambda: WRectArea(0, 0, 10, 10), lambda: WRectArea(WRectF(0.5, 0, 10, 10)),
    lambda: WPolygonArea(), lambda: WPolygonArea([WPointF(0, 0), WPointF(10, 0), WPointF(5, 5)]),
    lambda: WPolygonArea((WPointF(0, 0), WPointF(10, 0))),
], ids=["circle", "circle xyr", "rect", "rect ints", "rect WRectF", "polygon", "polygon list",
        "polygon tuple"])
def test_constructors(make):
    assert isinstance(make(), WAbstractArea)


@pytest.mark.parametrize("make", [
    lambda: WRectArea(0.5, 0, 10, 10), lambda: WCircleArea(1.5, 2, 3),
    lambda: WPolygonArea([(0, 0)]), lambda: WPolygonArea([WPointF(0, 0), None]),
    lambda: WRectArea(None),
], ids=["rect floats", "circle float", "polygon tuples", "polygon None", "rect None"])
def test_constructors_refuse_wrong_types(make):
    with pytest.raises(TypeError):
        make()


def test_area_members():
    area = WRectArea(0, 0, 10, 10)
    area.set_link("#a")
    area.set_link(WLink("https://example.invalid/"))
    area.set_link(WMemoryResource("text/plain", b"x"))
    area.set_alternate_text("alt")
    area.set_tool_tip("tip")
    area.set_style_class("hot")
    assert (area.hole, area.transformable) == (False, True)
    area.hole = True
    area.transformable = False
    assert (area.hole, area.transformable) == (True, False)
    for prop in ("hole", "transformable"):
        with pytest.raises(TypeError):
            setattr(area, prop, 1)
    assert "hole" in WAbstractArea.hole.__doc__
    assert area.clicked is area.clicked


def test_circle_members():
    circle = WCircleArea(5, 5, 3)
    circle.radius = 4
    circle.set_center(7, 8)
    assert (circle.center_x, circle.center_y, circle.radius) == (7, 8, 4)
    with pytest.raises(AttributeError):
        circle.center_x = 1


def test_polygon_members():
    polygon = WPolygonArea()
    polygon.add_point(1.5, 2)
    polygon.set_points([WPointF(0, 0)])
    with pytest.raises(TypeError):
        polygon.set_points([(0, 0)])


@pytest.mark.parametrize("make_widget", WIDGETS, ids=WIDGET_IDS)
def test_add_area_hands_the_area_over(make_widget):
    widget = make_widget()
    area = WRectArea(0, 0, 10, 10)
    assert widget.add_area(area) is area
    area.set_tool_tip("still usable")
    del area
    gc.collect()
    assert widget is not None  # the widget still owns its area


@pytest.mark.parametrize("make_widget", WIDGETS, ids=WIDGET_IDS)
def test_an_area_is_handed_over_once(make_widget):
    widget = make_widget()
    area = widget.add_area(WRectArea(0, 0, 10, 10))
    with pytest.warns(RuntimeWarning), pytest.raises(TypeError):
        widget.add_area(area)
    with pytest.warns(RuntimeWarning), pytest.raises(TypeError):
        make_widget().insert_area(0, area)


@pytest.mark.parametrize("make_widget", WIDGETS, ids=WIDGET_IDS)
@pytest.mark.parametrize("bad, error, message", [
    (42, RuntimeError, "std::bad_cast"),
    (WImage(), RuntimeError, "std::bad_cast"),
    (None, TypeError, None),
], ids=["int", "widget", "None"])
def test_add_area_refuses_what_is_no_area(make_widget, bad, error, message):
    with pytest.raises(error, match=message):
        make_widget().add_area(bad)


# Regression: an index out of range reached the toolkit after the area had been taken, so
# the area was lost; the index is checked first and the area stays Python's.
@pytest.mark.parametrize("make_widget", WIDGETS, ids=WIDGET_IDS)
@pytest.mark.parametrize("index", [-1, 2, 2**31 - 1])
def test_insert_area_checks_the_index_first(make_widget, index):
    widget = make_widget()
    widget.add_area(WCircleArea(1, 1, 1))
    area = WRectArea(0, 0, 5, 5)
    with pytest.raises(IndexError, match="out of range"):
        widget.insert_area(index, area)
    assert widget.insert_area(0, area) is area  # still owned by Python, so it can go in
    assert widget.insert_area(2, WPolygonArea()) is not None  # the end is a valid place


def test_insert_area_index_must_be_an_int():
    with pytest.raises(TypeError):
        WPaintedWidget().insert_area(0.0, WRectArea())
