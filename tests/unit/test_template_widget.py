"""WTemplate: its formats and id modes, bound strings and widgets, conditions."""

import gc
import warnings

import pytest

from korvel import (TemplateWidgetIdMode, TextFormat, WInteractWidget, WLineEdit, WPushButton,
                    WTemplate, WText)


def test_enumerations():
    assert [(m.name, m.value) for m in TextFormat] == [
        ("XHTML", 0), ("UnsafeXHTML", 1), ("Plain", 2)]
    assert [(m.name, m.value) for m in TemplateWidgetIdMode] == [
        ("None_", 0), ("SetObjectName", 1), ("SetId", 2)]


def test_constructors():
    assert issubclass(WTemplate, WInteractWidget)
    assert WTemplate().template_text == ""
    assert WTemplate("<p>${x}</p>").template_text == "<p>${x}</p>"


@pytest.mark.parametrize("text, fmt, stored", [
    ("<p onclick='f()'>${x}</p><script>f()</script>", None, "<p>${x}</p>"),
    ("<p onclick='f()'>${x}</p>", TextFormat.XHTML, "<p>${x}</p>"),
    ("<p onclick='f()'>${x}</p>", TextFormat.UnsafeXHTML, "<p onclick='f()'>${x}</p>"),
    ("<p>${x}</p>", TextFormat.Plain, "&lt;p&gt;${x}&lt;/p&gt;"),
    ("<p>${x}", TextFormat.XHTML, "&lt;p&gt;${x}"),  # not well-formed: shown as text
    ("${<c>}a${</c>} $${x} ${x a='1'}", TextFormat.XHTML, "${<c>}a${</c>} $${x} ${x a='1'}"),
], ids=["property", "xhtml", "unsafe", "plain", "broken-xhtml", "places-survive-the-filter"])
def test_template_text_is_stored_by_its_format(text, fmt, stored):
    t = WTemplate()
    if fmt is None:
        t.template_text = text
    else:
        t.set_template_text(text, fmt)
    assert t.template_text == stored


def test_bind_widget_returns_the_same_object_and_resolves_to_it():
    t = WTemplate("${w}")
    edit = WLineEdit()
    assert t.bind_widget("w", edit) is edit
    edit.text = "still usable"
    assert t.resolve_widget("w") is edit
    assert t.resolve_widget("other") is None


def test_bind_widget_inline_gives_the_handle_back():
    t = WTemplate("${b}")
    button = t.bind_widget("b", WPushButton("go"))
    assert isinstance(button, WPushButton) and button.text == "go"


def test_resolve_widget_makes_an_object_of_the_most_derived_class():
    t = WTemplate("${b}")
    t.bind_widget("b", WPushButton("go"))
    gc.collect()
    assert type(t.resolve_widget("b")) is WPushButton


def test_bind_widget_refuses_a_widget_python_does_not_own():
    t = WTemplate("${w}")
    edit = t.bind_widget("w", WLineEdit())
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", RuntimeWarning)
        with pytest.raises(TypeError):
            t.bind_widget("w2", edit)
    assert t.resolve_widget("w2") is None


@pytest.mark.parametrize("widget, error", [
    ("text", RuntimeError), (42, RuntimeError), (None, TypeError),
], ids=["str", "int", "none"])
def test_bind_widget_refuses_what_is_no_widget(widget, error):
    with pytest.raises(error, match="bad_cast" if error is RuntimeError else None):
        WTemplate().bind_widget("w", widget)


def test_binding_a_string_over_a_widget_unbinds_it():
    t = WTemplate("${w}")
    t.bind_widget("w", WText("x"))
    t.bind_string("w", "now a string")
    assert t.resolve_widget("w") is None


@pytest.mark.parametrize("call", [
    lambda t: t.bind_string("x", "v", 3), lambda t: t.bind_string(1, "v"),
    lambda t: t.bind_string("x", None), lambda t: t.bind_int("x", 2 ** 31),
    lambda t: t.bind_int("x", 1.5), lambda t: t.set_condition("c", 1),
    lambda t: t.set_template_text("x", 7), lambda t: t.condition_value(None),
], ids=["bad-format", "name-not-str", "none-value", "int-too-big", "float", "int-condition",
        "bad-text-format", "none-name"])
def test_mismatched_arguments_raise_type_error(call):
    with pytest.raises(TypeError):
        call(WTemplate())


def test_formats_take_members_or_their_values():
    t = WTemplate("${x}")
    t.bind_string("x", "<b>", TextFormat.Plain)
    t.bind_string("x", "<b/>", 1)
    t.set_template_text("${x}", 2)


def test_conditions():
    t = WTemplate()
    assert t.condition_value("c") is False
    t.set_condition("c", True)
    assert t.condition_value("c") is True
    t.set_condition("c", False)
    assert t.condition_value("c") is False


def test_clear_unbinds_everything_and_resets_conditions():
    t = WTemplate("${w}${s}")
    t.bind_widget("w", WText("x"))
    t.bind_string("s", "y")
    t.set_condition("c", True)
    t.clear()
    assert t.resolve_widget("w") is None and t.condition_value("c") is False
    t.refresh()


def test_widget_id_mode_round_trips_and_sets_the_id():
    t = WTemplate("${field}")
    t.widget_id_mode = TemplateWidgetIdMode.SetId
    assert t.widget_id_mode == TemplateWidgetIdMode.SetId
    assert t.bind_widget("field", WLineEdit()).id == "field"


@pytest.mark.parametrize("replace", [
    lambda t: t.bind_string("w", "a string now"), lambda t: t.bind_widget("w", WText("other")),
    lambda t: t.clear(),
], ids=["bind-string", "bind-widget", "clear"])
def test_a_handle_to_a_widget_the_template_destroyed_becomes_unusable(replace):
    t = WTemplate("${w}")
    edit = t.bind_widget("w", WLineEdit())
    replace(t)
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", RuntimeWarning)
        with pytest.raises(TypeError):
            edit.text
