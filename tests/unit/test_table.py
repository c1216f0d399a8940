"""WTable and its cells, rows and columns: structure, references and hand-backs."""

import gc
import warnings

import pytest

from korvel import (WContainerWidget, WInteractWidget, WTable, WTableCell, WTableColumn,
                    WTableRow, WText)


def test_classes():
    assert issubclass(WTable, WInteractWidget)
    assert issubclass(WTableCell, WContainerWidget)
    for cls in (WTableCell, WTableRow, WTableColumn):
        with pytest.raises(TypeError):
            cls()


def test_element_at_grows_and_reads_back_its_indexes():
    table = WTable()
    cell = table.element_at(2, 1)
    assert (table.row_count, table.column_count) == (3, 2)
    assert (cell.row, cell.column) == (2, 1)
    assert table.element_at(2, 1) is cell
    cell.add_widget(WText("in a cell"))
    assert cell.count == 1


@pytest.mark.parametrize("row, column", [
    (-1, 0), (0, -1), (100000, 0), (0, 1000), (5000, 500),
], ids=["negative-row", "negative-column", "too-many-rows", "too-many-columns", "too-many-cells"])
def test_element_at_refuses_absurd_indexes(row, column):
    table = WTable()
    with pytest.raises(IndexError):
        table.element_at(row, column)
    assert table.row_count == 0


@pytest.mark.parametrize("call", [
    lambda t: t.insert_row(2), lambda t: t.insert_row(-1),
    lambda t: t.insert_column(2), lambda t: t.insert_column(-1),
    lambda t: t.insert_row(0).element_at(-1),
], ids=["row-past-the-end", "negative-row", "column-past-the-end", "negative-column",
        "row-element-at-negative"])
def test_insertions_are_range_checked(call):
    table = WTable()
    table.element_at(0, 0)
    with pytest.raises(IndexError):
        call(table)


@pytest.mark.parametrize("bad", [1.5, None, "1", 2 ** 31])
def test_indexes_must_be_ints(bad):
    with pytest.raises(TypeError):
        WTable().element_at(bad, 0)


def test_insert_row_then_remove_row_hands_back_the_same_object():
    table = WTable()
    table.element_at(1, 1)
    row = table.insert_row(0)
    assert isinstance(row, WTableRow) and row.row_num == 0
    assert table.element_at(1, 0).row == 1  # the old rows moved down
    removed = table.remove_row(0)
    assert removed is row and row.row_num == -1
    assert table.row_count == 2


def test_remove_row_no_one_refers_to_gives_a_new_owning_row():
    table = WTable()
    table.element_at(1, 1).add_widget(WText("goes with its row"))
    gc.collect()
    row = table.remove_row(1)
    assert isinstance(row, WTableRow) and row.row_num == -1
    cell = row.element_at(1)
    assert (cell.row, cell.column) == (-1, -1)
    del row, cell
    gc.collect()


@pytest.mark.parametrize("index", [-1, 5])
def test_removing_what_is_not_there_gives_none(index):
    table = WTable()
    table.element_at(1, 1)
    assert table.remove_row(index) is None
    assert table.remove_column(index) is None


def test_columns():
    table = WTable()
    table.element_at(1, 1)
    column = table.insert_column(1)
    assert isinstance(column, WTableColumn) and column.column_num == 1
    assert table.column_count == 3
    removed = table.remove_column(1)
    assert removed is column and column.column_num == -1


def test_spans_read_back():
    cell = WTable().element_at(0, 0)
    cell.row_span, cell.column_span = 2, 3
    assert (cell.row_span, cell.column_span) == (2, 3)


def test_clear_empties_the_table_and_its_handles_become_unusable():
    table = WTable()
    row = table.insert_row(0)
    cell = table.element_at(0, 0)
    table.clear()
    assert (table.row_count, table.column_count) == (0, 0)
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", RuntimeWarning)
        for stale in (lambda: row.row_num, lambda: cell.row):
            with pytest.raises(TypeError):
                stale()
