"""WTableView and WTreeView from Python: construction, properties, enumerations, the click
signal's wrapper, holding the model, and the errors of each member."""

import gc
import sys

import pytest

import korvel
from korvel import (ModelIndexMouseSignal, ScrollHint, SelectionBehavior, SelectionMode,
                    SortOrder, WAbstractItemView, WLength, WModelIndex, WTableView, WTreeView,
                    WWidget)


def test_classes_and_what_cannot_be_made():
    assert issubclass(WAbstractItemView, WWidget)
    assert issubclass(WTableView, WAbstractItemView)
    assert issubclass(WTreeView, WAbstractItemView)
    for cls in (WAbstractItemView, ModelIndexMouseSignal):
        with pytest.raises(TypeError):
            cls()


@pytest.mark.parametrize("enum, members", [
    (SelectionBehavior, {"SelectItems": 0, "SelectRows": 1}),
    (SortOrder, {"Ascending": 0, "Descending": 1}),
    (ScrollHint, {"EnsureVisible": 0, "PositionAtTop": 1, "PositionAtBottom": 2,
                  "PositionAtCenter": 3, "PositionAtLeft": 4, "PositionAtRight": 5,
                  "NoScroll": 6}),
], ids=["SelectionBehavior", "SortOrder", "ScrollHint"])
def test_enumerations(enum, members):
    assert {m.name: m.value for m in enum} == members


@pytest.mark.parametrize("view_class", [WTableView, WTreeView])
def test_properties_read_back(view_class):
    view = view_class()
    assert view.model is None
    for name, values in [("sorting_enabled", (False, True)),
                         ("column_resize_enabled", (False, True)),
                         ("selection_behavior", (SelectionBehavior.SelectItems,
                                                 SelectionBehavior.SelectRows)),
                         ("selection_mode", (SelectionMode.Extended, SelectionMode.None_))]:
        for value in values:
            setattr(view, name, value)
            assert getattr(view, name) == value
    # An enumeration also takes the int of one of its members, and no other.
    view.selection_behavior = 0
    assert view.selection_behavior == SelectionBehavior.SelectItems
    with pytest.raises(TypeError):
        view.selection_behavior = 7


@pytest.mark.parametrize("call", [
    lambda v: v.sort_by_column(0),                        # the order has no default
    lambda v: v.sort_by_column(0, None),
    lambda v: v.set_column_width(0, 120),                 # a plain number is not a WLength
    lambda v: v.set_column_width(0, None),
    lambda v: setattr(v, "model", None),
    lambda v: setattr(v, "model", "a model"),
    lambda v: setattr(v, "sorting_enabled", 1),
    lambda v: v.is_selected(None),
    lambda v: v.is_selected(0),
    lambda v: v.set_root_index(None),
    lambda v: v.clicked.connect(42),
], ids=["sort-without-order", "sort-none", "width-number", "width-none", "model-none",
        "model-str", "bool-int", "is-selected-none", "is-selected-int", "root-none", "connect-non-callable"])
def test_wrong_arguments_raise_type_error(call):
    with pytest.raises(TypeError):
        call(WTableView())


@pytest.mark.parametrize("call", [
    lambda v: v.set_column_width(-1, WLength(10)),
    lambda v: v.set_column_width(10001, WLength(10)),
    lambda v: v.sort_by_column(-1, SortOrder.Ascending),
    lambda v: v.sort_by_column(1, SortOrder.Ascending),  # the model has one column
], ids=["width-negative", "width-absurd", "sort-negative", "sort-past-the-columns"])
def test_columns_are_range_checked(call):
    view = WTableView()
    model = korvel.WStringListModel(["b", "a"])
    view.model = model
    with pytest.raises(IndexError):
        call(view)
    assert model.string_list == ["b", "a"]
    view.set_column_width(5, WLength(10))  # a width may come before its column


def test_members_without_a_model_do_nothing():
    view = WTableView()
    assert not view.root_index.is_valid
    view.sort_by_column(0, SortOrder.Descending)
    view.set_column_width(3, WLength(120))
    view.clear_selection()
    assert not view.is_selected(WModelIndex())
    view.set_root_index(WModelIndex())
    view.scroll_to(WModelIndex())
    view.scroll_to(WModelIndex(), ScrollHint.PositionAtCenter)
    tree = WTreeView()
    tree.expand(WModelIndex())
    assert not tree.is_expanded(WModelIndex())
    tree.set_expanded(WModelIndex(), True)
    tree.collapse(WModelIndex())
    tree.collapse_all()
    tree.expand_to_depth(3)
    tree.root_is_decorated = False
    assert tree.root_is_decorated is False


def test_signals_are_the_views_own():
    view = WTableView()
    assert isinstance(view.clicked, ModelIndexMouseSignal)
    assert view.clicked is view.clicked
    assert view.double_clicked is not view.clicked
    connection = view.clicked.connect(lambda index, event: None)
    assert connection.is_connected()
    view.clicked.disconnect_all_slots()
    assert not connection.is_connected()
    view.selection_changed.connect(lambda: None)
    # A signal keeps its view alive.
    signal = WTableView().double_clicked
    gc.collect()
    signal.connect(lambda: None)


def test_the_view_holds_its_model():
    view = WTableView()
    model = korvel.WStringListModel(["b", "a", "c"])
    alone = sys.getrefcount(model)
    view.model = model
    assert view.model is model
    assert sys.getrefcount(model) == alone + 1  # the view's reference
    held = view.model
    del model
    gc.collect()
    assert view.model is held and view.model.row_count() == 3  # kept alive by the view
    view.model = korvel.WStringListModel([])
    gc.collect()
    assert sys.getrefcount(held) == alone  # and let go with the next one
    assert view.model.row_count() == 0


def test_selection_sorting_and_the_root_index():
    model = korvel.WStringListModel(["b", "a", "c"])
    view = WTableView()
    view.model = model
    view.sort_by_column(0, SortOrder.Ascending)
    assert model.string_list == ["a", "b", "c"]
    view.sort_by_column(0, SortOrder.Descending)
    assert model.string_list == ["c", "b", "a"]
    assert not view.is_selected(model.index(0, 0))
    root = view.root_index
    view.set_root_index(model.index(1, 0))
    assert root == view.root_index  # a reference to the view's own index
    # An index of another model is no root of this one.
    other = korvel.WStringListModel(["x"])
    view.set_root_index(other.index(0, 0))
    assert not view.root_index.is_valid


def test_tree_expands_and_collapses():
    model = korvel.WStandardItemModel()
    top = korvel.WStandardItem("top")
    middle = korvel.WStandardItem("middle")
    middle.append_row([korvel.WStandardItem("leaf")])
    top.append_row([middle])
    model.append_row([top])
    tree = WTreeView()
    tree.model = model
    index = model.index(0, 0)
    assert not tree.is_expanded(index)
    tree.expand(index)
    assert tree.is_expanded(index)
    tree.collapse(index)
    assert not tree.is_expanded(index)
    tree.set_expanded(index, True)
    tree.collapse_all()
    assert not tree.is_expanded(index)
    tree.expand_to_depth(2)
    assert tree.is_expanded(index) and tree.is_expanded(model.index(0, 0, index))
    # An index of another model is ignored.
    other = korvel.WStringListModel(["x"])
    tree.expand(other.index(0, 0))
    assert not tree.is_expanded(other.index(0, 0))
