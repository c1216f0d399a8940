"""Stacks, menus, tabs, panels and group boxes: their state, hand-overs and errors."""

import gc
import sys

import pytest

from korvel import (MenuItemSignal, WContainerWidget, WGroupBox, WMenu, WMenuItem, WPanel,
                    WStackedWidget, WTabWidget, WText, WWidget)


def stack_of(*texts):
    stack = WStackedWidget()
    children = [stack.add_widget(WText(t)) for t in texts]
    return stack, children


def shown(stack):
    return [stack.widget(i).text for i in range(stack.count) if not stack.widget(i).hidden]


def test_an_empty_stack_has_no_current_child():
    assert issubclass(WStackedWidget, WContainerWidget)
    assert WStackedWidget().current_index == -1


@pytest.mark.parametrize("edit, index, visible", [
    (lambda s, c: None, 0, ["a"]),
    (lambda s, c: setattr(s, "current_index", 2), 2, ["c"]),
    (lambda s, c: s.set_current_widget(c[1]), 1, ["b"]),
    (lambda s, c: s.remove_widget(c[0]), 0, ["b"]),
    (lambda s, c: (setattr(s, "current_index", 2), s.remove_widget(c[2])), 1, ["b"]),
    (lambda s, c: (setattr(s, "current_index", 2), s.remove_widget(c[0])), 1, ["c"]),
    (lambda s, c: s.clear(), -1, []),
], ids=["first-added-is-current", "set-index", "set-widget", "remove-current",
        "remove-current-last", "remove-before-current", "clear"])
def test_current_child_follows_the_children(edit, index, visible):
    stack, children = stack_of("a", "b", "c")
    edit(stack, children)
    assert stack.current_index == index
    assert shown(stack) == visible


def test_a_removed_child_comes_back_shown_and_owned():
    stack, (a, b) = stack_of("a", "b")
    removed = stack.remove_widget(b)
    assert removed is b and not b.hidden
    WContainerWidget().add_widget(b)  # Python owns it again, so it can be handed on


@pytest.mark.parametrize("index", [-1, 2, 2**31 - 1])
def test_current_index_is_range_checked(index):
    stack, _ = stack_of("a", "b")
    stack.current_index = 1
    with pytest.raises(IndexError, match="out of range"):
        stack.current_index = index
    assert stack.current_index == 1 and shown(stack) == ["b"]


@pytest.mark.parametrize("value, error", [
    (1.0, TypeError), (None, TypeError), ("1", TypeError), (2**31, TypeError),
])
def test_current_index_refuses_what_is_not_an_int(value, error):
    stack, _ = stack_of("a", "b")
    with pytest.raises(error):
        stack.current_index = value


def test_set_current_widget_refuses_a_stranger_and_none():
    stack, _ = stack_of("a", "b")
    with pytest.raises(RuntimeError, match="not a child"):
        stack.set_current_widget(WText("x"))
    with pytest.raises(TypeError):
        stack.set_current_widget(None)
    assert stack.current_index == 0


# --- menus -----------------------------------------------------------------------------------


def test_an_empty_menu_has_no_current_item():
    assert issubclass(WMenu, WWidget) and issubclass(WMenuItem, WContainerWidget)
    assert WMenu().current_item() is None


def test_add_item_by_label_and_select():
    menu = WMenu()
    home = menu.add_item("Home")
    docs = menu.add_item("Docs")
    assert isinstance(home, WMenuItem) and home.text == "Home"
    menu.select(1)
    assert menu.current_item() is docs
    menu.select(0)
    assert menu.current_item().text == "Home"


@pytest.mark.parametrize("labels", [["A", "B"], ("A", "B")], ids=["list", "tuple"])
def test_add_items_by_labels(labels):
    menu = WMenu()
    assert menu.add_items(labels) is None
    menu.select(1)
    assert menu.current_item().text == "B"


def test_add_items_of_nothing_adds_nothing():
    menu = WMenu()
    assert menu.add_items([]) is None
    assert menu.current_item() is None
    with pytest.raises(IndexError):
        menu.select(0)


@pytest.mark.parametrize("labels", ["AB", b"AB", 5, None])
def test_add_items_refuses_a_text_or_a_non_sequence(labels):
    with pytest.raises(TypeError):
        WMenu().add_items(labels)


def test_add_items_hands_items_over_and_returns_them():
    menu = WMenu()
    a, b = WMenuItem("A"), WMenuItem("B")
    r = menu.add_items([a, b])
    assert r == [a, b] and r[0] is a and r[1] is b
    with pytest.warns(RuntimeWarning), pytest.raises(TypeError):
        menu.add_item(a)
    menu.select(1)
    assert menu.current_item() is b


def test_add_items_stops_at_the_first_failure_keeping_what_was_added():
    menu = WMenu()
    a = WMenuItem("A")
    with pytest.raises(RuntimeError, match="bad_cast"):
        menu.add_items([a, 5])
    assert a.text == "A"
    menu.select(0)
    assert menu.current_item() is a
    with pytest.raises(IndexError):
        menu.select(1)


@pytest.mark.parametrize("item, error", [
    (5, RuntimeError), (WText("x"), RuntimeError), (None, TypeError),
], ids=["int", "widget", "none"])
def test_add_item_refuses_what_is_not_an_owned_item(item, error):
    menu = WMenu()
    with pytest.raises(error):
        menu.add_item(item)
    assert menu.current_item() is None


def test_an_item_hands_its_contents_over_at_construction():
    body = WText("body")
    item = WMenuItem("Docs", body)
    assert item.text == "Docs" and body.text == "body"
    with pytest.warns(RuntimeWarning), pytest.raises(TypeError):
        WMenuItem("Again", body)
    with pytest.raises(TypeError):
        WMenuItem("None", None)
    stack = WStackedWidget()
    menu = WMenu(stack)
    menu.add_item(WMenuItem("Home"))
    menu.add_item(item)
    menu.select(1)
    # Home has no contents: the stack holds only the place of Docs's, filled on selection.
    assert stack.count == 1 and stack.widget(0).widget(0) is body


def test_a_menu_keeps_the_stack_it_was_given_alive():
    # Regression: the menu only observed a stack made for the call, which Python freed.
    stack = WStackedWidget()
    before = sys.getrefcount(stack)
    menu = WMenu(stack)
    assert sys.getrefcount(stack) == before + 1
    del menu
    gc.collect()
    assert sys.getrefcount(stack) == before
    menu = WMenu(WStackedWidget())
    gc.collect()
    menu.add_item(WMenuItem("A", WText("a")))
    menu.add_item(WMenuItem("B", WText("b")))
    menu.select(1)
    assert menu.current_item().text == "B"


@pytest.mark.parametrize("index", [-1, 2, 2**31 - 1])
def test_select_is_range_checked(index):
    menu = WMenu()
    menu.add_items(["A", "B"])
    with pytest.raises(IndexError, match="out of range"):
        menu.select(index)
    assert menu.current_item().text == "A"


@pytest.mark.parametrize("name, good, bad", [
    ("checkable", True, 1), ("checked", True, 1), ("text", "New", 5),
])
def test_item_properties_take_only_their_type(name, good, bad):
    item = WMenuItem("Item")
    setattr(item, name, good)
    assert getattr(item, name) == good
    with pytest.raises(TypeError):
        setattr(item, name, bad)
    with pytest.raises(TypeError):
        setattr(item, name, None)


def test_item_methods():
    menu = WMenu()
    a, b = menu.add_item("A"), menu.add_item("B")
    b.set_link("https://example.org/")
    b.set_selectable(False)
    b.select()
    assert menu.current_item() is a
    b.set_selectable(True)
    b.select()
    assert menu.current_item() is b
    b.set_closeable(True)
    WMenuItem("alone").select()  # in no menu: nothing happens
    with pytest.raises(TypeError):
        a.set_selectable(1)


def test_menu_item_signal_is_not_constructible():
    with pytest.raises(TypeError):
        MenuItemSignal()
    assert not hasattr(WMenu().item_selected, "emit")


def test_item_selected_passes_the_items_own_object():
    menu = WMenu()
    menu.add_item("A")
    b = menu.add_item("B")
    c = WMenuItem("C")
    menu.add_item(c)
    seen, calls = [], []
    menu.item_selected.connect(lambda item: seen.append(item))
    menu.item_selected.connect(lambda: calls.append(None))
    assert menu.item_selected is menu.item_selected
    menu.select(1)
    menu.select(2)
    menu.select(2)  # the current item again: no signal
    assert seen[0] is b and seen[1] is c and len(seen) == 2
    assert calls == [None, None]
    menu.item_selected.disconnect_all_slots()
    menu.select(0)
    assert len(seen) == 2


def test_a_slot_that_selects_does_not_recurse():
    menu = WMenu()
    menu.add_items(["A", "B"])
    seen = []

    def again(item):
        seen.append(item.text)
        menu.select(1)

    menu.item_selected.connect(again)
    menu.select(1)
    assert seen == ["B"]


@pytest.mark.parametrize("base, expected", [
    ("", "/"), ("guide", "/guide/"), ("/guide/", "/guide/"), ("//a//b", "/a/b/"),
])
def test_internal_base_path_is_normalised(base, expected):
    menu = WMenu()
    assert menu.internal_base_path == "/"
    menu.set_internal_path_enabled(base)
    assert menu.internal_base_path == expected
    with pytest.raises(TypeError):
        menu.set_internal_path_enabled(None)


# --- tabs, panels and group boxes ------------------------------------------------------------


def test_add_tab_returns_its_item_and_keeps_the_child_usable():
    tabs = WTabWidget()
    a = WText("a")
    item = tabs.add_tab(a, "First")
    assert isinstance(item, WMenuItem) and item.text == "First"
    assert tabs.count == 1 and tabs.tab_text(0) == "First" and a.text == "a"
    assert tabs.index_of(a) == 0 and tabs.index_of(WText("z")) == -1
    with pytest.warns(RuntimeWarning), pytest.raises(TypeError):
        tabs.add_tab(a, "Again")
    assert tabs.count == 1


def test_add_tab_refusals_leave_the_tabs_and_the_child_alone():
    tabs = WTabWidget()
    with pytest.raises(RuntimeError, match="bad_cast"):
        tabs.add_tab(5, "x")
    w = WText("a")
    with pytest.raises(TypeError):
        tabs.add_tab(w, 5)
    with pytest.raises(TypeError):
        tabs.add_tab(None, "x")
    assert tabs.count == 0
    WContainerWidget().add_widget(w)  # still Python's to hand on


def test_current_changed_carries_the_new_index():
    tabs = WTabWidget()
    for label in ("A", "B", "C"):
        tabs.add_tab(WText(label), label)
    seen = []
    tabs.current_changed.connect(lambda i: seen.append(i))
    tabs.current_index = 2
    tabs.current_index = 0
    assert seen == [2, 0] and all(type(i) is int for i in seen)
    assert tabs.current_index == 0


@pytest.mark.parametrize("call", [
    lambda t, i: setattr(t, "current_index", i),
    lambda t, i: t.set_tab_enabled(i, False),
    lambda t, i: t.set_tab_hidden(i, True),
    lambda t, i: t.set_tab_closeable(i, True),
    lambda t, i: t.set_tab_text(i, "x"),
    lambda t, i: t.tab_text(i),
], ids=["current_index", "set_tab_enabled", "set_tab_hidden", "set_tab_closeable",
        "set_tab_text", "tab_text"])
@pytest.mark.parametrize("index", [-1, 1])
def test_tab_indexes_are_range_checked(call, index):
    tabs = WTabWidget()
    tabs.add_tab(WText("a"), "A")
    with pytest.raises(IndexError, match="out of range"):
        call(tabs, index)
    assert tabs.tab_text(0) == "A" and tabs.current_index == 0


def test_tab_setters_and_their_type_errors():
    tabs = WTabWidget()
    tabs.add_tab(WText("a"), "A")
    tabs.set_tab_text(0, "Alpha")
    assert tabs.tab_text(0) == "Alpha"
    tabs.set_tab_closeable(0, True)
    tabs.set_tab_hidden(0, False)
    tabs.set_tab_enabled(0, True)
    for bad in (lambda: tabs.set_tab_enabled(0, 1), lambda: tabs.set_tab_text(0, None),
                lambda: tabs.tab_text(0.0), lambda: tabs.index_of(None)):
        with pytest.raises(TypeError):
            bad()
    with pytest.raises(AttributeError):
        tabs.count = 3


def test_panel_title_bar_collapsing_and_central_widget():
    panel = WPanel()
    assert not panel.title_bar and panel.title == ""
    panel.title = "Settings"
    assert panel.title_bar and panel.title == "Settings"
    panel.set_title_bar(False)
    assert not panel.title_bar
    with pytest.raises(AttributeError):
        panel.title_bar = True
    panel.collapsible = True
    assert panel.collapsible and panel.title_bar
    panel.collapse()
    assert panel.collapsed
    panel.expand()
    assert not panel.collapsed
    panel.collapsed = True
    assert panel.collapsed
    with pytest.raises(TypeError):
        panel.collapsed = 1
    w = WText("body")
    assert panel.set_central_widget(w) is None
    assert w.text == "body"
    with pytest.warns(RuntimeWarning), pytest.raises(TypeError):
        panel.set_central_widget(w)
    with pytest.raises(RuntimeError, match="bad_cast"):
        panel.set_central_widget(5)


def test_group_box_title():
    assert issubclass(WGroupBox, WContainerWidget)
    assert WGroupBox("Options").title == "Options"
    box = WGroupBox()
    assert box.title == ""
    box.title = "<b>kept as text</b>"
    assert box.title == "<b>kept as text</b>"
    with pytest.raises(TypeError):
        WGroupBox(5)

