"""Model indexes and roles, the item models, and Python subclasses of the abstract models."""

import gc
import warnings
import weakref

import pytest

import _korvel
import korvel
from korvel import (
    ItemDataRole,
    WAbstractItemModel,
    WAbstractListModel,
    WModelIndex,
    WStandardItem,
    WStandardItemModel,
    WStringListModel,
)


def table(*rows):
    model = WStandardItemModel()
    for row in rows:
        model.append_row([WStandardItem(text) for text in row])
    return model


def texts(model, column=0, parent=WModelIndex()):
    return [model.display_data(model.index(r, column, parent)) for r in range(model.row_count(parent))]


# --- ItemDataRole and WModelIndex -------------------------------------------------------------


def test_roles_are_plain_ints_in_order():
    names = [n for n in vars(ItemDataRole) if n[0].isupper()]
    assert names == [
        "Display", "Decoration", "Edit", "StyleClass", "Checked", "ToolTip", "Link", "MimeType",
        "Level", "MarkerPenColor", "MarkerBrushColor", "MarkerScaleFactor", "MarkerType",
        "BarPenColor", "BarBrushColor", "User",
    ]
    assert type(ItemDataRole.User) is int and ItemDataRole.User == 32


@pytest.mark.parametrize(
    "check",
    [
        lambda: ItemDataRole(5) == ItemDataRole(5),
        lambda: hash(ItemDataRole(5)) == 5,
        lambda: (ItemDataRole(5) == 5) is False,
        lambda: ItemDataRole(6) > ItemDataRole(5),
        lambda: repr(ItemDataRole(-3)) == "ItemDataRole(-3)",
        lambda: ItemDataRole(7).value == 7,
    ],
    ids=["eq", "hash", "not-an-int", "reflected-lt", "repr", "value"],
)
def test_role_value_semantics(check):
    assert check()


@pytest.mark.parametrize(
    "call",
    [lambda: ItemDataRole(1.0), lambda: ItemDataRole(2**31), lambda: ItemDataRole(5) <= ItemDataRole(6)],
    ids=["float", "out-of-range", "le"],
)
def test_role_refuses(call):
    with pytest.raises(TypeError):
        call()


def test_invalid_index():
    i = WModelIndex()
    assert repr(i) == "WModelIndex(invalid)"
    assert not i.is_valid and (i.row, i.column) == (-1, -1)
    assert not i.child(0, 0).is_valid
    assert not i.parent().is_valid


class IdModel(WAbstractItemModel):
    """A model whose indexes carry chosen ids (to reach the hash's documented values)."""

    def row_count(self, parent=WModelIndex()):
        return 0 if parent.is_valid else 4

    def column_count(self, parent=WModelIndex()):
        return 0 if parent.is_valid else 3

    def index(self, row, column, parent=WModelIndex()):
        return self.create_index(row, column, 7 if row == 3 else 0)

    def parent_of(self, index):
        return WModelIndex()

    def data(self, index, role=ItemDataRole.Display):
        return f"{index.row}:{index.column}" if role == ItemDataRole.Display else None


@pytest.mark.parametrize(
    "row, column, expected",
    [(0, 0, 175247769566), (1, 2, 175247765325), (3, 1, 175247756519)],
)
def test_index_hash_values(row, column, expected):
    model = IdModel()
    assert hash(model.index(row, column)) == expected


def test_index_top_bit_id_is_positive():
    model = IdModel()
    assert model.create_index(0, 0, 2**63 + 5).internal_id == 2**63 + 5


def test_indexes_of_one_cell_are_equal_keys():
    model = table(["a", "b"], ["c", "d"])
    seen = {model.index(1, 0): "first"}
    assert model.index(1, 0) == model.index(1, 0)
    assert seen[model.index(1, 0)] == "first"
    assert repr(model.index(1, 0)) == "WModelIndex(row=1, column=0)"
    assert model.index(0, 1) < model.index(1, 0)
    assert not model.index(1, 0).parent().is_valid


def test_index_of_a_destroyed_model_raises_instead_of_crashing():
    model = table(["a"])
    index = model.index(0, 0)
    del model
    gc.collect()
    with pytest.raises(ValueError):
        index.parent()
    with pytest.raises(ValueError):
        index.child(0, 0)
    assert repr(index) == "WModelIndex(row=0, column=0)"


# --- WStandardItemModel and WStandardItem ----------------------------------------------------


def test_append_row_keeps_the_python_handles():
    model = WStandardItemModel()
    a, b = WStandardItem("a"), WStandardItem("b")
    model.append_row([a, b])
    assert model.item(model.row_count() - 1, 1) is b
    assert a.text == "a"
    a.text = "A"
    assert model.display_data(model.index(0, 0)) == "A"
    assert model.item(0).parent() is None


@pytest.mark.parametrize(
    "items, error",
    [((), TypeError), ([None], TypeError), (["text"], RuntimeError)],
    ids=["tuple", "none", "not-an-item"],
)
def test_append_row_refuses(items, error):
    model = WStandardItemModel()
    with pytest.raises(error):
        model.append_row(list(items) if isinstance(items, list) else items)
    assert model.row_count() == 0


def test_a_failed_hand_over_appends_nothing_and_takes_nothing():
    model = WStandardItemModel()
    first, taken = WStandardItem("first"), WStandardItem("taken")
    model.append_row([taken])
    with pytest.warns(RuntimeWarning), pytest.raises(TypeError):
        model.append_row([first, taken])
    assert model.row_count() == 1
    # first is still Python's: it can be handed over again.
    model.append_row([first])
    assert model.item(1) is first


def test_a_tuple_leaves_the_item_with_python():
    model = WStandardItemModel()
    a = WStandardItem("a")
    with pytest.raises(TypeError):
        model.append_row((a,))
    model.append_row([a])
    assert model.item(0) is a


@pytest.mark.parametrize(
    "remove",
    [
        lambda m: m.clear(),
        lambda m: m.set_item(0, 0, WStandardItem("new")),
        lambda m: m.invisible_root_item.set_row_count(0),
    ],
    ids=["clear", "set-over", "shrink"],
)
@pytest.mark.parametrize(
    "use",
    [
        lambda i: i.text,
        lambda i: setattr(i, "text", "y"),
        lambda i: i.child(0),
        lambda i: WStandardItemModel().set_item(0, 0, i),
        lambda i: WStandardItemModel().append_row([i]),
    ],
    ids=["read", "write", "method", "hand over", "list hand over"],
)
def test_handle_of_a_deleted_item_raises_a_type_error_that_says_so(remove, use):
    """A handle of an item its model deleted gave nanobind's RuntimeWarning and a list of
    signatures: the TypeError a deleted widget's handle gives, and no warning."""
    model = WStandardItemModel()
    a = WStandardItem("a")
    model.append_row([a])
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        remove(model)
        with pytest.raises(TypeError, match=r"^this WStandardItem was deleted by the toolkit"):
            use(a)


def test_a_deleted_items_memory_goes_with_its_last_handle():
    guarded = _korvel._guarded_handle_count()
    model = WStandardItemModel()
    a = WStandardItem("a")
    model.append_row([a])
    model.clear()
    assert _korvel._guarded_handle_count() == guarded + 1
    fresh = [WStandardItem(f"n{i}") for i in range(200)]
    assert all(f is not a for f in fresh)
    del a
    gc.collect()
    assert _korvel._guarded_handle_count() == guarded


def test_item_properties_round_trip():
    item = WStandardItem("t")
    for name, value in [
        ("text", "héllo"), ("style_class", "warn"), ("tool_tip", "tip"), ("icon", "i.png"),
        ("checkable", True), ("checked", True), ("tristate", True), ("editable", True),
    ]:
        setattr(item, name, value)
        assert getattr(item, name) == value, name
    item.set_link("https://example.org/")


def test_item_tree():
    root = WStandardItem("root")
    root.append_row([WStandardItem("c0")])
    root.append_column([WStandardItem("x"), WStandardItem("y")])
    assert (root.row_count, root.column_count, root.has_children) == (2, 2, True)
    assert root.child(0).text == "c0"
    assert root.child(1, 1).text == "y"
    assert root.child(5) is None and root.child(-1) is None
    assert root.child(0).parent() is root
    root.insert_rows(0, 2)
    assert root.child(2).text == "c0"
    model = WStandardItemModel()
    model.append_row([root])
    top = model.index(0, 0)
    assert texts(model, 0, top) == [None, None, "c0", None]
    assert model.index_from_item(root.child(2)) == model.index(2, 0, top)
    assert model.item_from_index(model.index(2, 0, top)).text == "c0"
    assert model.parent_of(model.index(2, 0, top)) == top
    assert model.has_children(top)


@pytest.mark.parametrize(
    "call, error",
    [
        (lambda i: i.insert_rows(-1, 1), IndexError),
        (lambda i: i.insert_rows(5, 1), IndexError),
        (lambda i: i.insert_rows(0, -1), ValueError),
        (lambda i: i.insert_columns(2, 1), IndexError),
        (lambda i: i.set_row_count(-1), ValueError),
        (lambda i: i.set_row_count(10**9), RuntimeError),
        (lambda i: i.set_column_count(2**31), TypeError),
    ],
    ids=["negative-row", "row-past-end", "negative-count", "column-past-end",
         "negative-size", "absurd-size", "not-an-int32"],
)
def test_item_geometry_is_checked(call, error):
    item = WStandardItem("x")
    item.set_row_count(1)
    with pytest.raises(error):
        call(item)
    assert item.row_count == 1


def test_model_geometry_and_set_item():
    model = WStandardItemModel(3, 2)
    assert (model.row_count(), model.column_count()) == (3, 2)
    assert model.item(0, 0) is None and model.item(5, 5) is None
    cell = WStandardItem("c")
    model.set_item(4, 3, cell)
    assert (model.row_count(), model.column_count()) == (5, 4)
    assert model.item(4, 3) is cell
    with pytest.raises(IndexError):
        model.set_item(-1, 0, WStandardItem("n"))
    with pytest.raises(RuntimeError, match="std::bad_cast"):
        model.set_item(0, 0, "text")
    with pytest.raises(ValueError):
        WStandardItemModel(-1, 2)
    model.clear()
    assert (model.row_count(), model.column_count()) == (0, 0)


def test_display_data_is_text_or_none():
    model = WStandardItemModel(1, 2)
    assert model.display_data(model.index(0, 0)) is None
    model.set_data(model.index(0, 1), 42)
    assert model.display_data(model.index(0, 1)) == "42"
    assert model.data(model.index(0, 1)) == 42
    assert model.display_data(WModelIndex()) is None


@pytest.mark.parametrize(
    "value, stored",
    [(True, True), (1, 1), (1.5, 1.5), ("x", "x"), ([1], "[1]"), (None, None)],
    ids=["bool", "int", "float", "str", "other", "none"],
)
def test_set_header_data_conversions(value, stored):
    model = WStandardItemModel(1, 1)
    assert model.set_header_data(0, value) is True
    got = model.header_data(0)
    assert got == stored and type(got) is type(stored)


def test_set_header_data_refuses_out_of_range_ints():
    model = WStandardItemModel(1, 1)
    model.set_header_data(0, "kept")
    with pytest.raises(RuntimeError, match="std::bad_cast"):
        model.set_header_data(0, 2**63)
    assert model.header_data(0) == "kept"


def test_data_round_trips_python_values():
    import datetime

    model = WStandardItemModel(1, 1)
    i = model.index(0, 0)
    for value in [7, -1.25, "ünï", True, datetime.date(2024, 2, 29), datetime.time(12, 30)]:
        assert model.set_data(i, value, ItemDataRole.User)
        assert model.data(i, ItemDataRole.User) == value


def test_string_list_model():
    model = WStringListModel(("x", "y"))
    assert model.string_list == ["x", "y"]
    model.add_string("z")
    assert texts(model) == ["x", "y", "z"]
    model.set_string_list(["b", "a"])
    assert model.string_list == ["b", "a"]
    assert model.column_count() == 1
    assert not model.index(0, 1).is_valid
    for bad in ["abc", ["a", 1], None]:
        with pytest.raises(TypeError):
            model.set_string_list(bad)
    assert model.string_list == ["b", "a"]
    with pytest.raises(TypeError):
        WStringListModel("abc")


def test_abstract_models_cannot_be_made():
    for cls in (WAbstractItemModel, WAbstractListModel):
        with pytest.raises(TypeError):
            cls()


# --- Python subclasses --------------------------------------------------------------------------


class Squares(WAbstractListModel):
    def __init__(self, n):
        super().__init__()
        self.n = n

    def row_count(self, parent=WModelIndex()):
        return self.n

    def data(self, index, role=ItemDataRole.Display):
        return index.row**2 if role == ItemDataRole.Display else None

    def header_data(self, section, orientation=korvel.Orientation.Horizontal, role=0):
        return "square"


def test_python_list_model_is_called_back():
    model = Squares(5)
    assert model.index(4, 0).is_valid and not model.index(5, 0).is_valid
    assert model.display_data(model.index(3, 0)) == "9"
    proxy = korvel.WSortFilterProxyModel()
    proxy.source_model = model
    proxy.sort(0, korvel.SortOrder.Descending)
    assert texts(proxy) == ["16", "9", "4", "1", "0"]
    assert proxy.header_data(0) == "square"


def test_python_tree_model():
    class Tree(WAbstractItemModel):
        # Rows 0..2 at the top, each with two children; a child's id is its parent row + 1.
        def row_count(self, parent=WModelIndex()):
            if not parent.is_valid:
                return 3
            return 2 if parent.internal_id == 0 else 0

        def column_count(self, parent=WModelIndex()):
            return 1

        def index(self, row, column, parent=WModelIndex()):
            return self.create_index(row, column, 0 if not parent.is_valid else parent.row + 1)

        def parent_of(self, index):
            if index.internal_id == 0:
                return WModelIndex()
            return self.create_index(index.internal_id - 1, 0, 0)

        def data(self, index, role=0):
            if role != 0:
                return None
            if index.internal_id == 0:
                return f"top{index.row}"
            return f"child{index.internal_id - 1}.{index.row}"

    model = Tree()
    proxy = korvel.WSortFilterProxyModel()
    proxy.source_model = model
    proxy.set_filter_regexp("(top[02])|(child.*)")
    assert texts(proxy) == ["top0", "top2"]
    top2 = proxy.index(1, 0)
    assert texts(proxy, 0, top2) == ["child2.0", "child2.1"]
    assert proxy.parent_of(proxy.index(1, 0, top2)) == top2


def test_an_exception_in_an_override_is_reported(unraisable):
    class Broken(WAbstractListModel):
        def row_count(self, parent=WModelIndex()):
            raise ValueError("broken on purpose")

    model = Broken()
    proxy = korvel.WIdentityProxyModel()
    proxy.source_model = model
    assert proxy.row_count() == 0
    assert any(isinstance(u.exc_value, ValueError) for u in unraisable)


def test_an_override_returning_the_wrong_type_is_reported(unraisable):
    class Wrong(WAbstractListModel):
        def row_count(self, parent=WModelIndex()):
            return "three"

    proxy = korvel.WIdentityProxyModel()
    proxy.source_model = Wrong()
    assert proxy.row_count() == 0
    assert any(isinstance(u.exc_value, TypeError) for u in unraisable)


def test_a_subclass_model_lives_while_a_proxy_holds_it():
    model = Squares(3)
    ref = weakref.ref(model)
    proxy = korvel.WIdentityProxyModel()
    proxy.source_model = model
    del model
    gc.collect()
    assert ref() is not None
    assert proxy.source_model is ref()
    assert proxy.row_count() == 3
    del proxy
    gc.collect()
    assert ref() is None


class Rows(WAbstractListModel):
    """A list model over a Python list that announces its changes."""

    def __init__(self, values):
        super().__init__()
        self.values = list(values)

    def row_count(self, parent=WModelIndex()):
        return len(self.values)

    def data(self, index, role=ItemDataRole.Display):
        return self.values[index.row] if role == ItemDataRole.Display else None

    def append(self, value):
        n = len(self.values)
        self.begin_insert_rows(WModelIndex(), n, n)
        self.values.append(value)
        self.end_insert_rows()

    def remove(self, row):
        self.begin_remove_rows(WModelIndex(), row, row)
        del self.values[row]
        self.end_remove_rows()

    def replace(self, row, value):
        self.values[row] = value
        self.emit_data_changed(self.index(row, 0), self.index(row, 0))


def test_a_python_model_drives_a_dynamic_proxy():
    model = Rows(["pear", "apple", "fig"])
    proxy = korvel.WSortFilterProxyModel()
    proxy.source_model = model
    proxy.dynamic_sort_filter = True
    proxy.set_filter_regexp("[^f].*")
    proxy.sort(0)
    assert texts(proxy) == ["apple", "pear"]
    model.append("banana")
    assert texts(proxy) == ["apple", "banana", "pear"]
    model.replace(0, "zucchini")
    assert texts(proxy) == ["apple", "banana", "zucchini"]
    model.remove(1)
    assert texts(proxy) == ["banana", "zucchini"]
    model.begin_reset_model()
    model.values = ["kiwi"]
    model.end_reset_model()
    assert texts(proxy) == ["kiwi"]


def test_a_negative_row_count_reads_as_empty():
    class Negative(WAbstractListModel):
        def row_count(self, parent=WModelIndex()):
            return -5

    proxy = korvel.WSortFilterProxyModel()
    proxy.source_model = Negative()
    proxy.sort(0)
    assert proxy.row_count() == 0
    assert not proxy.index(0, 0).is_valid


@pytest.mark.parametrize("abstract", [korvel.WAbstractItemModel, korvel.WAbstractListModel])
def test_an_abstract_model_is_made_only_as_a_python_subclass(abstract):
    with pytest.raises(TypeError, match=f"{abstract.__name__} cannot be instantiated: derive"):
        abstract()

    class Model(abstract):
        pass

    assert isinstance(Model(), abstract)
