"""The editors: password edit, in-place edit, colour picker and rich-text edit."""

import gc
import html
import json
import re

import pytest

from korvel import (EventSignal, StringSignal, WColor, WColorPicker, WFormWidget,
                    WInPlaceEdit, WLineEdit, WPasswordEdit, WRegExpValidator, WTextArea,
                    WTextEdit, WWidget)

import _korvel_fixture  # noqa: E402  (built beside _korvel for the tests)


def config_of(edit):
    """The configuration object the page gives TinyMCE's init()."""
    match = re.search(r'data-wt-config="([^"]*)"', _korvel_fixture.render_html(edit))
    return json.loads(html.unescape(match.group(1)))


@pytest.mark.parametrize("cls, base", [
    (WPasswordEdit, WLineEdit), (WInPlaceEdit, WWidget), (WColorPicker, WFormWidget),
    (WTextEdit, WTextArea),
])
def test_classes_derive_from_their_bases(cls, base):
    assert issubclass(cls, base)


# --- password edit ------------------------------------------------------------

def test_password_edit_defaults():
    edit = WPasswordEdit()
    assert (edit.native_control, edit.min_length, edit.required, edit.pattern) == (
        False, 0, False, "")
    assert edit.invalid_blank_text == "This field cannot be empty"
    assert edit.invalid_no_match_text == "Invalid input"
    assert edit.invalid_too_short_text and edit.invalid_too_long_text
    assert 'type="password"' in _korvel_fixture.render_html(edit)


@pytest.mark.parametrize("prop, value", [
    ("native_control", True), ("min_length", 8), ("required", True), ("pattern", "[a-z]+"),
    ("invalid_too_long_text", "too long"), ("invalid_too_short_text", "too short"),
    ("invalid_no_match_text", "letters"), ("invalid_blank_text", "say something"),
])
def test_password_edit_properties_round_trip(prop, value):
    edit = WPasswordEdit()
    setattr(edit, prop, value)
    assert getattr(edit, prop) == value


@pytest.mark.parametrize("prop, value", [
    ("native_control", 1), ("required", None), ("min_length", 1.5), ("min_length", 2**31),
    ("pattern", None), ("invalid_blank_text", b"x"),
])
def test_password_edit_properties_refuse_other_types(prop, value):
    with pytest.raises(TypeError):
        setattr(WPasswordEdit(), prop, value)


def test_password_edit_bad_pattern_raises_and_keeps_the_old_one():
    edit = WPasswordEdit()
    edit.pattern = "[a-z]+"
    with pytest.raises(RuntimeError):
        edit.pattern = "[a-"
    assert edit.pattern == "[a-z]+"


def test_password_edit_keeps_its_rules_when_another_validator_is_set():
    # Reading the messages must not go through the replaced validator (which is no password
    # validator at all).
    edit = WPasswordEdit()
    edit.invalid_no_match_text = "mine"
    edit.invalid_blank_text = "blank"
    edit.set_validator(WRegExpValidator("[0-9]+"))
    assert (edit.invalid_no_match_text, edit.invalid_blank_text) == ("mine", "blank")


def test_password_edit_native_attributes():
    edit = WPasswordEdit()
    edit.native_control = True
    edit.min_length = 4
    edit.max_length = 12
    edit.required = True
    edit.pattern = "\\w+"
    out = _korvel_fixture.render_html(edit)
    for part in ('minlength="4"', 'maxlength="12"', 'required="required"', 'pattern="\\w+"'):
        assert part in out


# --- in-place edit ------------------------------------------------------------

def test_in_place_edit_constructors():
    assert WInPlaceEdit("x").text == "x"
    edit = WInPlaceEdit(False, "y")
    assert edit.text == "y"
    with pytest.raises(TypeError):
        WInPlaceEdit(1, "x")
    with pytest.raises(TypeError):
        WInPlaceEdit(None)


def test_in_place_edit_members():
    edit = WInPlaceEdit("Bob")
    edit.text = "Alice"
    edit.placeholder_text = "nobody"
    assert (edit.text, edit.placeholder_text) == ("Alice", "nobody")
    assert edit.line_edit.text == "Alice"
    assert edit.line_edit.placeholder == "nobody"
    edit.set_buttons_enabled()
    edit.set_buttons_enabled(False)
    with pytest.raises(TypeError):
        edit.set_buttons_enabled(0)
    assert isinstance(edit.value_changed, StringSignal)
    assert edit.value_changed is edit.value_changed


def test_in_place_edit_line_edit_is_the_same_object_and_keeps_its_owner_alive():
    edit = WInPlaceEdit("x")
    first = edit.line_edit
    assert first is edit.line_edit
    assert isinstance(first, WLineEdit)
    del edit
    gc.collect()
    first.max_length = 5  # the edit lives as long as a reference to its line edit
    assert first.max_length == 5


# --- colour picker ------------------------------------------------------------

def test_color_picker_colour_is_a_copy():
    picker = WColorPicker(WColor(1, 2, 3))
    copy = picker.color
    copy.set_rgb(9, 9, 9)
    assert (picker.color.red, picker.color.green, picker.color.blue) == (1, 2, 3)
    picker.color = copy
    assert picker.color.red == 9


def test_color_picker_renders_hex():
    assert 'value="#000000"' in _korvel_fixture.render_html(WColorPicker())
    out = _korvel_fixture.render_html(WColorPicker(WColor("orange")))
    assert 'type="color"' in out and 'value="#ffa500"' in out


def test_color_picker_refuses_a_string_and_exposes_color_input():
    with pytest.raises(TypeError):
        WColorPicker("red")
    picker = WColorPicker()
    with pytest.raises(TypeError):
        picker.color = "red"
    assert isinstance(picker.color_input, EventSignal)
    assert picker.color_input is picker.color_input


# --- rich-text edit -----------------------------------------------------------

def test_text_edit_members():
    edit = WTextEdit("<p>x</p>")
    assert edit.text == "<p>x</p>"
    assert edit.version == 6
    edit.style_sheet = "a.css"
    assert edit.style_sheet == "a.css"
    assert config_of(edit)["content_css"] == "a.css"
    edit.set_extra_plugins("table,safari")
    assert config_of(edit)["plugins"] == "link lists table"
    edit.set_tool_bar(1, "bold,italic,|,styleselect")
    assert config_of(edit)["toolbar2"] == "bold italic | styles"


@pytest.mark.parametrize("row", [-1, 100])
def test_text_edit_tool_bar_row_is_range_checked(row):
    with pytest.raises(IndexError):
        WTextEdit().set_tool_bar(row, "bold")


class Texty:
    def __str__(self):
        return "from str"


@pytest.mark.parametrize("value, expected", [
    (False, False), (True, True), (300, 300), (2**40, 2**40), (1.5, 1.5), ("text", "text"),
    ("</script><b>", "</script><b>"), ([1, 2], [1, 2]), ((1, "a"), [1, "a"]),
    ({"a": [True, None]}, {"a": [True, None]}), (Texty(), "from str"),
], ids=["false", "true", "int", "int64", "float", "str", "hostile-str", "list", "tuple",
        "dict", "other-object"])
def test_text_edit_configuration_setting_reaches_the_page_as_json(value, expected):
    edit = WTextEdit()
    edit.set_configuration_setting("s", value)
    assert config_of(edit)["s"] == expected


def test_text_edit_configuration_setting_none_removes_it():
    edit = WTextEdit()
    edit.set_configuration_setting("menubar", True)
    edit.set_configuration_setting("menubar", None)
    assert config_of(edit)["menubar"] is False  # back to the toolkit's default


@pytest.mark.parametrize("value, error", [
    (2**70, RuntimeError), ("\ud800", RuntimeError), ([object()], RuntimeError),
])
def test_text_edit_configuration_setting_errors(value, error):
    with pytest.raises(error):
        WTextEdit().set_configuration_setting("n", value)


def test_text_edit_configuration_setting_refuses_a_bad_name():
    with pytest.raises(TypeError):
        WTextEdit().set_configuration_setting(None, 1)


def test_text_edit_configuration_setting_containing_itself():
    loop = []
    loop.append(loop)
    with pytest.raises(RuntimeError, match="contains itself"):
        WTextEdit().set_configuration_setting("loop", loop)


def test_text_edit_content_shown_again_goes_through_the_xhtml_filter():
    # What the browser sends back as the editor's content is untrusted: shown in a WText
    # (XHTML by default) it loses scripts and event attributes, and keeps its formatting.
    from korvel import WText
    edit = WTextEdit()
    edit.text = '<p onclick="steal()"><strong>x</strong></p><script>steal()</script>'
    out = _korvel_fixture.render_html(WText(edit.text))
    assert "<strong>x</strong>" in out
    assert "steal" not in out
