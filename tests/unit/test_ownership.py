import gc

import pytest

import _korvel_fixture  # noqa: E402  (built beside _korvel for the tests)
Node, live_nodes = _korvel_fixture.Node, _korvel_fixture.live_nodes


@pytest.fixture
def parent():
    return Node("parent")


def test_parent_deletes_its_children():
    before = live_nodes()
    parent = Node("parent")
    for name in "abc":
        parent.add_child(Node(name))
    kept = parent.add_child(Node("kept"))
    assert live_nodes() == before + 5
    del parent
    gc.collect()
    assert live_nodes() == before
    del kept  # a handle that outlived its owner; dropping it deletes nothing
    gc.collect()
    assert live_nodes() == before


def test_hand_over_keeps_handle_usable(parent):
    child = Node("a")
    assert parent.add_child(child) is child
    assert child.name == "a"
    assert parent.child(0) is child
    count = live_nodes()
    del child
    gc.collect()
    assert live_nodes() == count  # the parent owns it now
    assert parent.child(0).name == "a"


def test_second_hand_over_warns_and_fails(parent):
    child = Node("a")
    parent.add_child(child)
    other = Node("other")
    with pytest.warns(RuntimeWarning, match="could not transfer ownership"):
        with pytest.raises(TypeError):
            other.add_child(child)
    assert child.name == "a"  # still a usable handle


def test_python_subclass_cannot_be_handed_over(parent):
    class MyNode(Node):
        pass

    mine = MyNode("sub")
    assert isinstance(mine, MyNode) and mine.name == "sub"
    with pytest.warns(RuntimeWarning):
        with pytest.raises(TypeError):
            parent.add_child(mine)
    count = live_nodes()
    del mine
    gc.collect()
    assert live_nodes() == count - 1  # the owning instance behind it went too


def test_hand_back_makes_python_own_again(parent):
    child = Node("a")
    parent.add_child(child)
    assert parent.remove_child(child) is child
    assert parent.child_count == 0
    count = live_nodes()
    del child
    gc.collect()
    assert live_nodes() == count - 1


def test_hand_back_without_python_object_makes_a_new_owner(parent):
    parent.add_child(Node("a"))
    gc.collect()
    removed = parent.remove_child(parent.child(0))
    assert removed.name == "a"
    count = live_nodes()
    del removed
    gc.collect()
    assert live_nodes() == count - 1


def test_removing_a_stranger_returns_none(parent):
    stranger = Node("x")
    assert parent.remove_child(stranger) is None
    assert stranger.name == "x"


def test_none_and_wrong_type_are_type_errors(parent):
    for bad in (None, "a", 3):
        with pytest.raises(TypeError):
            parent.add_child(bad)
