"""WStackedWidget: the current child as children come and go, and its errors."""

import pytest

from korvel import WContainerWidget, WStackedWidget, WText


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
