"""What a user sees of a few widgets' details in each of the toolkit's themes: a sorted
column's arrow. Each test takes screenshots."""

import pytest
from playwright.sync_api import expect

from korvel import (SortOrder, WBootstrap2Theme, WBootstrap3Theme, WBootstrap5Theme, WCssTheme,
                    WStandardItem, WStandardItemModel, WTableView, WTreeView)
from serving import run_browser_row

THEMES = [
    pytest.param(None, id="default"),  # no theme set: the application's default
    pytest.param(lambda: WCssTheme("polished"), id="polished"),
    pytest.param(WBootstrap2Theme, id="bootstrap2"),
    pytest.param(WBootstrap3Theme, id="bootstrap3"),
    pytest.param(WBootstrap5Theme, id="bootstrap5"),
]

ARROWS = "\u25b2\u25bc\u25b4\u25be"  # the arrows a sorted column's header may show


def shot(page, tmp_path, request, what):
    page.screenshot(path=tmp_path / f"{request.node.callspec.id}-{what}.png", full_page=True)


def views(app, make_theme, log):
    if make_theme:
        app.theme = make_theme()
    model = WStandardItemModel(4, 2)
    for r, (item, qty) in enumerate([("pear", "3"), ("apple", "1"), ("fig", "4"), ("kiwi", "2")]):
        model.set_data(model.index(r, 0), item)
        model.set_data(model.index(r, 1), qty)
    model.set_header_data(0, "Item")
    model.set_header_data(1, "Qty")
    table = app.root.add_widget(WTableView())
    table.id = "table"
    table.set_height(140)
    table.model = model
    table.sort_by_column(1, SortOrder.Ascending)

    tree_model = WStandardItemModel()
    for name in ("Fruit", "Nuts"):
        tree_model.append_row([WStandardItem(name)])
    tree_model.set_header_data(0, "Group")
    tree = app.root.add_widget(WTreeView())
    tree.id = "tree"
    tree.set_height(100)
    tree.model = tree_model
    tree.sort_by_column(0, SortOrder.Descending)
    log.append(model)
    log.append(tree_model)


@pytest.mark.parametrize("make_theme", THEMES)
def test_a_sorted_columns_header_shows_one_arrow(page, make_theme, request, tmp_path):
    page.set_viewport_size({"width": 1280, "height": 500})

    def act(page):
        shot(page, tmp_path, request, "views")
        for view, column, arrow in (("#table", 1, "\u25b2"), ("#tree", 0, "\u25bc")):
            header = page.locator(f"{view} .Wt-iv-hcell").nth(column)
            expect(header).to_have_attribute("aria-sort", "ascending" if arrow == "\u25b2"
                                             else "descending")
            text = header.inner_text()
            assert [c for c in text if c in ARROWS] == [arrow], text
            # Nothing in the header draws another one.
            drawn = header.evaluate(
                "h => [h, ...h.querySelectorAll('*')].flatMap(e => ['::before', '::after']"
                ".map(p => getComputedStyle(e, p).content))"
                ".filter(c => c !== 'none' && c !== 'normal')")
            assert drawn == []

    run_browser_row(page, lambda app, log, status: views(app, make_theme, log), act)
