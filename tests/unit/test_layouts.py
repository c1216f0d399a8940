"""register_layouts and register_border_and_fit_layouts: the layout classes, their hand-overs,
and what a container with a layout renders."""
import enum
import re

import pytest

from korvel import (LayoutDirection, LayoutPosition, WBorderLayout, WBoxLayout,
                    WContainerWidget, WFitLayout, WGridLayout, WHBoxLayout, WLayout,
                    WPushButton, WText, WVBoxLayout)

import _korvel_fixture  # noqa: E402  (built beside _korvel for the tests)


def deleted(widget):
    """Whether the widget's handle is one of a deleted widget (unusable: TypeError)."""
    with pytest.raises(TypeError, match="was deleted"):
        widget.text
    return True


def style_of(html, element_id):
    return re.search(r'id="%s" data-wt style="([^"]*)"' % element_id, html)[1]


# --- classes and enumerations -----------------------------------------------------------

@pytest.mark.parametrize("cls, base", [
    (WBoxLayout, WLayout), (WHBoxLayout, WBoxLayout), (WVBoxLayout, WBoxLayout),
    (WGridLayout, WLayout), (WBorderLayout, WLayout), (WFitLayout, WLayout),
])
def test_layouts_derive_from_their_bases(cls, base):
    assert issubclass(cls, base)


def test_wlayout_has_no_constructor_and_no_python_base():
    with pytest.raises(TypeError):
        WLayout()
    assert WLayout.__bases__ == (object,)
    assert not hasattr(WLayout, "remove_widget")


@pytest.mark.parametrize("enumeration, members", [
    (LayoutDirection, [("LeftToRight", 0), ("RightToLeft", 1), ("TopToBottom", 2),
                       ("BottomToTop", 3)]),
    (LayoutPosition, [("North", 0), ("East", 1), ("South", 2), ("West", 3), ("Center", 4)]),
])
def test_enumerations(enumeration, members):
    assert issubclass(enumeration, enum.Enum) and not issubclass(enumeration, enum.IntEnum)
    assert [(m.name, m.value) for m in enumeration] == members


@pytest.mark.parametrize("direction, flex", [
    (LayoutDirection.RightToLeft, "row-reverse"), (1, "row-reverse"),
    (LayoutDirection.BottomToTop, "column-reverse"), (2, "column"),
])
def test_box_direction_takes_a_member_or_its_value(direction, flex):
    c = WContainerWidget()
    c.set_layout(WBoxLayout(direction))
    assert f"flex-direction:{flex}" in _korvel_fixture.render_html(c)


@pytest.mark.parametrize("direction", [5, -1, None, "LeftToRight", 1.0, LayoutPosition.East])
def test_box_direction_refuses_what_is_no_member(direction):
    with pytest.raises(TypeError):
        WBoxLayout(direction)


# --- hand-over ------------------------------------------------------------------------------

@pytest.mark.parametrize("make, add", [
    (WVBoxLayout, lambda l, w: l.add_widget(w)),
    (WHBoxLayout, lambda l, w: l.add_widget(w, 3)),
    (WGridLayout, lambda l, w: l.add_widget(w, 0, 0)),
    (WBorderLayout, lambda l, w: l.add_widget(w, LayoutPosition.West)),
    (WFitLayout, lambda l, w: l.add_widget(w)),
], ids=["vbox", "hbox-stretch", "grid", "border", "fit"])
def test_add_widget_returns_the_same_object_and_refuses_it_twice(make, add):
    layout, button = make(), WPushButton("x")
    assert add(layout, button) is button
    with pytest.warns(RuntimeWarning), pytest.raises(TypeError):
        add(make(), button)
    button.text = "still usable"
    assert button.text == "still usable"


@pytest.mark.parametrize("add", [
    lambda w: WVBoxLayout().add_widget(w),
    lambda w: WGridLayout().add_widget(w, 0, 0),
    lambda w: WBorderLayout().add_widget(w, 0),
    lambda w: WFitLayout().add_widget(w),
], ids=["box", "grid", "border", "fit"])
@pytest.mark.parametrize("argument, error", [
    ("text", RuntimeError), (5, RuntimeError), (WVBoxLayout(), RuntimeError), (None, TypeError),
], ids=["str", "int", "layout", "none"])
def test_add_widget_refuses_what_is_no_widget(add, argument, error):
    with pytest.raises(error):
        add(argument)


def test_add_widgets_takes_a_list_and_stops_at_the_first_failure():
    layout, first = WVBoxLayout(), WText("a")
    with pytest.raises(RuntimeError, match="std::bad_cast"):
        layout.add_widgets([first, "b", WText("c")])
    c = WContainerWidget()
    c.set_layout(layout)
    assert c.count == 1 and c.widget(0) is first
    a, b = WText("a"), WText("b")
    assert layout.add_widgets([a, b]) == [a, b]
    with pytest.raises(TypeError):
        layout.add_widgets((WText("t"),))


@pytest.mark.parametrize("add, error, match", [
    (lambda: WGridLayout().add_widget(WText("x"), -1, 0), IndexError, "row -1"),
    (lambda: WGridLayout().add_widget(WText("x"), 0, 1000), IndexError, "column 1000"),
    (lambda: WGridLayout().add_widget(WText("x"), 0, 0, 0), ValueError, "span"),
    (lambda: WGridLayout().add_widget(WText("x"), 999, 0, 2), ValueError, "span"),
    (lambda: WGridLayout().add_widget(WText("x"), 2 ** 31, 0), TypeError, None),
    (lambda: WGridLayout().set_row_stretch(-1, 1), IndexError, "row"),
    (lambda: WGridLayout().set_column_stretch(0, -1), ValueError, "stretch"),
    (lambda: WVBoxLayout().add_widget(WText("x"), -1), ValueError, "stretch"),
    (lambda: WVBoxLayout().add_widget(WText("x"), 1.0), TypeError, None),
    (lambda: WVBoxLayout().add_stretch(-1), ValueError, "stretch"),
    (lambda: WVBoxLayout().add_spacing(-1), ValueError, "spacing"),
    (lambda: WVBoxLayout().add_spacing(float("nan")), ValueError, "spacing"),
    (lambda: WBorderLayout().add_widget(WText("x"), 5), TypeError, None),
], ids=["negative-row", "column-past-grid", "zero-span", "span-past-grid", "int32",
        "negative-row-stretch", "negative-column-stretch", "negative-box-stretch",
        "float-stretch", "negative-add-stretch", "negative-spacing", "nan-spacing",
        "no-such-position"])
def test_bad_arguments_raise(add, error, match):
    with pytest.raises(error, match=match):
        add()


@pytest.mark.parametrize("fill, add", [
    (lambda l: l.add_widget(WText("a"), 1, 1, 2, 2), lambda l, w: l.add_widget(w, 2, 2)),
    (lambda l: l.add_widget(WText("a"), 1, 1), lambda l, w: l.add_widget(w, 0, 0, 2, 2)),
], ids=["inside-a-span", "span-over-a-cell"])
def test_a_taken_grid_cell_refuses_before_the_hand_over(fill, add):
    grid, text = WGridLayout(), WText("x")
    fill(grid)
    with pytest.raises(RuntimeError, match="is taken"):
        add(grid, text)
    assert WVBoxLayout().add_widget(text) is text  # still owned by Python


@pytest.mark.parametrize("layout, add", [
    (WBorderLayout, lambda l, w: l.add_widget(w, LayoutPosition.North)),
    (WFitLayout, lambda l, w: l.add_widget(w)),
], ids=["border", "fit"])
def test_a_taken_region_or_fit_refuses_before_the_hand_over(layout, add):
    l, text = layout(), WText("x")
    add(l, WText("first"))
    with pytest.raises(RuntimeError, match="taken|already"):
        add(l, text)
    text.text = "still owned"
    assert WVBoxLayout().add_widget(text) is text


def test_a_container_cannot_go_into_its_own_layout():
    outer, inner, layout = WContainerWidget(), WContainerWidget(), WHBoxLayout()
    outer.add_widget(inner)
    inner.set_layout(layout)
    with pytest.raises(RuntimeError, match="inside it"):
        layout.add_widget(outer)
    outer.add_widget(WText("outer is still Python's"))
    assert outer.count == 2


def test_grid_counts_grow_with_the_furthest_item():
    grid = WGridLayout()
    assert (grid.row_count, grid.column_count) == (0, 0)
    text = WText("a")
    assert grid.add_widget(text, 2, 3, column_span=2) is text
    assert (grid.row_count, grid.column_count) == (3, 5)
    grid.set_row_stretch(5, 1)
    assert grid.row_count == 6


@pytest.mark.parametrize("position", [LayoutPosition.Center, 4])
def test_border_position_takes_a_member_or_its_value(position):
    layout, c = WBorderLayout(), WContainerWidget()
    t = WText("c")
    t.id = "t"
    layout.add_widget(t, position)
    c.set_layout(layout)
    assert "grid-column:1 / 2" in style_of(_korvel_fixture.render_html(c), "t")


# --- the container --------------------------------------------------------------------------

def test_set_layout_keeps_the_layout_handle_working():
    c, layout = WContainerWidget(), WVBoxLayout()
    c.set_layout(layout)
    y = layout.add_widget(WText("y"))
    y.id = "y"
    assert c.count == 1 and c.widget(0) is y
    assert 'id="y"' in _korvel_fixture.render_html(c)
    assert c.remove_widget(y) is y and c.count == 0
    layout.add_widget(y)  # handed back to Python, so it can go in again
    assert c.count == 1


def test_a_layout_dropped_unset_deletes_its_widgets():
    layout = WVBoxLayout()
    text = layout.add_widget(WText("x"))
    del layout
    assert deleted(text)


def test_replacing_or_clearing_a_layout_deletes_its_widgets():
    c, layout = WContainerWidget(), WHBoxLayout()
    old = layout.add_widget(WText("old"))
    c.set_layout(layout)
    fit = WFitLayout()
    new = fit.add_widget(WText("new"))
    c.set_layout(fit)
    assert deleted(old)
    assert new.text == "new"
    c.clear()
    assert deleted(new)
    assert c.count == 0


def test_stretch_and_spacing_render_as_empty_room():
    c, layout = WContainerWidget(), WHBoxLayout()
    c.id = "c"
    a = layout.add_widget(WText("a"), 2)
    a.id = "a"
    layout.add_spacing(12.5)
    layout.add_stretch(1)
    c.set_layout(layout)
    html = _korvel_fixture.render_html(c)
    assert "display:flex" in style_of(html, "c")
    assert "flex:2 1 auto" in style_of(html, "a")
    assert "flex:0 0 12.5px" in html and "flex:1 1 auto" in html
    assert c.count == 1
