"""The alignment enumeration, points, popup menus, badges, tool bars, split buttons and
navigation bars: values, hand-overs, their errors and the markup they render."""

import gc

import pytest

import _korvel_fixture as fixture
from korvel import (AlignmentFlag, Orientation, WBadge, WLineEdit, WMenu, WMenuItem,
                    WNavigationBar, WPoint, WPopupMenu, WPushButton, WSplitButton, WTemplate,
                    WText, WToolBar, WWidget)


def test_alignment_flags_are_wt_values_and_combine_into_ints():
    assert {f.name: int(f) for f in AlignmentFlag} == {
        "Left": 1, "Right": 2, "Center": 4, "Justify": 8, "Baseline": 16, "Top": 128,
        "Middle": 512, "Bottom": 1024}
    assert AlignmentFlag.Left | AlignmentFlag.Top == 129


def test_point_repr_follows_its_coordinates():
    assert repr(WPoint(3, -4)) == "WPoint(x=3, y=-4)"
    assert repr(WPoint()) == "WPoint(x=0, y=0)"
    p = WPoint(1, 2)
    p.x = 5
    assert repr(p) == "WPoint(x=5, y=2)"


@pytest.mark.parametrize("bad", [
    lambda: setattr(WPoint(), "x", 1.5),
    lambda: setattr(WPoint(), "y", 2 ** 31),
    lambda: setattr(WPoint(), "x", None),
    lambda: WPoint(1),
], ids=["float", "out-of-32-bits", "none", "one-argument"])
def test_point_refuses_what_is_not_a_32_bit_int(bad):
    with pytest.raises(TypeError):
        bad()


def test_tool_bar_takes_buttons_and_widgets_and_returns_them():
    bar = WToolBar()
    save = WPushButton("Save")
    assert bar.add_button(save) is save
    split = WSplitButton("More")
    assert bar.add_button(split, AlignmentFlag.Right) is split
    bar.add_separator()
    text = WText("x")
    assert bar.add_widget(text, 2) is text
    assert bar.count == 3  # separators are no items
    save.text = "Saved"  # the handles stay usable
    assert "Saved" in fixture.render_html(bar)


@pytest.mark.parametrize("add, error, message", [
    (lambda bar: bar.add_button(WText("x")), RuntimeError, "std::bad_cast"),
    (lambda bar: bar.add_widget(WText("x"), 129), TypeError, None),
    (lambda bar: bar.add_widget(WText("x"), 3), TypeError, None),
    (lambda bar: bar.add_widget(None), TypeError, None),
    (lambda bar: bar.add_button(None), TypeError, None),
], ids=["button-of-another-class", "or-of-two-flags", "no-member", "none-widget",
        "none-button"])
def test_tool_bar_refuses_wrong_arguments_unchanged(add, error, message):
    bar = WToolBar()
    with pytest.raises(error, match=message):
        add(bar)
    assert bar.count == 0


def test_a_child_handed_over_once_cannot_be_handed_again():
    bar = WToolBar()
    button = bar.add_button(WPushButton("a"))
    with pytest.warns(RuntimeWarning), pytest.raises(TypeError):
        bar.add_button(button)
    assert bar.count == 1


def test_tool_bar_compact_and_orientation_show_in_its_classes():
    bar = WToolBar()
    assert bar.compact is False
    bar.compact = True
    bar.set_orientation(Orientation.Vertical)
    html = fixture.render_html(bar)
    assert "Wt-toolbar-compact" in html and "Wt-toolbar-vertical" in html
    with pytest.raises(TypeError):
        bar.compact = 1
    with pytest.raises(AttributeError):
        bar.count = 3


def test_split_button_holds_its_menu_and_its_buttons():
    split = WSplitButton("Go")
    assert split.action_button is split.action_button
    assert split.action_button.text == "Go"
    assert isinstance(split.drop_down_button, WPushButton)
    menu = WPopupMenu()
    copy = menu.add_item("Copy")
    assert split.set_menu(menu) is None
    assert copy.text == "Copy" and menu.hide_on_select  # a handle of the held menu
    with pytest.raises(RuntimeError, match="std::bad_cast"):
        split.set_menu(WMenu())
    with pytest.warns(RuntimeWarning), pytest.raises(TypeError):
        split.set_menu(menu)
    for name in ("action_button", "drop_down_button"):
        with pytest.raises(AttributeError):
            setattr(split, name, WPushButton())


def test_popup_menu_state_and_signals():
    menu = WPopupMenu()
    assert isinstance(menu, WMenu)
    assert menu.hidden  # hidden until it pops up
    assert menu.about_to_hide is menu.about_to_hide
    assert menu.triggered is menu.triggered
    menu.hide_on_select = False
    assert menu.hide_on_select is False
    with pytest.raises(TypeError):
        menu.hide_on_select = 0
    menu.set_auto_hide(True)
    menu.set_auto_hide(True, 250)
    for name in ("about_to_hide", "triggered"):
        with pytest.raises(AttributeError):
            setattr(menu, name, None)


def test_popup_overloads_and_about_to_hide_once_per_hide():
    menu = WPopupMenu()
    hides = []
    menu.about_to_hide.connect(lambda: hides.append(menu.hidden))
    anchor = WPushButton("anchor")
    menu.popup(WPoint(10, 20))
    assert not menu.hidden
    menu.popup(anchor)  # Orientation.Vertical by default
    menu.popup(anchor, Orientation.Horizontal)
    assert hides == []
    menu.hidden = True
    menu.hidden = True
    assert hides == [True]
    with pytest.raises(TypeError):
        menu.popup(None)
    with pytest.raises(TypeError):
        menu.popup(3)


def test_programmatic_selection_does_not_trigger():
    menu = WPopupMenu()
    items = [menu.add_item(label) for label in ("Copy", "Paste")]
    got = []
    menu.triggered.connect(lambda item: got.append(item))
    selected = []
    menu.item_selected.connect(lambda item: selected.append(item.text))
    menu.select(1)
    items[0].select()
    assert got == [] and selected == ["Paste", "Copy"]


def test_an_anchor_or_button_gone_leaves_the_popup_usable():
    """A popup kept plain pointers to its anchor and button: both may go first."""
    menu = WPopupMenu()
    menu.add_item("Copy")
    anchor, button = WText("anchor"), WPushButton("open")
    menu.popup(anchor)
    menu.set_button(button)
    del anchor, button
    gc.collect()
    # Where the page puts it is the browser table's; here it must not touch freed memory.
    menu.popup(WPoint(1, 1))
    menu.hidden = True
    other = WPushButton("other")
    menu.set_button(other)
    del menu
    gc.collect()
    other.text = "still here"  # the button outlives the popup's connection to it


@pytest.mark.parametrize("use", [True, False], ids=["default-style", "own-style"])
def test_badge_is_a_text_with_a_style_flag(use):
    badge = WBadge("3")
    assert isinstance(badge, WText) and badge.text == "3"
    assert WBadge().text == ""
    assert badge.use_default_style is True
    badge.use_default_style = use
    assert badge.use_default_style is use
    with pytest.raises(TypeError):
        badge.use_default_style = None


def test_navigation_bar_takes_menus_fields_and_widgets():
    nav = WNavigationBar()
    assert isinstance(nav, WTemplate)
    nav.set_title("Brand")
    nav.set_title("Brand", "/home")
    nav.set_responsive(True)
    menu = WMenu()
    assert nav.add_menu(menu) is menu
    popup = WPopupMenu()
    assert nav.add_menu(popup, AlignmentFlag.Right) is popup
    field = WLineEdit()
    assert nav.add_search(field) is field
    other = WLineEdit()
    assert nav.add_form_field(other, 2) is other
    text = WText("hello")
    assert nav.add_widget(text) is text
    html = fixture.render_html(nav)
    assert 'href="/home"' in html and "Brand" in html and "hello" in html
    with pytest.raises(RuntimeError, match="std::bad_cast"):
        nav.add_search(WText("x"))
    with pytest.raises(RuntimeError, match="std::bad_cast"):
        nav.add_menu(WText("x"))
    with pytest.raises(TypeError):
        nav.add_widget(WText("x"), 129)
    with pytest.raises(TypeError):
        nav.set_title(None)


def test_navigation_bar_survives_its_template_changed_under_it():
    nav = WNavigationBar()
    nav.set_template_text("<b>${contents}</b>")
    nav.bind_widget("contents", WText("mine"))
    text = WText("added")
    assert nav.add_widget(text) is text  # a new place for the contents
    assert "added" in fixture.render_html(nav)
    nav.set_template_text("plain")
    nav.add_widget(WText("unseen"))
    nav.set_responsive(True)
    assert "plain" in fixture.render_html(nav)


def test_a_replaced_split_button_menu_is_gone_and_its_handle_says_so():
    """A second set_menu destroys the first menu: its handle raises instead of crashing."""
    split = WSplitButton("Go")
    first = WPopupMenu()
    first.add_item("Old")
    split.set_menu(first)
    split.set_menu(WPopupMenu())
    with pytest.raises(TypeError, match="was deleted"):
        first.add_item("again")
