"""The colour, geometry and style values of painting: construction, properties, repr,
conversions, and the members that refer into their owner."""

import gc
import locale
import sys

import pytest
from korvel import (
    AlignmentFlag, BorderStyle, BorderWidth, BrushStyle, FontFamily, FontSize, FontStyle,
    FontVariant, FontWeight, GradientStyle, LengthUnit, PenCapStyle, PenJoinStyle, PenStyle,
    WBorder, WBrush, WColor, WFont, WGradient, WLength, WLineF, WPainterPath, WPen, WPoint,
    WPointF, WRectF, WShadow, WTransform,
)

# --- WColor ------------------------------------------------------------------------------


@pytest.mark.parametrize(
    "args, components, default",
    [
        ((), (0, 0, 0, 255), True),
        ((255, 0, 0), (255, 0, 0, 255), False),
        ((10, 20, 30, 40), (10, 20, 30, 40), False),
        ((300, -1, 0), (300, -1, 0, 255), False),
        (("red",), (255, 0, 0, 255), False),
        (("#0080ff",), (0, 128, 255, 255), False),
        (("no such colour",), (0, 0, 0, 255), False),
    ],
    ids=["default", "rgb", "rgba", "unchecked-range", "named", "hex", "unknown-name"],
)
def test_color_construction(args, components, default):
    c = WColor(*args)
    assert (c.red, c.green, c.blue, c.alpha) == components
    assert c.is_default is default


@pytest.mark.parametrize(
    "args", [(1.0, 2, 3), (2**31, 0, 0), (b"red",), (None,), ((1, 2, 3),)],
    ids=["float", "out-of-32-bits", "bytes", "none", "tuple"])
def test_color_refuses_other_arguments(args):
    with pytest.raises(TypeError):
        WColor(*args)


def test_color_setters_change_in_place_and_compare_by_identity():
    c = WColor()
    c.set_rgb(1, 2, 3)
    assert (c.red, c.green, c.blue, c.alpha, c.is_default) == (1, 2, 3, 255, False)
    c.set_name("blue")
    assert (c.red, c.green, c.blue) == (0, 0, 255)
    assert WColor("red") != WColor("red")
    with pytest.raises(TypeError):
        WPen().set_color("red")


# --- geometry ----------------------------------------------------------------------------


@pytest.mark.parametrize(
    "value, text",
    [
        (WPointF(1.5, 2), "WPointF(x=1.500000, y=2.000000)"),
        (WPointF(-0.25, 1e20), "WPointF(x=-0.250000, y=100000000000000000000.000000)"),
        (WPointF(0.1234567, 0), "WPointF(x=0.123457, y=0.000000)"),
        (WPointF(float("nan"), float("-inf")), "WPointF(x=nan, y=-inf)"),
        (WPointF(), "WPointF(x=0.000000, y=0.000000)"),
        (WRectF(1, 2, 3, 4), "WRectF(x=1.000000, y=2.000000, w=3.000000, h=4.000000)"),
        (WPoint(3, -4), "WPoint(x=3, y=-4)"),
    ],
    ids=["point", "negative-and-huge", "rounded", "not-finite", "default", "rect", "int-point"],
)
def test_repr(value, text):
    assert repr(value) == text


def test_repr_ignores_the_locale():
    for name in ("de_DE.UTF-8", "fr_FR.UTF-8"):
        try:
            old = locale.setlocale(locale.LC_NUMERIC, name)
            break
        except locale.Error:
            continue
    else:
        pytest.skip("no locale to switch to")
    try:
        assert repr(WPointF(1.5, 2)) == "WPointF(x=1.500000, y=2.000000)"
    finally:
        locale.setlocale(locale.LC_NUMERIC, old)


def test_rect_properties():
    r = WRectF(1, 2, 3, 4)
    r.width = 5
    assert (r.x, r.y, r.width, r.height, r.left, r.top) == (1.0, 2.0, 5.0, 4.0, 1.0, 2.0)
    assert WRectF().is_null and WRectF().is_empty
    assert not r.is_null and not r.is_empty


def test_line_is_read_only_and_gives_copies():
    line = WLineF(0, 0, 3, 4)
    p2 = line.p2
    assert (p2.x, p2.y) == (3.0, 4.0)
    p2.x = 9
    assert line.x2 == 3.0
    with pytest.raises(AttributeError):
        WLineF().x1 = 5


def test_transform():
    t = WTransform()
    assert t.is_identity
    assert t.map_point(2, 3) == (2.0, 3.0)
    assert (t.m11, t.m12, t.m21, t.m22, t.dx, t.dy) == (1, 0, 0, 1, 0, 0)
    assert t.determinant == 1.0
    assert t.adjoint().is_identity
    t.reset()
    assert t.is_identity


def test_path():
    path = WPainterPath(WPointF(1, 1))
    assert path.is_empty
    assert (path.current_position.x, path.current_position.y) == (1.0, 1.0)
    path.add_rect(0, 0, 10, 10)
    assert not path.is_empty
    path.line_to(x=5, y=6)
    assert (path.current_position.x, path.current_position.y) == (5.0, 6.0)
    path.cubic_to(c1x=0, c1y=0, c2x=1, c2y=1, end_x=7, end_y=8)
    path.arc_to(cx=0, cy=0, radius=10, start_angle=0, sweep_length=90)
    assert path.current_position.y == pytest.approx(-10)
    with pytest.raises(TypeError):
        path.add_rect(WRectF(0, 0, 1, 1))


@pytest.mark.parametrize("value", [WPointF(1, 2), WRectF(1, 2, 3, 4), WLineF(1, 2, 3, 4)],
                         ids=["point", "rect", "line"])
def test_values_compare_by_identity(value):
    assert value == value
    assert value != type(value)()


# --- enumerations ------------------------------------------------------------------------


@pytest.mark.parametrize(
    "enum, names",
    [
        (FontFamily, ["Default", "Serif", "SansSerif", "Cursive", "Fantasy", "Monospace"]),
        (FontStyle, ["NormalStyle", "Italic", "Oblique"]),
        (FontVariant, ["Normal", "SmallCaps"]),
        (FontWeight, ["Normal", "Bold", "Bolder", "Lighter", "Value"]),
        (FontSize, ["XXSmall", "XSmall", "Small", "Medium", "Large", "XLarge", "XXLarge",
                    "Smaller", "Larger", "FixedSize"]),
        (GradientStyle, ["Linear", "Radial"]),
        (BorderStyle, ["None_", "Hidden", "Dotted", "Dashed", "Solid", "Double", "Groove",
                       "Ridge", "Inset", "Outset"]),
        (BorderWidth, ["Thin", "Medium", "Thick", "Explicit"]),
        (PenStyle, ["NoPen", "SolidLine", "DashLine", "DotLine", "DashDotLine",
                    "DashDotDotLine"]),
        (PenCapStyle, ["FlatCap", "SquareCap", "RoundCap"]),
        (PenJoinStyle, ["MiterJoin", "BevelJoin", "RoundJoin"]),
        (BrushStyle, ["NoBrush", "SolidPattern", "Gradient"]),
    ],
    ids=lambda e: getattr(e, "__name__", "names"),
)
def test_enumerations_are_plain_and_in_order(enum, names):
    assert [m.name for m in enum] == names
    assert [m.value for m in enum] == list(range(len(names)))
    assert list(enum)[1] != 1


def test_plain_enumerations_do_not_combine_but_alignment_does():
    assert FontWeight.Bold.value == 1 and FontWeight.Bold != 1
    with pytest.raises(TypeError):
        PenStyle.DashLine | PenStyle.DotLine
    assert AlignmentFlag.Center | AlignmentFlag.Middle == 516
    assert AlignmentFlag.Left | AlignmentFlag.Top == 129
    assert [m.name for m in AlignmentFlag] == [
        "Left", "Right", "Center", "Justify", "Baseline", "Top", "Middle", "Bottom"]


def test_int_point():
    p = WPoint(1, 2)
    p.x = 5
    assert repr(p) == "WPoint(x=5, y=2)"
    for bad in (lambda: setattr(p, "x", 1.5), lambda: WPoint(1),
                lambda: setattr(p, "x", 2**31)):
        with pytest.raises(TypeError):
            bad()


# --- style values ------------------------------------------------------------------------


def test_font():
    f = WFont()
    f.set_weight(FontWeight.Value)
    f.set_weight(weight=FontWeight.Value, value=900)
    f.set_family(FontFamily.Monospace)
    f.set_family(FontFamily.Serif, "'Courier New'")
    f.set_style(FontStyle.Italic)
    f.set_variant(FontVariant.SmallCaps)
    assert f.size_length().to_pixels() == 16.0
    assert f.size_length(medium_size=20.0).to_pixels() == 20.0
    assert f.size_length() is not f.size_length()
    f.set_size(WLength("1.2em"))
    assert f.size_length().unit == LengthUnit.FontEm
    for bad in ((12,), ("12px",), (None,)):
        with pytest.raises(TypeError):
            f.set_size(*bad)
    with pytest.raises(TypeError):
        f.set_weight(FontWeight.Value, 2**31)
    with pytest.raises(TypeError):
        f.set_family(FontFamily.Serif, b"x")


def test_gradient_stops_cycle():
    g = WGradient()
    assert g.is_empty and g.style == GradientStyle.Linear
    g.set_radial_gradient(cx=1, cy=2, r=3, fx=4, fy=5)
    g.add_color_stop(0.0, WColor(1, 2, 3))
    assert not g.is_empty
    g.clear_color_stops()
    assert g.is_empty and g.style == GradientStyle.Radial


def test_shadow():
    assert WShadow().none
    s = WShadow(1, 2, WColor(3, 4, 5), 6)
    assert (s.offset_x, s.offset_y, s.blur, s.none) == (1.0, 2.0, 6.0, False)
    col = s.color
    s.set_color(WColor(9, 9, 9))
    assert col.red == 9, "the colour refers into the shadow"
    s.set_offsets(0, 0)
    s.set_blur(0)
    assert s.none


def test_border():
    c, d = WColor(1, 2, 3), WColor(4, 5, 6)
    explicit = WBorder(BorderStyle.Solid, WLength(2, LengthUnit.Pixel), c)
    assert explicit.explicit_width.to_css_text() == "2px"
    preset = WBorder(BorderStyle.Solid, BorderWidth.Thin, c)
    assert preset.explicit_width.is_auto
    col = preset.color
    preset.set_color(d)
    assert col.red == 1, "a border's colour is a copy"
    assert preset.color.red == 4
    preset.set_style(BorderStyle.Dashed)
    assert preset.style == BorderStyle.Dashed
    with pytest.raises(TypeError):
        WBorder(BorderStyle.Solid)


def test_pen_references_follow_and_change_the_pen():
    p = WPen()
    assert (p.style, p.cap_style, p.join_style) == (
        PenStyle.SolidLine, PenCapStyle.SquareCap, PenJoinStyle.BevelJoin)
    col = p.color
    p.set_color(WColor(255, 0, 0))
    assert col.red == 255
    p.color.set_rgb(0, 0, 255)
    assert (p.color.red, p.color.blue) == (0, 255)
    assert p.color is p.color
    width = p.width
    p.set_width(WLength(3))
    assert width.value == 3.0
    with pytest.raises(AttributeError):
        p.cap_style = PenCapStyle.RoundCap
    p.set_cap_style(style=PenCapStyle.RoundCap)
    p.set_join_style(style=PenJoinStyle.RoundJoin)
    assert (p.cap_style, p.join_style) == (PenCapStyle.RoundCap, PenJoinStyle.RoundJoin)
    p.set_gradient(WGradient())
    assert WPen(PenStyle.DotLine).style == PenStyle.DotLine
    assert WPen(WColor(1, 2, 3)).color.green == 2
    with pytest.raises(TypeError):
        p.set_width(3)


def test_a_reference_keeps_its_owner_alive():
    p = WPen(WColor(7, 0, 0))
    before = sys.getrefcount(p)
    col = p.color
    assert sys.getrefcount(p) == before + 1
    del p
    gc.collect()
    assert col.red == 7
    col.set_rgb(1, 1, 1)


def test_brush():
    assert WBrush().style == BrushStyle.NoBrush
    assert WBrush(WColor(1, 2, 3)).style == BrushStyle.SolidPattern
    g = WGradient()
    assert WBrush(g).style == BrushStyle.Gradient
    b = WBrush(BrushStyle.SolidPattern)
    col = b.color
    b.set_color(WColor(5, 6, 7))
    assert col.red == 5
    b.set_gradient(g)
    assert b.style == BrushStyle.Gradient
    b.set_style(BrushStyle.NoBrush)
    assert b.style == BrushStyle.NoBrush
    for bad in ("red", None, 1.5):
        with pytest.raises(TypeError):
            WBrush(bad)
