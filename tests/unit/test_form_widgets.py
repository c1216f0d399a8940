"""register_form_widgets, first half: Orientation, WLabel, WBreak, WTextArea, the spin boxes
and WSlider."""

import enum
import gc
import warnings

import pytest

import _korvel_fixture
import korvel
from korvel import (DoubleSignal, IntSignal, JIntSignal, Orientation, WBreak, WCheckBox,
                    WContainerWidget, WDoubleSpinBox, WFormWidget, WImage, WInteractWidget,
                    WLabel, WLineEdit, WSlider, WSpinBox, WText, WTextArea, WWidget)

render = _korvel_fixture.render_html


# --- Orientation -----------------------------------------------------------------------

def test_orientation_is_an_int_enum():
    assert issubclass(Orientation, enum.IntEnum)
    assert [(o.name, o.value) for o in Orientation] == [("Horizontal", 1), ("Vertical", 2)]
    assert Orientation.Horizontal == 1


# --- classes, bases, constructors --------------------------------------------------------

@pytest.mark.parametrize("cls, base", [
    (WLabel, WInteractWidget), (WBreak, WWidget), (WTextArea, WFormWidget),
    (WSpinBox, WLineEdit), (WDoubleSpinBox, WLineEdit), (WSlider, WFormWidget),
], ids=lambda c: c.__name__)
def test_python_bases(cls, base):
    assert issubclass(cls, base)
    assert isinstance(cls(), base)


@pytest.mark.parametrize("make", [
    lambda: WLabel(3), lambda: WLabel(None), lambda: WBreak("x"), lambda: WTextArea(b"x"),
    lambda: WSpinBox(1), lambda: WDoubleSpinBox(1.0), lambda: WSlider(3),
    lambda: WSlider("Vertical"), lambda: WSlider(None),
], ids=["label-int", "label-none", "break-text", "text-area-bytes", "spin-box-arg",
        "double-spin-box-arg", "slider-3", "slider-str", "slider-none"])
def test_constructors_refuse_other_arguments(make):
    with pytest.raises(TypeError):
        make()


@pytest.mark.parametrize("orientation", [Orientation.Vertical, 2], ids=["member", "int"])
def test_vertical_slider_from_member_or_int(orientation):
    slider = WSlider(orientation)
    assert "writing-mode:vertical-lr" in render(slider)
    assert "writing-mode" not in render(WSlider())


def test_constructor_text_is_shown():
    assert WLabel("Name").text == "Name"
    assert WTextArea("a\nb").text == "a\nb"
    assert WLabel().text == "" and WTextArea().text == ""


def test_subclass_construction_gives_the_same_result():
    class Slider(WSlider):
        pass

    assert "writing-mode:vertical-lr" in render(Slider(Orientation.Vertical))


# --- properties: values and refusals -----------------------------------------------------

# (class, property, values accepted with what reads back, values refused)
PROPERTIES = [
    (WLabel, "text", [("<b>x</b>", "<b>x</b>"), ("", "")], [1, None, b"x"]),
    (WLabel, "word_wrap", [(True, True), (False, False)], [1, None, "yes"]),
    (WTextArea, "text", [("line 1\nline 2 \U0001F600", "line 1\nline 2 \U0001F600")], [1, None]),
    (WTextArea, "rows", [(3, 3), (0, 0)], [2.5, None, 2**31]),
    (WTextArea, "columns", [(40, 40)], [2.5, "40"]),
    (WTextArea, "placeholder", [("say hi", "say hi")], [1, None]),
    (WSpinBox, "value", [(5, 5), (-3, 0), (200, 99)], [2**31, 2.5, None, "5"]),
    (WSpinBox, "minimum", [(-10, -10)], [2.5, -2**31 - 1]),
    (WSpinBox, "maximum", [(1000, 1000)], [2.5, None]),
    (WSpinBox, "single_step", [(5, 5)], [0.5, None]),
    (WSpinBox, "wrap_around", [(True, True)], [1, None]),
    (WDoubleSpinBox, "value", [(2, 2.0), (2.5, 2.5), (-1.0, 0.0), (1e9, 99.99)], [None, "1"]),
    (WDoubleSpinBox, "minimum", [(-0.5, -0.5)], [None]),
    (WDoubleSpinBox, "maximum", [(5, 5.0)], [None]),
    (WDoubleSpinBox, "single_step", [(0.25, 0.25)], [None]),
    (WDoubleSpinBox, "decimals", [(3, 3), (-1, 0), (99, 17)], [2.5, None]),
    (WSlider, "value", [(40, 40), (-1, 0), (500, 99)], [2**31, 2.5, None]),
    (WSlider, "minimum", [(10, 10)], [2.5]),
    (WSlider, "maximum", [(10, 10)], [2.5]),
    (WSlider, "step", [(5, 5), (0, 1)], [2.5]),
    (WSlider, "tick_interval", [(10, 10), (-5, 0)], [2.5, None]),
]


@pytest.mark.parametrize("cls, name, accepted, refused", PROPERTIES,
                         ids=[f"{c.__name__}.{n}" for c, n, _, _ in PROPERTIES])
def test_property_values(cls, name, accepted, refused):
    for value, expected in accepted:
        widget = cls()
        setattr(widget, name, value)
        got = getattr(widget, name)
        assert got == expected and type(got) is type(expected), (value, got)
    widget = cls()
    before = getattr(widget, name)
    for value in refused:
        with pytest.raises(TypeError):
            setattr(widget, name, value)
        assert getattr(widget, name) == before, value


@pytest.mark.parametrize("cls, name, value", [
    (WTextArea, "selection_start", -1), (WTextArea, "has_selected_text", False),
    (WTextArea, "cursor_position", -1),
], ids=["selection_start", "has_selected_text", "cursor_position"])
def test_text_area_selection_outside_a_page_is_unknown_and_read_only(cls, name, value):
    area = cls("some text")
    got = getattr(area, name)
    assert got == value and type(got) is type(value)
    with pytest.raises(AttributeError):
        setattr(area, name, value)


@pytest.mark.parametrize("cls, defaults", [
    (WSpinBox, {"value": 0, "minimum": 0, "maximum": 99, "single_step": 1, "wrap_around": False,
                "text": "0"}),
    (WDoubleSpinBox, {"value": 0.0, "minimum": 0.0, "maximum": 99.99, "single_step": 1.0,
                      "decimals": 2, "text": "0.00"}),
    (WSlider, {"value": 0, "minimum": 0, "maximum": 99, "step": 1, "tick_interval": 0}),
    (WTextArea, {"rows": 5, "columns": 20, "text": "", "placeholder": ""}),
    (WLabel, {"text": "", "word_wrap": False}),
], ids=lambda c: getattr(c, "__name__", ""))
def test_defaults(cls, defaults):
    widget = cls()
    assert {name: getattr(widget, name) for name in defaults} == defaults


# (widget, set_range arguments, minimum, maximum, value afterwards; value was 50)
RANGES = [
    (WSpinBox, (10, 20), 10, 20, 20),
    (WSpinBox, (60, 70), 60, 70, 60),
    (WSpinBox, (8, 3), 8, 8, 8),         # upside down: one value
    (WDoubleSpinBox, (0.5, 1.5), 0.5, 1.5, 1.5),
    (WDoubleSpinBox, (1, 100), 1.0, 100.0, 50.0),
    (WSlider, (-100, -10), -100, -10, -10),
    (WSlider, (0, 1000), 0, 1000, 50),
]


@pytest.mark.parametrize("cls, bounds, minimum, maximum, value", RANGES,
                         ids=[f"{c.__name__}-{b}" for c, b, *_ in RANGES])
def test_set_range_clamps_the_value(cls, bounds, minimum, maximum, value):
    widget = cls()
    widget.value = 50
    widget.set_range(*bounds)
    assert (widget.minimum, widget.maximum, widget.value) == (minimum, maximum, value)
    with pytest.raises(TypeError):
        widget.set_range(None, 1)


def test_int_set_range_refuses_floats():
    for widget in (WSpinBox(), WSlider()):
        with pytest.raises(TypeError):
            widget.set_range(0.5, 10)
    spin = WDoubleSpinBox()
    spin.set_range(0, 10)  # ints pass as floats
    assert spin.maximum == 10.0


def test_spin_box_text_follows_the_value_and_validates_the_range():
    spin = WDoubleSpinBox()
    spin.decimals = 1
    spin.value = 2.25
    assert spin.text == "2.2"  # the text rounds half to even, the value stays
    assert spin.value == 2.25
    spin.text = "7.5"
    assert spin.value == 7.5
    spin.text = "500"  # out of range: the text is kept, the value is not taken
    assert spin.value == 7.5
    assert spin.validator.validate(spin.text).state == korvel.ValidationState.Invalid
    spin.text = "8"
    assert spin.validator.validate(spin.text).state == korvel.ValidationState.Valid
    assert isinstance(spin.validator, korvel.WDoubleValidator)
    assert isinstance(WSpinBox().validator, korvel.WIntValidator)


def test_slider_set_orientation():
    slider = WSlider()
    slider.set_orientation(Orientation.Vertical)
    assert "writing-mode:vertical-lr" in render(slider)
    slider.set_orientation(1)
    assert "writing-mode" not in render(slider)
    with pytest.raises(TypeError):
        slider.set_orientation(3)


def test_text_area_and_break_render():
    area = WTextArea("</textarea><script>x</script>")
    area.rows = 2
    assert render(area).endswith(
        'rows="2" cols="20">&lt;/textarea&gt;&lt;script&gt;x&lt;/script&gt;</textarea>')
    assert render(WBreak()).startswith("<br ")


# --- signals --------------------------------------------------------------------------

@pytest.mark.parametrize("cls, name, wrapper", [
    (WSpinBox, "value_changed", IntSignal), (WDoubleSpinBox, "value_changed", DoubleSignal),
    (WSlider, "value_changed", IntSignal), (WSlider, "slider_moved", JIntSignal),
], ids=["spin", "double-spin", "slider", "slider-moved"])
def test_signal_properties(cls, name, wrapper):
    widget = cls()
    first = getattr(widget, name)
    assert isinstance(first, wrapper)
    assert getattr(widget, name) is first
    first.connect(lambda value: None)
    assert korvel._live_connection_count() == 1
    getattr(widget, name).disconnect_all_slots()
    assert korvel._live_connection_count() == 0


def test_signal_wrapper_keeps_the_widget_alive():
    signal = WSpinBox().value_changed
    gc.collect()
    signal.connect(lambda: None)  # the spin box is still there
    signal.disconnect_all_slots()


# --- WLabel: buddy and image ------------------------------------------------------------

def test_set_buddy_is_no_hand_over():
    edit = WLineEdit()
    label = WLabel("Name")
    label.set_buddy(edit)
    assert f'for="{edit.id}"' in render(label)
    container = WContainerWidget()
    container.add_widget(edit)  # still owned by Python, so it can be handed over now
    assert container.count == 1
    with pytest.raises(TypeError):
        label.set_buddy(None)
    with pytest.raises(TypeError):
        label.set_buddy(WText("not a form widget"))


def test_buddy_of_a_check_box_is_its_input():
    box = WCheckBox("x")
    label = WLabel("Box")
    label.set_buddy(box)
    assert f'for="{box.id}_in"' in render(label)


def test_deleting_the_buddy_clears_the_link():
    # The buddy is an observing link: the label must never name a destroyed widget.
    label = WLabel("Name")
    edit = WTextArea()
    label.set_buddy(edit)
    del edit
    gc.collect()
    assert "for=" not in render(label)


def test_set_image_hands_the_image_over():
    label = WLabel("With image")
    image = WImage()
    assert label.set_image(image) is None
    image.alt_text = "logo"  # still a usable handle, now of the label's image
    assert render(label).find('alt="logo"') < render(label).find("With image")
    with pytest.warns(RuntimeWarning):
        with pytest.raises(TypeError):
            label.set_image(image)
    replacement = WImage()
    label.set_image(replacement)
    assert "logo" not in render(label)


@pytest.mark.parametrize("argument, error, match", [
    (WText("x"), RuntimeError, "std::bad_cast"),
    (WLabel("x"), RuntimeError, "std::bad_cast"),
    (None, TypeError, None),
], ids=["text", "label", "none"])
def test_set_image_refuses_what_is_no_image(argument, error, match):
    label = WLabel("x")
    with pytest.raises(error, match=match):
        label.set_image(argument)
    assert "<img" not in render(label)


def test_set_image_refuses_an_image_python_does_not_own():
    class Image(WImage):
        pass

    label = WLabel("x")
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", RuntimeWarning)
        with pytest.raises(TypeError):
            label.set_image(Image())
    assert "<img" not in render(label)


@pytest.mark.parametrize("end", ["label-deleted", "image-replaced"])
def test_image_handle_dies_with_the_image(end):
    # The label owns the image: once it is gone, its old handle must refuse use, not crash.
    label = WLabel("x")
    image = WImage()
    label.set_image(image)
    if end == "label-deleted":
        del label
        gc.collect()
    else:
        label.set_image(WImage())
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", RuntimeWarning)  # nanobind's note on the dead handle
        with pytest.raises(TypeError):
            image.alt_text = "gone"
