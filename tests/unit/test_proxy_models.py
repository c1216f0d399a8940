"""The proxy models: mapping, filtering, sorting, following the source, and lifetimes."""

import gc
import weakref

import pytest

from korvel import (
    ItemDataRole,
    SortOrder,
    WAbstractProxyModel,
    WIdentityProxyModel,
    WModelIndex,
    WReadOnlyProxyModel,
    WSortFilterProxyModel,
    WStandardItem,
    WStandardItemModel,
    WStringListModel,
)

FRUIT = [("pear", 3), ("apple", 1), ("fig", 3), ("café", 2), ("foo", 0), ("xfooy", 5)]


def fruit():
    model = WStandardItemModel()
    for name, n in FRUIT:
        count = WStandardItem()
        model.append_row([WStandardItem(name), count])
        model.set_data(model.index(model.row_count() - 1, 1), n)
    return model


def names(model, parent=WModelIndex()):
    return [model.display_data(model.index(r, 0, parent)) for r in range(model.row_count(parent))]


def proxy_of(source):
    p = WSortFilterProxyModel()
    p.source_model = source
    return p


def test_abstract_proxy_cannot_be_made():
    with pytest.raises(TypeError):
        WAbstractProxyModel()


@pytest.mark.parametrize("cls", [WIdentityProxyModel, WReadOnlyProxyModel, WSortFilterProxyModel])
def test_a_proxy_without_a_source_is_empty(cls):
    p = cls()
    assert p.source_model is None
    assert p.row_count() == 0 and p.column_count() == 0
    assert not p.index(0, 0).is_valid
    assert not p.map_to_source(WModelIndex()).is_valid
    assert p.display_data(WModelIndex()) is None
    with pytest.raises(TypeError):
        p.source_model = None


@pytest.mark.parametrize(
    "pattern, shown",
    [
        ("", [n for n, _ in FRUIT]),
        ("foo", ["foo"]),
        (".*foo.*", ["foo", "xfooy"]),
        ("FOO", []),
        ("caf.", ["café"]),
        ("[a-z]{3}", ["fig", "foo"]),
        ("p.*|a.*", ["pear", "apple"]),
    ],
    ids=["none", "full-match", "substring", "case-sensitive", "dot-is-a-character", "count",
         "alternation"],
)
def test_filter_regexp(pattern, shown):
    p = proxy_of(fruit())
    p.set_filter_regexp("zzz")
    p.set_filter_regexp(pattern)
    assert names(p) == shown


def test_bad_pattern_keeps_the_filter():
    p = proxy_of(fruit())
    p.set_filter_regexp("fig")
    with pytest.raises(RuntimeError):
        p.set_filter_regexp("(")
    assert names(p) == ["fig"]
    with pytest.raises(TypeError):
        p.set_filter_regexp(None)


def test_filter_key_column_and_role():
    source = fruit()
    source.item(2).tool_tip = "tip"
    p = proxy_of(source)
    assert p.filter_key_column == 0
    p.filter_key_column = 1
    p.set_filter_regexp("3")
    assert names(p) == ["pear", "fig"]
    p.filter_key_column = 0
    p.filter_role = ItemDataRole(ItemDataRole.ToolTip)
    p.set_filter_regexp("tip")
    assert names(p) == ["fig"]
    assert p.filter_role == ItemDataRole(ItemDataRole.ToolTip)
    for bad in [0, ItemDataRole.Display, None]:
        with pytest.raises(TypeError):
            p.filter_role = bad
        with pytest.raises(TypeError):
            p.sort_role = bad


def test_filter_on_a_long_cell_does_not_crash():
    source = WStringListModel(["a" * 1_000_000 + "x", "b"])
    p = proxy_of(source)
    p.set_filter_regexp(".*a.*")
    assert p.row_count() == 1
    p.set_filter_regexp("(a+)+b")
    assert p.row_count() == 0


def test_sort_is_stable_in_both_orders():
    p = proxy_of(fruit())
    assert p.sort_column == -1
    p.sort(1)
    assert (p.sort_column, p.sort_order) == (1, SortOrder.Ascending)
    assert names(p) == ["foo", "apple", "café", "pear", "fig", "xfooy"]
    p.sort(1, SortOrder.Descending)
    assert names(p) == ["xfooy", "pear", "fig", "café", "apple", "foo"]
    p.sort(0, 1)
    assert p.sort_order == SortOrder.Descending
    with pytest.raises(TypeError):
        p.sort(0, 5)
    p.sort(-1)
    assert names(p) == [n for n, _ in FRUIT]


def test_sort_role():
    source = fruit()
    for r in range(source.row_count()):
        source.set_data(source.index(r, 0), -r, ItemDataRole.User)
    p = proxy_of(source)
    p.sort_role = ItemDataRole(ItemDataRole.User)
    p.sort(0)
    assert names(p) == [n for n, _ in reversed(FRUIT)]


def test_mapping_round_trips_and_stale_indexes_are_invalid():
    source = fruit()
    p = proxy_of(source)
    p.sort(0)
    p.set_filter_regexp("[^f].*")
    for r in range(source.row_count()):
        i = source.index(r, 0)
        mapped = p.map_from_source(i)
        if source.display_data(i).startswith("f"):
            assert not mapped.is_valid
        else:
            assert p.map_to_source(mapped) == i
    held = p.index(0, 0)
    p.source_model = fruit()
    assert not p.map_to_source(held).is_valid
    assert p.display_data(held) is None
    assert not p.map_to_source(source.index(0, 0)).is_valid


@pytest.mark.parametrize(
    "dynamic, change, shown",
    [
        (False, lambda s: s.invisible_root_item.set_row_count(3), ["apple", "pear"]),
        (False, lambda s: s.append_row([WStandardItem("banana")]), ["apple", "café", "pear"]),
        (True, lambda s: s.append_row([WStandardItem("banana")]), ["apple", "banana", "café", "pear"]),
        (True, lambda s: setattr(s.item(1), "text", "zucchini"), ["café", "pear", "zucchini"]),
        (True, lambda s: setattr(s.item(1), "text", "fennel"), ["café", "pear"]),
        (False, lambda s: s.clear(), []),
    ],
    ids=["removal-always", "static-insert-waits", "dynamic-insert", "dynamic-move",
         "dynamic-filtered-out", "reset"],
)
def test_follows_the_source(dynamic, change, shown):
    source = fruit()
    p = proxy_of(source)
    p.dynamic_sort_filter = dynamic
    p.set_filter_regexp("[^f].*")
    p.sort(0)
    p.set_filter_regexp("[^fx].*")
    assert names(p) == ["apple", "café", "pear"]
    change(source)
    assert names(p) == shown
    for r in range(p.row_count()):
        assert p.map_from_source(p.map_to_source(p.index(r, 0))) == p.index(r, 0)


def test_invalidate_catches_up_with_a_static_proxy():
    source = fruit()
    p = proxy_of(source)
    p.sort(0)
    assert names(p)[:2] == ["apple", "café"]
    source.append_row([WStandardItem("banana")])
    assert "banana" not in names(p)
    p.invalidate()
    assert names(p)[:2] == ["apple", "banana"]


def test_identity_and_read_only():
    source = fruit()
    source.item(0).editable = True
    ident, ro = WIdentityProxyModel(), WReadOnlyProxyModel()
    ident.source_model = source
    ro.source_model = source
    assert names(ident) == names(ro) == [n for n, _ in FRUIT]
    assert ident.set_data(ident.index(0, 0), "PEAR")
    assert source.item(0).text == "PEAR"
    assert not ro.set_data(ro.index(0, 0), "x")
    assert not ro.set_header_data(0, "x")
    assert source.item(0).text == "PEAR"
    source.append_row([WStandardItem("kiwi")])
    assert names(ro)[-1] == "kiwi"


def test_proxy_over_proxy():
    sorted_ = proxy_of(fruit())
    sorted_.sort(0)
    top = WReadOnlyProxyModel()
    top.source_model = sorted_
    assert names(top) == sorted(n for n, _ in FRUIT)


def test_the_source_lives_while_the_proxy_holds_it():
    source = fruit()
    ref = weakref.ref(source)
    p = WSortFilterProxyModel()
    p.source_model = source
    assert p.source_model is source
    del source
    gc.collect()
    assert ref() is not None and p.row_count() == len(FRUIT)
    p.source_model = WStringListModel(["x"])
    gc.collect()
    assert ref() is None
    assert names(p) == ["x"]


def test_a_proxy_cannot_be_its_own_source():
    a, b = WSortFilterProxyModel(), WIdentityProxyModel()
    b.source_model = a
    for proxy, source in [(a, a), (a, b)]:
        with pytest.raises(ValueError):
            proxy.source_model = source
    assert a.source_model is None and a.row_count() == 0


def test_docstrings():
    assert "FULL-STRING" in WSortFilterProxyModel.set_filter_regexp.__doc__
    assert WSortFilterProxyModel.sort_column.__doc__.startswith("Current sort column")


def test_a_proxy_over_a_python_model_leaves_no_leak_at_exit():
    # The module holds the proxy, the proxy the model, the model's class the module's
    # globals: a cycle the collector must see through the proxy to break.
    import subprocess
    import sys
    import textwrap

    code = textwrap.dedent(
        """
        import korvel

        class Rows(korvel.WAbstractListModel):
            def row_count(self, parent=korvel.WModelIndex()):
                return 2

        rows = Rows()
        proxy = korvel.WSortFilterProxyModel()
        proxy.source_model = rows
        top = korvel.WReadOnlyProxyModel()
        top.source_model = proxy
        assert top.row_count() == 2
        """
    )
    import os

    import _korvel
    import korvel

    env = dict(os.environ)
    env["PYTHONPATH"] = os.pathsep.join(
        [os.path.dirname(_korvel.__file__), os.path.dirname(os.path.dirname(korvel.__file__))])
    result = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True,
                            env=env, timeout=60)
    assert result.returncode == 0, result.stderr
    assert "leak" not in result.stderr.lower(), result.stderr
