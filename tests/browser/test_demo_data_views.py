"""The demo's tables and trees of data in a real browser: the table of 100,000 stars scrolls to
its last row, sorts by a header either way and selects a star; the tree opens a branch."""

from playwright.sync_api import expect

# Header clicks and the first two rows they bring up: each differs from the unsorted rows
# ("Altair 0001", "Betelgeuse 0001"), so that a click which sorted nothing fails.
SORTS = [
    ("Distance (ly)", "ascending", [["Altair 0001", "0.0", "0.00"],
                                    ["Altair 0501", "0.0", "5.00"]]),
    ("Distance (ly)", "descending", [["Betelgeuse 0117", "999.9", "10.09"],
                                     ["Betelgeuse 0617", "999.9", "0.09"]]),
    ("Magnitude", "ascending", [["Altair 0001", "0.0", "0.00"],
                                ["Altair 0076", "850.0", "0.00"]]),
    ("Star", "ascending", [["Altair 0001", "0.0", "0.00"],
                           ["Altair 0002", "838.0", "5.80"]]),
    ("Star", "descending", [["Vega 5000", "208.1", "7.71"],
                            ["Vega 4999", "370.1", "1.91"]]),
]


def test_the_demo_table_scrolls_sorts_and_the_tree_opens(page, demo):
    page.goto(demo)
    page.get_by_role("link", name="Tables and trees of data").click()
    table = page.locator(".Wt-tableview")
    body = table.locator(".Wt-iv-body")
    rows = table.locator(".Wt-iv-row")

    # The last of the 100,000 rows, brought in by the scroll.
    body.evaluate("b => { b.scrollTop = b.scrollHeight; }")
    last = rows.filter(has_text="Vega 5000")
    expect(last.locator(".Wt-iv-cell")).to_have_text(["Vega 5000", "208.1", "7.71"])
    expect(rows.filter(has_text="Altair 0001")).to_have_count(0)
    body.evaluate("b => { b.scrollTop = 0; }")

    for header, order, first_two in SORTS:
        cell = table.locator(".Wt-iv-hcell", has_text=header)
        cell.click()
        expect(cell).to_have_attribute("aria-sort", order)
        for row, texts in zip((rows.nth(0), rows.nth(1)), first_two):
            expect(row.locator(".Wt-iv-cell")).to_have_text(texts)

    rows.first.click()
    page.get_by_text("Selected: Vega 5000 (row 1 as sorted)").wait_for()
    tree = page.locator(".Wt-treeview")
    expect(tree.get_by_text("Earth", exact=True)).to_have_count(0)
    tree.locator(".Wt-iv-row", has_text="Solar system").locator(".Wt-iv-toggle").click()
    tree.locator(".Wt-iv-row", has_text="Inner planets").locator(".Wt-iv-toggle").click()
    tree.get_by_text("Earth", exact=True).click()
    page.get_by_text("You clicked Earth.").wait_for()
