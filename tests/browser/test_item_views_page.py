"""Table and tree views in a real browser: scrolling a large model shows the right rows from a
window the page holds, a header click sorts, a click selects and reaches Python with its
index, a tree node expands on a click, a model's edit changes one cell, and a column
dragged wider keeps its width on the server."""

import pytest
from playwright.sync_api import expect

from korvel import (SelectionMode, WAbstractListModel, WLength, WPushButton,
                    WStandardItem, WStandardItemModel, WStringListModel, WTableView, WText,
                    WTreeView)
from serving import run_browser_row, serving_page

ROWS = 10_000


def numbered(count, reverse=False):
    order = range(count - 1, -1, -1) if reverse else range(count)
    return [f"row {i:05d}" for i in order]


def table(app, log, status, strings):
    view = app.root.add_widget(WTableView())
    view.id = "tv"
    view.set_height(300)
    view.model = WStringListModel(strings)
    view.selection_mode = SelectionMode.Single

    def clicked(index, event):
        log.append(("clicked", index.row, index.column, view.is_selected(index)))
        status.text = f"clicked {index.row}"

    view.clicked.connect(clicked)
    return view


def large_table(app, log, status):
    table(app, log, status, numbered(ROWS))


def reversed_table(app, log, status):
    table(app, log, status, numbered(50, reverse=True))


def rows_in_page(page):
    return page.locator("#tv .Wt-iv-row").count()


def scroll_to_end(page):
    page.locator("#tv").get_by_text("row 00000", exact=True).wait_for()
    assert rows_in_page(page) < 200  # a window, not the model
    page.locator("#tv .Wt-iv-body").evaluate("b => { b.scrollTop = b.scrollHeight; }")
    last = page.locator("#tv").get_by_text(f"row {ROWS - 1:05d}", exact=True)
    expect(last).to_be_visible()
    expect(page.locator("#tv").get_by_text("row 00000", exact=True)).to_have_count(0)
    assert rows_in_page(page) < 200
    # Back to the middle: the rows of that viewport, again from the server.
    page.locator("#tv .Wt-iv-body").evaluate("b => { b.scrollTop = 5000 * 20; }")
    expect(page.locator("#tv").get_by_text("row 05002", exact=True)).to_be_visible()
    assert rows_in_page(page) < 200


def click_fifth(page):
    page.locator("#tv").get_by_text("row 00005", exact=True).click()
    page.get_by_text("clicked 5").wait_for()


def sort_by_header(page):
    first = page.locator("#tv .Wt-iv-row").first
    expect(first).to_have_text("row 00049")
    page.locator("#tv .Wt-iv-hcell").first.click()
    expect(first).to_have_text("row 00000")
    expect(page.locator("#tv .Wt-iv-sort-up")).to_have_count(1)
    page.locator("#tv .Wt-iv-hcell").first.click()
    expect(first).to_have_text("row 00049")
    first.click()
    page.get_by_text("clicked 0").wait_for()


def tree(app, log, status):
    model = WStandardItemModel()
    for name, children in [("Fruit", ["Apple", "Pear"]), ("Vegetables", ["Leek"])]:
        node = WStandardItem(name)
        for child in children:
            node.append_row([WStandardItem(child)])
        model.append_row([node])
    view = app.root.add_widget(WTreeView())
    view.id = "tree"
    view.set_height(200)
    view.model = model

    def clicked(index, event):
        log.append(("clicked", index.row, index.parent().row, index.parent().is_valid))
        status.text = f"clicked {model.display_data(index)}"

    view.clicked.connect(clicked)


def expand_fruit(page):
    tree_view = page.locator("#tree")
    expect(tree_view.get_by_text("Apple", exact=True)).to_have_count(0)  # lazily: not yet
    tree_view.locator(".Wt-iv-row", has_text="Fruit").locator(".Wt-iv-toggle").click()
    tree_view.get_by_text("Pear", exact=True).click()
    page.get_by_text("clicked Pear").wait_for()
    # Collapsing takes the children off the page.
    tree_view.locator(".Wt-iv-row", has_text="Fruit").locator(".Wt-iv-toggle").click()
    expect(tree_view.get_by_text("Pear", exact=True)).to_have_count(0)


def editable(app, log, status):
    model = WStandardItemModel(200, 2)
    for row in range(200):
        model.set_item(row, 0, WStandardItem(f"name {row}"))
        model.set_item(row, 1, WStandardItem(f"value {row}"))
    view = app.root.add_widget(WTableView())
    view.id = "tv"
    view.set_height(300)
    view.model = model
    button = app.root.add_widget(WPushButton("Change"))

    def change():
        model.item(3, 1).text = "changed"
        log.append(("changed", model.display_data(model.index(3, 1))))

    button.clicked.connect(change)


def slots_of_every_arity(app, log, status):
    view = table(app, log, status, numbered(10))
    log.clear()
    view.clicked.disconnect_all_slots()

    def fails(index, event):
        raise ValueError("a slot's mistake")

    view.clicked.connect(fails)  # reported, and the later slots still run
    view.clicked.connect(lambda: log.append(("none",)))
    view.clicked.connect(lambda *args: log.append(
        ("args",) + tuple(type(a).__name__ for a in args) + (args[0].row,)))
    view.clicked.connect(lambda index, event: setattr(status, "text", f"clicks {len(log)}"))


def click_twice(page):
    page.locator("#tv").get_by_text("row 00002", exact=True).click()
    page.get_by_text("clicks 2").wait_for()
    page.locator("#tv").get_by_text("row 00003", exact=True).click()
    page.get_by_text("clicks 4").wait_for()


def two_columns(app, log, status):
    model = WStandardItemModel(30, 2)
    for row in range(30):
        model.set_item(row, 0, WStandardItem(f"a{row}"))
        model.set_item(row, 1, WStandardItem(f"b{row}"))
    view = app.root.add_widget(WTableView())
    view.id = "tv"
    view.set_height(300)
    view.model = model
    button = app.root.add_widget(WPushButton("Widen"))
    button.clicked.connect(lambda: (view.set_column_width(1, WLength(300)), log.append("widened")))


def drag_a_column_wider(page):
    handle = page.locator("#tv .Wt-iv-resize").first.bounding_box()
    page.mouse.move(handle["x"] + 2, handle["y"] + 5)
    page.mouse.down()
    page.mouse.move(handle["x"] + 82, handle["y"] + 5, steps=4)
    page.mouse.up()
    cell = page.locator("#tv").get_by_text("a0", exact=True).locator("..")
    expect(page.locator("#tv .Wt-iv-sort-up")).to_have_count(0)  # the drag sorted nothing
    page.evaluate("() => Wt.idle()")
    # The server now renders the columns with the dragged width: a change of the other
    # column's width keeps it.
    page.get_by_role("button", name="Widen").click()
    page.wait_for_function("() => document.querySelector('#tv').style"
                           ".getPropertyValue('--wt-cols').endsWith('300px')")
    assert round(cell.bounding_box()["width"]) == 230


def tasks(app, log, status):
    model = WStandardItemModel()
    items = []
    for name in ("wash", "cook", "read"):
        item = WStandardItem(name)
        item.checkable = True
        items.append(item)
        model.append_row([item])
    view = app.root.add_widget(WTableView())
    view.id = "tv"
    view.set_height(200)
    view.model = model
    button = app.root.add_widget(WPushButton("Report"))
    button.clicked.connect(lambda: (log.append([item.checked for item in items]),
                                    setattr(status, "text", "reported")))


def tick_cook(page):
    page.locator("#tv .Wt-iv-row", has_text="cook").locator(".Wt-iv-check").check()
    page.evaluate("() => Wt.idle()")
    page.get_by_role("button", name="Report").click()
    page.get_by_text("reported").wait_for()


def keyed(app, log, status):
    view = table(app, log, status, numbered(ROWS))
    log.clear()
    view.clicked.disconnect_all_slots()
    model = view.model

    def changed():
        rows = [r for r in range(ROWS) if view.is_selected(model.index(r, 0))][:3]
        log.append(("selection", rows))
        status.text = f"selected {rows}"

    view.selection_changed.connect(changed)


def keys_move_the_selection(page):
    page.locator("#tv").get_by_text("row 00002", exact=True).click()
    page.get_by_text("selected [2]").wait_for()
    page.keyboard.press("ArrowDown")
    page.get_by_text("selected [3]").wait_for()
    page.keyboard.press("End")
    expect(page.locator("#tv .Wt-selected")).to_have_text(f"row {ROWS - 1:05d}")
    expect(page.locator("#tv .Wt-selected")).to_be_in_viewport()


class Computed(WAbstractListModel):
    """A Python model of a million computed rows that counts what the view asks of it."""

    def __init__(self):
        super().__init__()
        self.asked = 0

    def row_count(self, parent=None):
        return 0 if parent is not None and parent.is_valid else 1_000_000

    def data(self, index, role=0):
        if role != 0:
            return None
        self.asked += 1
        return f"computed {index.row}"


def python_model(app, log, status):
    view = app.root.add_widget(WTableView())
    view.id = "tv"
    view.set_height(300)
    model = Computed()
    view.model = model
    view.clicked.connect(lambda index, event: (
        log.append(("clicked", model.display_data(index), model.asked < 2000)),
        setattr(status, "text", "clicked")))


def scroll_a_python_model(page):
    body = page.locator("#tv .Wt-iv-body")
    body.evaluate("b => { b.scrollTop = b.scrollHeight; }")
    last = page.locator("#tv").get_by_text("computed 999999", exact=True)
    last.click()
    page.get_by_text("clicked", exact=True).wait_for()


# Records what changes inside the view from now on: the cells whose content changed, and
# whether anything else did.
WATCH = """() => {
  const view = document.querySelector('#tv');
  window.__touched = new Set();
  new MutationObserver((records) => {
    for (const r of records) {
      const node = r.target.nodeType === 1 ? r.target : r.target.parentElement;
      const cell = node.closest('.Wt-iv-cell');
      window.__touched.add(cell ? cell.id : 'outside a cell: ' + node.className);
    }
  }).observe(view, { subtree: true, childList: true, characterData: true, attributes: true });
}"""


def change_one_cell(page):
    page.locator("#tv").get_by_text("value 3", exact=True).wait_for()
    page.evaluate(WATCH)
    page.get_by_role("button", name="Change").click()
    page.locator("#tv").get_by_text("changed", exact=True).wait_for()
    touched = page.evaluate("() => Array.from(window.__touched)")
    assert len(touched) == 1 and touched[0].endswith("_c1"), touched


@pytest.mark.parametrize("build, act, expected", [
    (large_table, scroll_to_end, []),
    (large_table, click_fifth, [("clicked", 5, 0, True)]),
    (reversed_table, sort_by_header, [("clicked", 0, 0, True)]),
    (tree, expand_fruit, [("clicked", 1, 0, True)]),
    (editable, change_one_cell, [("changed", "changed")]),
    (python_model, scroll_a_python_model, [("clicked", "computed 999999", True)]),
    (two_columns, drag_a_column_wider, ["widened"]),
    (tasks, tick_cook, [[False, True, False]]),
    (keyed, keys_move_the_selection,
     [("selection", [2]), ("selection", [3]), ("selection", [ROWS - 1])]),
    # The raising slot's error goes to the unraisable-exception hook, which pytest turns into
    # a warning.
    pytest.param(slots_of_every_arity, click_twice,
                 [("none",), ("args", "WModelIndex", "WMouseEvent", 2),
                  ("none",), ("args", "WModelIndex", "WMouseEvent", 3)],
                 marks=pytest.mark.filterwarnings(
                     "ignore::pytest.PytestUnraisableExceptionWarning")),
], ids=["table: scroll 10,000 rows to the end and back", "table: a click selects a row",
        "table: header clicks sort both ways", "tree: a node expands and collapses",
        "table: a model edit changes that one cell in the page",
        "table: a Python model of a million rows is asked for the window only",
        "table: a column dragged wider keeps its width on the server",
        "table: ticking a check box checks the model's item",
        "table: the arrow and end keys move the selection and scroll to it",
        "table: click slots with no parameters, *args, and one that raises"])
def test_item_views_in_the_browser(page, build, act, expected):
    assert run_browser_row(page, build, act) == expected


def test_a_model_shared_by_two_sessions_reaches_the_other_view_on_its_own_thread(new_context):
    """An edit of a model shown in two sessions must not run the other session's view on the
    editing session's thread: the other view updates in its own session, by server push."""
    shared = WStringListModel(["first"])

    def fill(app):
        app.enable_updates(True)
        view = app.root.add_widget(WTableView())
        view.id = "tv"
        view.set_height(200)
        view.model = shared
        add = app.root.add_widget(WPushButton("Add"))
        add.clicked.connect(lambda: shared.add_string(f"added {shared.row_count()}"))
        app.root.add_widget(WText("ready"))

    with serving_page(fill) as srv:
        pages = [new_context().new_page() for _ in range(2)]
        for page in pages:
            page.goto(srv.url)
            page.get_by_text("ready").wait_for()
        pages[0].get_by_role("button", name="Add").click()
        for page in pages:
            expect(page.locator("#tv").get_by_text("added 1", exact=True)).to_be_visible()
        for page in pages:
            page.context.close()
