"""Combo and selection boxes, radio buttons and their groups, progress bars."""

import gc
import re
from collections.abc import Sequence

import pytest

import _korvel
import korvel
from korvel import (DoubleSignal, EventSignal, IntSignal, SelectionMode, StringSignal,
                    WButtonGroup, WComboBox, WContainerWidget, WFormWidget, WInteractWidget,
                    WObject, WProgressBar, WRadioButton, WSelectionBox)

import _korvel_fixture  # noqa: E402  (built beside _korvel for the tests)


def combo(*items, cls=WComboBox):
    box = cls()
    box.add_items(list(items))
    return box


def items(box):
    return [box.item_text(i) for i in range(box.count)]


# --- classes and enumeration --------------------------------------------------

@pytest.mark.parametrize("cls, base", [
    (WComboBox, WFormWidget), (WSelectionBox, WComboBox), (WRadioButton, WFormWidget),
    (WButtonGroup, WObject), (WProgressBar, WInteractWidget),
])
def test_classes_derive_from_their_bases(cls, base):
    assert issubclass(cls, base)
    assert isinstance(cls(), base)


def test_selection_mode_has_no_value_2():
    assert [(m.name, m.value) for m in SelectionMode] == [
        ("None_", 0), ("Single", 1), ("Extended", 3)]


@pytest.mark.parametrize("mode", [SelectionMode.Extended, 3, SelectionMode.None_, 0])
def test_set_selection_mode_takes_a_member_or_its_value(mode):
    combo("a", cls=WSelectionBox).set_selection_mode(mode)


@pytest.mark.parametrize("mode", [2, 4, -1, None, "Extended", 3.0])
def test_set_selection_mode_refuses_what_is_no_member(mode):
    with pytest.raises(TypeError):
        WSelectionBox().set_selection_mode(mode)


@pytest.mark.parametrize("cls, signals", [
    (WComboBox, {"activated": IntSignal, "string_activated": StringSignal}),
    (WRadioButton, {"on_check": EventSignal, "on_uncheck": EventSignal}),
    (WProgressBar, {"value_changed": DoubleSignal}),
])
def test_signal_properties_are_tied_to_the_widget(cls, signals):
    widget = cls()
    for name, kind in signals.items():
        signal = getattr(widget, name)
        assert isinstance(signal, kind)
        assert getattr(widget, name) is signal


# --- combo box items ----------------------------------------------------------

class Letters(Sequence):
    """A sequence that is neither a list nor a tuple."""

    def __len__(self):
        return 2

    def __getitem__(self, i):
        if i >= 2:
            raise IndexError(i)
        return "xy"[i]


@pytest.mark.parametrize("given, expected", [
    (["apple", "pear", "plum"], ["apple", "pear", "plum"]),
    (("one", "two"), ["one", "two"]),
    (Letters(), ["x", "y"]),
    ([], []),
    (["", "ü → ✓"], ["", "ü → ✓"]),
])
def test_add_items_adds_in_order(given, expected):
    box = combo("first")
    assert box.add_items(given) is None
    assert items(box) == ["first", *expected]


class Unreadable(Sequence):
    def __len__(self):
        raise RuntimeError("no length")

    def __getitem__(self, i):
        raise RuntimeError("no items")


class BadItem(Sequence):
    def __len__(self):
        return 2

    def __getitem__(self, i):
        if i == 1:
            raise ValueError("broken")
        return "ok"


@pytest.mark.parametrize("given", [
    "abc", b"abc", ["a", 1], ["a", None], [b"a"], 42, None, {"a", "b"},
    (x for x in ["a"]), Unreadable(), BadItem(),
], ids=["str", "bytes", "an int item", "a None item", "a bytes item", "int", "None", "set",
        "generator", "unreadable", "an unreadable item"])
def test_add_items_refuses_and_adds_nothing(given):
    box = combo("first")
    with pytest.raises(TypeError):
        box.add_items(given)
    assert items(box) == ["first"]


def test_item_edits():
    box = combo("b", "d")
    box.add_item("e")
    box.insert_item(0, "a")
    box.insert_item(2, "c")
    box.insert_item(5, "f")  # at the end
    assert items(box) == ["a", "b", "c", "d", "e", "f"]
    box.set_item_text(5, "z")
    box.remove_item(0)
    assert items(box) == ["b", "c", "d", "e", "z"]
    box.clear()
    assert box.count == 0
    assert box.current_index == -1


# Each row: a call on a box of three items, made with an index out of range.
OUT_OF_RANGE = [
    ("remove_item(3)", lambda b: b.remove_item(3)),
    ("remove_item(-1)", lambda b: b.remove_item(-1)),
    ("item_text(3)", lambda b: b.item_text(3)),
    ("item_text(-1)", lambda b: b.item_text(-1)),
    ("insert_item(4)", lambda b: b.insert_item(4, "x")),
    ("insert_item(-1)", lambda b: b.insert_item(-1, "x")),
    ("set_item_text(3)", lambda b: b.set_item_text(3, "x")),
    ("set_item_text(-1)", lambda b: b.set_item_text(-1, "x")),
    ("current_index = 3", lambda b: setattr(b, "current_index", 3)),
    ("current_index = -2", lambda b: setattr(b, "current_index", -2)),
]


@pytest.mark.parametrize("call", [c for _, c in OUT_OF_RANGE], ids=[n for n, _ in OUT_OF_RANGE])
def test_indexes_out_of_range_raise_index_error_and_change_nothing(call):
    box = combo("a", "b", "c")
    box.current_index = 1
    with pytest.raises(IndexError):
        call(box)
    assert items(box) == ["a", "b", "c"]
    assert box.current_index == 1


@pytest.mark.parametrize("call", [
    lambda b: b.add_item(None),
    lambda b: b.add_item(1),
    lambda b: b.insert_item(1.0, "x"),
    lambda b: b.insert_item(2**31, "x"),
    lambda b: b.item_text("0"),
    lambda b: setattr(b, "current_index", None),
    lambda b: setattr(b, "current_index", 0.0),
    lambda b: b.set_item_text(0, None),
], ids=["None text", "int text", "float index", "index past 32 bits", "str index",
        "None index", "float index property", "None item text"])
def test_arguments_of_the_wrong_type_raise_type_error(call):
    box = combo("a")
    with pytest.raises(TypeError):
        call(box)
    assert items(box) == ["a"]


def test_current_index_follows_its_item():
    box = WComboBox()
    assert box.current_index == -1
    box.add_items(["a", "b", "c"])
    assert box.current_index == 0  # the first item added becomes current
    box.current_index = 2
    box.insert_item(0, "z")
    assert (box.current_index, box.item_text(box.current_index)) == (3, "c")
    box.remove_item(3)  # the current one: back to the first
    assert box.current_index == 0
    box.current_index = -1
    assert box.current_index == -1


# --- selection box --------------------------------------------------------------

def test_vertical_size():
    box = WSelectionBox()
    assert box.vertical_size == 5
    box.vertical_size = 3
    assert box.vertical_size == 3
    assert 'size="3"' in _korvel_fixture.render_html(box)


def selected(box):
    html = _korvel_fixture.render_html(box)
    return [int(i) for i in re.findall(r'<option id="[^"]*_(\d)" data-wt selected="selected"', html)]


@pytest.mark.parametrize("selection", [
    {0, 2}, [2, 0], (0, 2, 2), range(0, 3, 2), (i for i in (2, 0)), frozenset({2, 0}),
    {2: "x", 0: "y"},
], ids=["set", "list", "tuple", "range", "generator", "frozenset", "dict keys"])
def test_set_selected_indexes_takes_any_iterable_of_ints(selection):
    box = combo("a", "b", "c", cls=WSelectionBox)
    box.set_selection_mode(SelectionMode.Extended)
    box.set_selected_indexes(selection)
    assert selected(box) == [0, 2]
    assert box.current_index == 0


@pytest.mark.parametrize("selection, error", [
    ({0, 3}, IndexError), ([-1], IndexError), ([0.0], TypeError), (["0"], TypeError),
    ("01", TypeError), ([None], TypeError), (5, TypeError), (None, TypeError),
    ([2**40], TypeError),
])
def test_set_selected_indexes_refuses_bad_indexes_and_keeps_the_selection(selection, error):
    box = combo("a", "b", "c", cls=WSelectionBox)
    box.set_selection_mode(SelectionMode.Extended)
    box.set_selected_indexes({1})
    with pytest.raises(error):
        box.set_selected_indexes(selection)
    assert box.current_index == 1


def test_selection_modes():
    box = combo("a", "b", "c", "d", cls=WSelectionBox)
    assert box.current_index == -1  # a list may have nothing selected
    box.set_selected_indexes({1, 2})  # single selection: extended only
    assert box.current_index == -1
    box.set_selection_mode(SelectionMode.Extended)
    box.set_selected_indexes({3, 1})
    assert box.current_index == 1  # the first selected
    box.set_selection_mode(SelectionMode.Single)  # keeps only the first
    assert selected(box) == [1]
    box.clear_selection()
    assert box.current_index == -1


# --- radio buttons and groups ---------------------------------------------------------

def test_radio_button_checked_is_a_bool():
    button = WRadioButton("yes")
    assert button.checked is False
    button.checked = True
    assert button.checked is True
    for wrong in (1, None, "yes"):
        with pytest.raises(TypeError):
            button.checked = wrong
    assert button.checked is True


def test_group_ids_and_checking():
    group = WButtonGroup()
    a, b, c = WRadioButton("a"), WRadioButton("b"), WRadioButton("c")
    group.add_button(a)  # id -1: one more than the highest, 0 for the first
    group.add_button(b, 5)
    group.add_button(c)
    assert group.count == 3
    assert (group.checked_id, group.selected_button_index) == (-1, -1)
    c.checked = True
    assert (group.checked_id, group.selected_button_index) == (6, 2)
    group.selected_button_index = 1
    assert (a.checked, b.checked, c.checked) == (False, True, False)
    assert group.checked_id == 5
    a.checked = True  # checking one unchecks the others
    assert (group.checked_id, b.checked) == (0, False)
    group.selected_button_index = -1
    assert not any(x.checked for x in (a, b, c))
    group.remove_button(b)
    assert group.count == 2
    b.checked = True
    c.checked = True
    assert b.checked  # no longer in the group


@pytest.mark.parametrize("value, error", [
    (3, IndexError), (-2, IndexError), (None, TypeError), (1.0, TypeError)])
def test_selected_button_index_is_range_checked(value, error):
    group = WButtonGroup()
    buttons = [WRadioButton(), WRadioButton()]
    for button in buttons:
        group.add_button(button)
    group.selected_button_index = 0
    with pytest.raises(error):
        group.selected_button_index = value
    assert group.selected_button_index == 0


@pytest.mark.parametrize("call", [
    lambda g: g.add_button(None), lambda g: g.add_button(korvel.WCheckBox()),
    lambda g: g.add_button(WRadioButton(), 1.5), lambda g: g.remove_button(None),
], ids=["None", "a check box", "a float id", "remove None"])
def test_add_and_remove_button_take_radio_buttons(call):
    with pytest.raises(TypeError):
        call(WButtonGroup())


def test_group_does_not_own_its_buttons():
    group = WButtonGroup()
    button = WRadioButton("mine")
    group.add_button(button)
    before = _korvel._live_object_count()
    del group
    gc.collect()
    assert _korvel._live_object_count() == before - 1  # the group only
    button.checked = True  # Python still owns the button


def test_a_destroyed_button_leaves_its_group():
    group = WButtonGroup()
    root = WContainerWidget()
    kept, dropped = WRadioButton("kept"), root.add_widget(WRadioButton("dropped"))
    group.add_button(kept)
    group.add_button(dropped)
    dropped.checked = True
    root.clear()  # the toolkit deletes the button
    assert (group.count, group.checked_id, group.selected_button_index) == (1, -1, -1)


def test_a_python_subclass_of_the_group_works():
    class Named(WButtonGroup):
        pass

    group = Named()
    button = WRadioButton()
    group.add_button(button)
    assert group.count == 1
    button.checked = True
    assert group.checked_id == 0


def test_the_groups_buttons_share_its_name_in_the_page():
    root = WContainerWidget()
    group = WButtonGroup()
    for text in ("a", "b"):
        group.add_button(root.add_widget(WRadioButton(text)))
    names = re.findall(r'type="radio" name="([^"]+)"', _korvel_fixture.render_html(root))
    assert len(names) == 2 and names[0] == names[1]


# --- progress bar ---------------------------------------------------------------------

def label(bar):
    return re.search(r'class="Wt-pgb-label"[^>]*>([^<]*)<', _korvel_fixture.render_html(bar))[1]


def test_progress_bar_range_and_value():
    bar = WProgressBar()
    assert (bar.minimum, bar.maximum, bar.value) == (0.0, 100.0, 0.0)
    seen = []
    bar.value_changed.connect(seen.append)
    bar.value = 30
    bar.value = 30  # unchanged: no signal
    bar.value = 250  # clamped to the maximum
    bar.set_range(0, 50)
    bar.minimum = 60  # the maximum follows the minimum
    assert seen == [30.0, 100.0, 50.0, 60.0]
    assert all(type(v) is float for v in seen)
    assert (bar.minimum, bar.maximum) == (60.0, 60.0)
    bar.value = float("nan")  # ignored
    assert bar.value == 60.0
    for wrong in (None, "1"):
        with pytest.raises(TypeError):
            bar.value = wrong


@pytest.mark.parametrize("fmt, text", [
    (None, "25 %"),  # the default, "%.0f %%"
    ("%.1f%%", "25.0%"),
    ("%5.2f", "25.00"),
    ("%s%n%d%x%p", "%s%n%d%x%p"),
    ("%.1f and %.1f", "25.0 and %.1f"),
    ("%99999f", "%99999f"),
    ("100%", "100%"),
    ("<b>%.0f</b>", "&lt;b&gt;25&lt;/b&gt;"),
])
def test_progress_format_is_never_handed_to_printf(fmt, text):
    bar = WProgressBar()
    bar.value = 25
    if fmt is not None:
        bar.set_format(fmt)
    assert label(bar) == text


def test_set_format_takes_only_str():
    with pytest.raises(TypeError):
        WProgressBar().set_format(None)
