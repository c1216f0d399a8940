import locale

import pytest

from korvel import AnimationEffect, LengthUnit, TimingFunction, WAnimation, WLength


def test_auto_length():
    length = WLength()
    assert repr(length) == "WLength(auto)"
    assert length.is_auto
    assert length.to_pixels() == 0


@pytest.mark.parametrize(
    "args, unit, value, css",
    [
        ((3,), LengthUnit.Pixel, 3.0, "3px"),
        ((12.5,), LengthUnit.Pixel, 12.5, "12.5px"),
        ((2, 8), LengthUnit.Percentage, 2.0, "2%"),
        (("50%",), LengthUnit.Percentage, 50.0, "50%"),
        ((" 1.5em ",), LengthUnit.FontEm, 1.5, "1.5em"),
        (("12",), LengthUnit.Pixel, 12.0, "12px"),
        ((0.0001, LengthUnit.Pixel), LengthUnit.Pixel, 0.0001, "0.0001px"),
        ((1, LengthUnit.ViewportMax), LengthUnit.ViewportMax, 1.0, "1vmax"),
    ],
    ids=["int", "fraction", "int-unit", "parsed-percent", "parsed-spaces", "unitless", "tiny",
         "vmax"],
)
def test_lengths(args, unit, value, css):
    length = WLength(*args)
    assert (length.unit, length.value, length.to_css_text()) == (unit, value, css)
    assert not length.is_auto


def test_repr_uses_six_decimals():
    assert repr(WLength(3)) == "WLength(3.000000, 3px)"
    assert repr(WLength(12.5)) == "WLength(12.500000, 12.5px)"


def test_text_is_locale_independent():
    for name in ("de_DE.UTF-8", "fr_FR.UTF-8"):
        try:
            old = locale.setlocale(locale.LC_NUMERIC, name)
            break
        except locale.Error:
            continue
    else:
        pytest.skip("no locale to switch to")
    try:
        assert repr(WLength(12.5)) == "WLength(12.500000, 12.5px)"
        assert WLength("1.5em").value == 1.5
    finally:
        locale.setlocale(locale.LC_NUMERIC, old)


@pytest.mark.parametrize(
    "args, font_size, pixels",
    [
        ((1.5, LengthUnit.FontEm), 16.0, 24.0),
        ((2, LengthUnit.FontEm), 10.0, 20.0),
        ((1, LengthUnit.Inch), 16.0, 96.0),
        ((12, LengthUnit.Point), 16.0, 16.0),
        ((50, LengthUnit.Percentage), 16.0, 8.0),
    ],
    ids=["em-default-root", "em-given-root", "inch", "point", "percent"],
)
def test_to_pixels(args, font_size, pixels):
    assert WLength(*args).to_pixels(font_size) == pytest.approx(pixels)


@pytest.mark.parametrize(
    "args",
    [(None,), ("12 px x",), ("abc",), (1, 99), (1, None), (b"12px",)],
    ids=["none", "garbage-after", "garbage", "bad-unit-int", "none-unit", "bytes"],
)
def test_length_rejects(args):
    with pytest.raises((TypeError, RuntimeError)):
        WLength(*args)


def test_unparsable_css_text_is_runtime_error():
    with pytest.raises(RuntimeError, match="abc"):
        WLength("abc")


def test_animation_defaults_and_combined_effects():
    animation = WAnimation(AnimationEffect.SlideInFromLeft | AnimationEffect.Fade)
    assert animation.timing_function == TimingFunction.Linear
    assert animation.duration == 250
    assert not animation.empty
    assert WAnimation().empty


def test_animation_properties():
    animation = WAnimation(AnimationEffect.Pop, TimingFunction.EaseIn, 100)
    animation.duration = 400
    animation.timing_function = 4
    assert (animation.duration, animation.timing_function) == (400, TimingFunction.EaseInOut)
    assert WAnimation(AnimationEffect.Fade, duration_ms=0).empty


@pytest.mark.parametrize("args", [(1.0,), (None,), (1, 99), (2**31,)],
                         ids=["float", "none", "bad-timing", "overflow"])
def test_animation_rejects(args):
    with pytest.raises(TypeError):
        WAnimation(*args)


def test_enumeration_kinds():
    import enum

    assert issubclass(AnimationEffect, enum.IntEnum)
    assert not issubclass(LengthUnit, enum.IntEnum) and issubclass(LengthUnit, enum.Enum)
    assert not issubclass(TimingFunction, enum.IntEnum)
    assert [m.value for m in AnimationEffect] == [1, 2, 3, 4, 5, 256]
    assert [m.value for m in LengthUnit] == list(range(13))
