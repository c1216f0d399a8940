"""Themes seen in a real browser: each theme's sheet styles a button as that theme does, and a
theme set after the page rendered swaps the page's theme sheets and the button's classes."""

import pytest
from playwright.sync_api import expect

from korvel import (WBadge, WBootstrap2Theme, WBootstrap3Theme, WBootstrap5Theme, WCssTheme,
                    WPushButton)
from serving import run_browser_row

BS5 = ["/resources/node_modules/bootstrap5/dist/css/bootstrap.min.css",
       "/resources/themes/common/wt.css", "/resources/themes/common/bootstrap.css",
       "/resources/themes/bootstrap5/wt.css"]
POLISHED = ["/resources/themes/common/wt.css", "/resources/themes/common/plain.css",
            "/resources/themes/polished/wt.css"]


def theme_links(page):
    return page.eval_on_selector_all(
        "link[data-wt-theme]", "links => links.map(l => new URL(l.href).pathname)")


# (theme, CSS the button then has in the browser)
THEMED_BUTTONS = [
    pytest.param(WBootstrap5Theme, {"background-color": "rgb(108, 117, 125)",
                                    "border-top-left-radius": "6px"}, id="bootstrap5"),
    pytest.param(WBootstrap3Theme, {"background-color": "rgb(255, 255, 255)",
                                    "border-top-color": "rgb(204, 204, 204)"}, id="bootstrap3"),
    pytest.param(WBootstrap2Theme, {"background-color": "rgb(245, 245, 245)",
                                    "padding-left": "14px"}, id="bootstrap2"),
    pytest.param(lambda: WCssTheme("polished"), {"background-color": "rgb(47, 111, 222)",
                                                 "border-top-left-radius": "6px"},
                 id="polished"),
    pytest.param(lambda: WCssTheme("default"), {"cursor": "pointer"}, id="default"),
]


@pytest.mark.parametrize("make, css", THEMED_BUTTONS)
def test_a_theme_styles_a_button(page, make, css):
    def build(app, log, status):
        app.theme = make()
        button = app.root.add_widget(WPushButton("Themed"))
        button.clicked.connect(lambda: (log.append("clicked"), setattr(status, "text", "done")))

    def act(page):
        button = page.get_by_role("button", name="Themed")
        for name, value in css.items():
            expect(button).to_have_css(name, value)
        button.click()
        page.get_by_text("done").wait_for()

    assert run_browser_row(page, build, act) == ["clicked"]


def test_a_theme_set_after_rendering_replaces_the_sheets_and_classes(page):
    def build(app, log, status):
        app.use_style_sheet("data:text/css,.mine{color:rgb(1,2,3)}")
        app.theme = WCssTheme("polished")
        button = app.root.add_widget(WPushButton("Switch"))

        def switch():
            app.theme = WBootstrap5Theme()
            log.append(app.theme.name())
            status.text = "switched"

        button.clicked.connect(switch)

    def act(page):
        button = page.get_by_role("button", name="Switch")
        expect(button).to_have_css("background-color", "rgb(47, 111, 222)")
        assert theme_links(page) == POLISHED
        button.click()
        page.get_by_text("switched").wait_for()
        expect(button).to_have_class("btn btn-secondary")
        page.mouse.move(0, 0)  # off the button: its colour without hover
        expect(button).to_have_css("background-color", "rgb(108, 117, 125)")
        assert theme_links(page) == BS5
        # The theme's sheets stay ahead of the application's own.
        hrefs = page.eval_on_selector_all('link[rel="stylesheet"]', "ls => ls.map(l => l.href)")
        assert hrefs[-1].startswith("data:text/css")

    assert run_browser_row(page, build, act) == ["bootstrap5"]


def test_a_switch_to_a_theme_of_several_classes_and_back_keeps_the_page_working(page):
    # Bootstrap 5 gives a badge two classes ("badge bg-secondary"); the page's class
    # operations once got them as one name, which the browser refuses.
    errors = []
    page.on("console", lambda m: errors.append(m.text) if m.text.startswith("korvel") else None)

    def build(app, log, status):
        app.theme = WCssTheme("polished")
        app.root.add_widget(WBadge("7"))
        button = app.root.add_widget(WPushButton("Switch"))

        def switch():
            app.theme = WCssTheme("polished") if log else WBootstrap5Theme()
            log.append(app.theme.name())
            status.text = f"switched {len(log)}"

        button.clicked.connect(switch)

    def act(page):
        badge = page.locator(".Wt-badge, .badge").first
        expect(badge).to_have_class("Wt-badge")
        button = page.get_by_role("button", name="Switch")
        button.click()
        page.get_by_text("switched 1").wait_for()
        expect(badge).to_have_class("badge bg-secondary")
        button.click()
        page.get_by_text("switched 2").wait_for()
        expect(badge).to_have_class("Wt-badge")

    assert run_browser_row(page, build, act) == ["bootstrap5", "polished"]
    assert errors == []
