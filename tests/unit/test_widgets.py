import gc
import warnings

import pytest

import korvel
from korvel import (EventSignal, KeyEventSignal, MouseEventSignal, WAnchor, WAnimation,
                    WCheckBox, WContainerWidget, WFormWidget, WImage, WInteractWidget, WLineEdit,
                    WLink, WMemoryResource, WObject, WPushButton, WText, WWidget)


@pytest.mark.parametrize("cls", [WObject, WWidget, WInteractWidget, WFormWidget])
def test_bases_have_no_constructor(cls):
    with pytest.raises(TypeError):
        cls()


# --- widget base members -------------------------------------------------------

def test_hidden_accepts_only_bool():
    text = WText("a")
    text.hidden = True
    assert text.hidden is True
    with pytest.raises(TypeError):
        text.hidden = 1
    text.animate_show(WAnimation(korvel.AnimationEffect.Fade))
    assert text.hidden is False


def test_style_classes_and_id():
    w = WText("a")
    w.style_class = "one two"
    w.add_style_class("three")
    w.remove_style_class("one")
    assert set(w.style_class.split()) == {"two", "three"}
    w.id = "greeting"
    assert w.id == "greeting"


def test_tool_tip_is_plain_text():
    w = WPushButton("x")
    w.tool_tip = "<b>bold</b> & more"
    assert w.tool_tip == "<b>bold</b> & more"


def test_set_width_takes_numbers_only():
    w = WText("a")
    w.set_width(120)
    w.set_height(2.5)
    with pytest.raises(TypeError):
        w.set_width("120px")


def test_signal_properties_return_the_same_object():
    button = WPushButton("x")
    first = button.clicked
    assert button.clicked is first
    assert isinstance(first, MouseEventSignal)
    assert isinstance(button.key_pressed, KeyEventSignal)
    assert isinstance(button.enter_pressed, EventSignal)
    assert isinstance(button.changed, EventSignal)
    first.connect(lambda: None)
    assert korvel._live_connection_count() == 1
    button.clicked.disconnect_all_slots()
    assert korvel._live_connection_count() == 0


def test_enabled_property():
    edit = WLineEdit()
    assert edit.enabled is True
    edit.enabled = False
    assert edit.enabled is False
    with pytest.raises(TypeError):
        edit.enabled = 0
    edit.set_focus()


def test_bind_safe_calls_through_while_the_widget_lives():
    calls = []
    container = WContainerWidget()
    text = container.add_widget("t")
    safe = text.bind_safe(lambda: calls.append(1))
    assert safe is not None and safe() is None
    assert calls == [1]
    container.clear()
    assert safe() is None
    assert calls == [1]


def test_bind_safe_rejects_non_callables_and_wraps():
    w = WText("a")

    def f():
        pass

    assert w.bind_safe(f) is not f
    for bad in (None, 3):
        with pytest.raises(TypeError):
            w.bind_safe(bad)


def test_bind_safe_propagates_exceptions():
    w = WText("a")

    def boom():
        raise KeyError("k")

    with pytest.raises(KeyError):
        w.bind_safe(boom)()


# --- basic widgets -------------------------------------------------------------

@pytest.mark.parametrize(
    "make, prop, value",
    [
        (lambda: WText("hello"), "text", "bye"),
        (lambda: WPushButton("x"), "text", "Grüße ✓"),
        (lambda: WLineEdit(), "text", "typed"),
        (lambda: WLineEdit(), "placeholder", "Ünïcode 😀"),
        (lambda: WImage("/a.png"), "alt_text", "a picture"),
    ],
    ids=["text", "button", "line-edit", "placeholder", "alt-text"],
)
def test_text_properties_round_trip(make, prop, value):
    widget = make()
    setattr(widget, prop, value)
    assert getattr(widget, prop) == value
    with pytest.raises(TypeError):
        setattr(widget, prop, None)


def test_constructor_texts():
    assert WText("hello").text == "hello"
    assert WText().text == ""
    assert WPushButton("ok").text == "ok"
    assert WLineEdit("v").text == "v"
    with pytest.raises(TypeError):
        WText(5)


def test_line_edit_max_length_and_signal():
    edit = WLineEdit()
    edit.max_length = 10
    assert edit.max_length == 10
    with pytest.raises(TypeError):
        edit.max_length = 2**31
    assert isinstance(edit.text_input, EventSignal)
    assert edit.text_input is edit.text_input


def test_check_box():
    box = WCheckBox("x")
    assert box.checked is False
    box.checked = True
    assert box.checked is True
    with pytest.raises(TypeError):
        box.checked = 1
    assert box.on_check is not box.on_uncheck


def test_links_on_anchor_button_and_image():
    anchor = WAnchor("/docs", "Docs")
    assert isinstance(anchor.link, WLink) and anchor.link.url == "/docs"
    anchor.link = "https://example.org/x"
    assert anchor.link.url == "https://example.org/x"
    button = WPushButton("go")
    button.link = WLink("/next")
    assert button.link.url == "/next"
    image = WImage(WMemoryResource("image/png", b"\x89PNG"), "logo")
    assert image.alt_text == "logo"
    with pytest.raises(TypeError):
        anchor.link = 5


# --- container -----------------------------------------------------------------

def test_add_widget_text_and_widgets():
    c = WContainerWidget()
    t = c.add_widget("hi")
    assert isinstance(t, WText) and t.text == "hi"
    assert c.count == 1
    texts = c.add_widgets(["a", "b"])
    assert [x.text for x in texts] == ["a", "b"]
    assert c.add_widgets([]) == []
    assert c.count == 3


def test_add_widget_hands_over():
    c = WContainerWidget()
    w = WPushButton("x")
    assert c.add_widget(w) is w
    assert c.widget(0) is w
    assert w.text == "x"
    with pytest.warns(RuntimeWarning):
        with pytest.raises(TypeError):
            WContainerWidget().add_widget(w)


def test_add_widgets_stops_at_first_failure():
    c = WContainerWidget()
    with pytest.raises(RuntimeError, match="std::bad_cast"):
        c.add_widgets([WText("a"), 5])
    assert c.count == 1
    with pytest.raises(TypeError):
        c.add_widgets((WText("b"),))
    with pytest.raises(TypeError):
        c.add_widgets([None])
    assert c.count == 1


def test_add_widget_rejects_non_widgets_and_none():
    c = WContainerWidget()
    with pytest.raises(RuntimeError, match="std::bad_cast"):
        c.add_widget(WLink("/x"))
    with pytest.raises(TypeError):
        c.add_widget(None)


@pytest.mark.parametrize("argument, error", [
    (5, RuntimeError),            # not a layout
    ("text", RuntimeError),
    (None, TypeError),
], ids=["int", "str", "none"])
def test_set_layout_refuses_what_is_not_a_layout(argument, error):
    c = WContainerWidget()
    with pytest.raises(error):
        c.set_layout(argument)


def test_set_layout_leaves_a_widget_given_by_mistake_with_python():
    c, text = WContainerWidget(), WText("x")
    with pytest.raises(RuntimeError, match="std::bad_cast"):
        c.set_layout(text)
    c.add_widget(text)  # still owned by Python, so it can be handed over now
    assert c.count == 1


def test_python_subclass_works_but_cannot_be_handed_over():
    class MyText(WText):
        def shout(self):
            return self.text.upper()

    mine = MyText("a")
    assert isinstance(mine, MyText) and mine.shout() == "A"
    with pytest.warns(RuntimeWarning):
        with pytest.raises(TypeError):
            WContainerWidget().add_widget(mine)


def test_remove_widget_hands_back():
    c = WContainerWidget()
    w = c.add_widget(WText("x"))
    assert c.remove_widget(w) is w
    assert c.count == 0
    assert c.remove_widget(w) is None
    # Owned by Python again: it can be handed over anew.
    other = WContainerWidget()
    assert other.add_widget(w) is w


def test_widget_index_out_of_range_is_none():
    c = WContainerWidget()
    c.add_widget("a")
    assert c.widget(1) is None
    assert c.widget(-1) is None


def test_handed_over_widget_survives_python_names():
    c = WContainerWidget()
    c.add_widget(WText("kept"))
    gc.collect()
    assert c.widget(0).text == "kept"


# --- handles of deleted widgets ------------------------------------------------------

@pytest.mark.parametrize("use", [
    lambda t: t.text,
    lambda t: setattr(t, "text", "y"),
    lambda t: WContainerWidget().add_widget(t),
    lambda t: WContainerWidget().remove_widget(t),
    lambda t: t.hidden,
], ids=["read", "write", "hand over", "as an argument", "a base class's method"])
def test_deleted_widget_handle_raises_a_type_error_that_says_so(use):
    """A handle of a widget its parent deleted gave nanobind's RuntimeWarning and a list of
    signatures (or RuntimeError "std::bad_cast" when handed over): a TypeError that names
    the class and says it was deleted, and no warning."""
    c = WContainerWidget()
    t = c.add_widget("x")
    c.clear()
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        with pytest.raises(TypeError, match=r"^this WText was deleted by the toolkit"):
            use(t)


def test_stale_handle_is_never_reused_for_a_new_widget():
    c = WContainerWidget()
    stale = c.add_widget("old")
    c.clear()
    fresh = [c.add_widget(f"n{i}") for i in range(500)]
    assert all(f is not stale for f in fresh)
    assert [f.text for f in fresh[:3]] == ["n0", "n1", "n2"]
    del stale
    gc.collect()
    c.clear()


def test_parent_deletion_makes_child_handles_unusable():
    c = WContainerWidget()
    child = c.add_widget(WPushButton("b"))
    del c
    gc.collect()
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", RuntimeWarning)
        with pytest.raises(TypeError):
            child.text  # noqa: B018


# --- the rendered tree -----------------------------------------------------------

def test_every_basic_widget_renders():
    import _korvel_fixture

    root = WContainerWidget()
    root.add_widget(WText("<b>bold</b> & <script>alert(1)</script>text"))  # XHTML by default
    button = root.add_widget(WPushButton("Press"))
    button.clicked.connect(lambda: None)
    edit = root.add_widget(WLineEdit("typed"))
    edit.placeholder = "name"
    box = root.add_widget(WCheckBox("agree"))
    box.checked = True
    root.add_widget(WAnchor("/docs?a=1&b=\"2\"", "Docs"))
    root.add_widget(WImage(WMemoryResource("image/png", b"\x89PNG"), "logo"))
    hidden = root.add_widget(WText("secret"))
    hidden.hidden = True
    html = _korvel_fixture.render_html(root)

    assert "<b>bold</b> &amp; text" in html and "script" not in html
    assert "<button" in html and "Press" in html and "data-wt-ev=" in html
    assert 'value="typed"' in html and 'placeholder="name"' in html
    assert 'type="checkbox"' in html and "checked" in html
    assert 'href="/docs?a=1&amp;b=&quot;2&quot;"' in html
    assert "<img" in html and 'alt="logo"' in html
    assert "display:none" in html.replace(" ", "")
