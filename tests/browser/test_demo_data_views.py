"""The demo's tables and trees of data in a real browser: the table sorts by a header and
selects a star, the tree opens a branch."""

from pathlib import Path

from playwright.sync_api import expect

from serving import free_port, interrupt, python_process


def test_the_demo_table_sorts_and_the_tree_opens(page):
    demo = Path(__file__).resolve().parents[2] / "examples" / "demo.py"
    port = free_port()
    with python_process([demo, "--http-port", str(port)], cwd=demo.parent) as process:
        assert "korvel demo on" in process.stdout.readline()
        page.goto(f"http://127.0.0.1:{port}/")
        page.get_by_role("link", name="Tables and trees of data").click()
        table = page.locator(".Wt-tableview")
        table.get_by_text("Distance (ly)").click()
        first = table.locator(".Wt-iv-row").first
        expect(first.locator(".Wt-iv-cell").nth(1)).to_have_text("0.0")
        table.get_by_text("Magnitude").click()
        expect(first.locator(".Wt-iv-cell").nth(2)).to_have_text("0.00")
        first.click()
        page.get_by_text("(row 1 as sorted)").wait_for()
        tree = page.locator(".Wt-treeview")
        expect(tree.get_by_text("Earth", exact=True)).to_have_count(0)
        tree.locator(".Wt-iv-row", has_text="Solar system").locator(".Wt-iv-toggle").click()
        tree.locator(".Wt-iv-row", has_text="Inner planets").locator(".Wt-iv-toggle").click()
        tree.get_by_text("Earth", exact=True).click()
        page.get_by_text("You clicked Earth.").wait_for()
        interrupt(process)
    assert process.returncode == 0
