"""Switching what a stacked widget shows: what the user does in the page, what Python then sees,
and what the page shows."""

import pytest
from playwright.sync_api import expect

from korvel import WPushButton, WStackedWidget, WText
from serving import run_browser_row


def stacked_pages(app, log, status):
    stack = app.root.add_widget(WStackedWidget())
    pages = [stack.add_widget(WText(f"page {name}")) for name in "ABC"]
    button = app.root.add_widget(WPushButton("Next"))

    def next_page():
        stack.current_index = (stack.current_index + 1) % stack.count
        log.append(("current", stack.current_index, stack.widget(stack.current_index) is pages[
            stack.current_index]))
        status.text = f"showing {stack.current_index}"

    button.clicked.connect(next_page)


def show_the_third_page(page):
    expect(page.get_by_text("page A")).to_be_visible()
    for name in "BC":
        expect(page.get_by_text(f"page {name}")).to_be_hidden()
    # The pages stay the same elements: a switch changes their visibility, not the markup.
    page.get_by_text("page C").evaluate("e => { e.dataset.mark = 'kept'; }")
    page.get_by_role("button", name="Next").click()
    page.get_by_text("showing 1").wait_for()
    page.get_by_role("button", name="Next").click()
    page.get_by_text("showing 2").wait_for()
    expect(page.get_by_text("page C")).to_be_visible()
    expect(page.get_by_text("page C")).to_have_attribute("data-mark", "kept")
    for name in "AB":
        expect(page.get_by_text(f"page {name}")).to_be_hidden()


@pytest.mark.parametrize("build, act, expected", [
    (stacked_pages, show_the_third_page, [("current", 1, True), ("current", 2, True)]),
], ids=["stacked widget: the server switches the shown child"])
def test_menus_in_the_browser(page, build, act, expected):
    assert run_browser_row(page, build, act) == expected
