"""Switching what a stacked widget shows: what the user does in the page, what Python then sees,
and what the page shows."""

import re

import pytest
from playwright.sync_api import expect

from korvel import (WBootstrap2Theme, WBootstrap3Theme, WBootstrap5Theme, WCssTheme, WMenu,
                    WMenuItem, WPanel, WPopupMenu, WPushButton, WStackedWidget, WTabWidget, WText,
                    internal_path)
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


def menu_over_a_stack(app, log, status):
    stack = WStackedWidget()
    menu = app.root.add_widget(WMenu(stack))
    app.root.add_widget(stack)
    items = [menu.add_item(WMenuItem(name, WText(f"{name} page"))) for name in
             ("Home", "Docs", "About")]
    menu.set_internal_path_enabled()

    def selected(item):
        log.append(("selected", item.text, item is items[menu_index(item)], app.internal_path))
        status.text = f"on {item.text}"

    def menu_index(item):
        return [i.text for i in items].index(item.text)

    menu.item_selected.connect(selected)


def follow_the_menu_and_go_back(page):
    expect(page.get_by_text("Home page")).to_be_visible()
    expect(page.get_by_text("Docs page")).to_have_count(0)  # lazy: not on the page yet
    # Switching pages changes classes and visibility: the elements stay the same.
    page.get_by_role("link", name="Home").evaluate("e => { e.dataset.mark = 'kept'; }")
    page.get_by_text("Home page").evaluate("e => { e.dataset.mark = 'kept'; }")
    page.get_by_role("link", name="Docs").click()
    page.get_by_text("on Docs").wait_for()
    expect(page.get_by_text("Docs page")).to_be_visible()
    expect(page.get_by_text("Home page")).to_be_hidden()
    expect(page).to_have_url(re.compile(r"/docs$"))
    expect(page.get_by_role("link", name="Docs")).to_have_class(re.compile(r"\bactive\b"))
    page.get_by_role("link", name="About").click()
    page.get_by_text("on About").wait_for()
    expect(page).to_have_url(re.compile(r"/about$"))
    page.go_back()
    page.get_by_text("on Docs").wait_for()
    expect(page.get_by_text("Docs page")).to_be_visible()
    expect(page.get_by_text("About page")).to_be_hidden()
    expect(page).to_have_url(re.compile(r"/docs$"))
    page.go_back()
    page.get_by_text("on Home").wait_for()
    expect(page.get_by_text("Home page")).to_be_visible()
    expect(page.get_by_text("Home page")).to_have_attribute("data-mark", "kept")
    expect(page.get_by_role("link", name="Home")).to_have_attribute("data-mark", "kept")
    page.go_forward()
    page.get_by_text("on Docs").wait_for()


def menu_following_the_path_first(app, log, status):
    # Regression: adding the item the path names selected it while its hand-over had not yet
    # made the Python object usable, and the slot could not read it.
    stack = WStackedWidget()
    menu = app.root.add_widget(WMenu(stack))
    app.root.add_widget(stack)
    menu.set_internal_path_enabled("/site")
    menu.item_selected.connect(lambda item: log.append(("selected", item.text)))
    for name in ("Home", "About"):
        menu.add_item(WMenuItem(name, WText(f"{name} page")))
    status.text = f"ready at {app.internal_path}"


def open_a_bookmarked_page(page):
    page.goto(page.url.rstrip("/") + "/site/about")
    page.get_by_text("ready at /site/about").wait_for()
    expect(page.get_by_text("About page")).to_be_visible()
    expect(page.get_by_role("link", name="About")).to_have_class(re.compile(r"\bactive\b"))
    page.get_by_role("link", name="Home").click()
    expect(page).to_have_url(re.compile(r"/site/home$"))
    expect(page.get_by_text("Home page")).to_be_visible()


def menu_with_a_linked_item(app, log, status):
    stack = WStackedWidget()
    menu = app.root.add_widget(WMenu(stack))
    app.root.add_widget(stack)
    items = [menu.add_item(WMenuItem(name, WText(f"{name} page"))) for name in ("A", "B", "C")]
    items[2].set_link(internal_path("/c"))
    items[1].checkable = True
    app.on_internal_path_changed(lambda path: log.append(("path", path)))
    read = app.root.add_widget(WPushButton("Read"))

    def selected(item):
        log.append(("selected", [item is i for i in items].index(True)))
        status.text = f"on {item.text}"

    def report():
        log.append(("checked", items[1].checked))
        status.text = f"checked {items[1].checked}"

    menu.item_selected.connect(selected)
    read.clicked.connect(report)


def click_each_item(page):
    page.get_by_role("link", name="B").click()
    page.get_by_text("on B").wait_for()
    expect(page.get_by_text("B page")).to_be_visible()
    page.get_by_role("checkbox").check()
    page.get_by_role("button", name="Read").click()
    page.get_by_text("checked True").wait_for()
    page.get_by_role("link", name="C").click()
    page.get_by_text("on C").wait_for()
    expect(page.get_by_text("C page")).to_be_visible()
    expect(page).to_have_url(re.compile(r"/c$"))
    page.get_by_role("link", name="A").click()
    page.get_by_text("on A").wait_for()
    expect(page.get_by_text("A page")).to_be_visible()
    expect(page).to_have_url(re.compile(r"/c$"))  # a plain item leaves the path alone


def tabs(app, log, status):
    tab_widget = app.root.add_widget(WTabWidget())
    for name in ("One", "Two", "Three"):
        tab_widget.add_tab(WText(f"tab {name}"), name)
    tab_widget.set_tab_closeable(1, True)

    def changed(index):
        log.append(("current", index, tab_widget.tab_text(index)))
        status.text = f"tab {index} current"

    tab_widget.current_changed.connect(changed)


def switch_and_close_tabs(page):
    expect(page.get_by_text("tab One")).to_be_visible()
    page.get_by_role("tab", name="Two").click()
    page.get_by_text("tab 1 current").wait_for()
    expect(page.get_by_text("tab Two")).to_be_visible()
    expect(page.get_by_text("tab One")).to_be_hidden()
    page.get_by_title("Close").click()
    page.get_by_text("tab 2 current").wait_for()
    expect(page.get_by_role("tab", name="Two")).to_be_hidden()
    expect(page.get_by_text("tab Three")).to_be_visible()


def tabs_with_a_disabled_one(app, log, status):
    tab_widget = app.root.add_widget(WTabWidget())
    for name in ("One", "Two", "Three"):
        tab_widget.add_tab(WText(f"tab {name}"), name)
    tab_widget.set_tab_enabled(1, False)
    tab_widget.set_tab_closeable(2, True)
    tab_widget.current_changed.connect(lambda index: log.append(("current", index)))
    read = app.root.add_widget(WPushButton("Read"))

    def report():
        log.append(("index", tab_widget.current_index))
        status.text = f"index {tab_widget.current_index}"

    read.clicked.connect(report)


def close_the_tab_after_a_disabled_one(page):
    page.get_by_role("tab", name="Three").click()
    expect(page.get_by_text("tab Three")).to_be_visible()
    page.get_by_title("Close").click()
    expect(page.get_by_role("tab", name="Three")).to_be_hidden()
    expect(page.get_by_text("tab One")).to_be_visible()
    expect(page.get_by_text("tab Two")).to_be_hidden()
    expect(page.get_by_role("tab", name="One")).to_have_class(re.compile(r"\bactive\b"))
    expect(page.get_by_role("tab", name="Two")).not_to_have_class(re.compile(r"\bactive\b"))
    page.get_by_role("button", name="Read").click()
    page.get_by_text("index 0").wait_for()


def tabs_left_without_an_enabled_one(app, log, status):
    tab_widget = app.root.add_widget(WTabWidget())
    for name in ("One", "Two"):
        tab_widget.add_tab(WText(f"tab {name}"), name)
    tab_widget.current_index = 1
    tab_widget.set_tab_enabled(0, False)
    tab_widget.set_tab_closeable(1, True)
    tab_widget.current_changed.connect(lambda index: log.append(("current", index)))
    read = app.root.add_widget(WPushButton("Read"))

    def report():
        log.append(("index", tab_widget.current_index))
        status.text = f"index {tab_widget.current_index}"

    read.clicked.connect(report)


def close_the_only_enabled_tab(page):
    expect(page.get_by_text("tab Two")).to_be_visible()
    page.get_by_title("Close").click()
    expect(page.get_by_role("tab", name="Two")).to_be_hidden()
    expect(page.get_by_text("tab Two")).to_be_hidden()
    expect(page.get_by_text("tab One")).to_be_hidden()
    expect(page.get_by_role("tab", name="One")).not_to_have_class(re.compile(r"\bactive\b"))
    page.get_by_role("button", name="Read").click()
    page.get_by_text("index -1").wait_for()


def collapsible_panel(app, log, status):
    panel = app.root.add_widget(WPanel())
    panel.title = "Settings"
    panel.collapsible = True
    panel.set_central_widget(WText("panel body"))
    button = app.root.add_widget(WPushButton("Read"))

    def read():
        log.append(("collapsed", panel.collapsed))
        status.text = f"collapsed {panel.collapsed}"

    button.clicked.connect(read)


def collapse_and_expand_the_panel(page):
    expect(page.get_by_text("panel body")).to_be_visible()
    page.get_by_title("Collapse").click()
    expect(page.get_by_text("panel body")).to_be_hidden()
    page.get_by_title("Expand").press("Enter")  # the keyboard reaches the button too
    expect(page.get_by_text("panel body")).to_be_visible()
    page.get_by_title("Collapse").press(" ")
    expect(page.get_by_text("panel body")).to_be_hidden()
    page.get_by_role("button", name="Read").click()
    page.get_by_text("collapsed True").wait_for()
    page.get_by_text("Settings").click()  # the title toggles a collapsible panel too
    expect(page.get_by_text("panel body")).to_be_visible()
    page.get_by_role("button", name="Read").click()
    page.get_by_text("collapsed False").wait_for()


@pytest.mark.parametrize("build, act, expected", [
    (stacked_pages, show_the_third_page, [("current", 1, True), ("current", 2, True)]),
    (menu_over_a_stack, follow_the_menu_and_go_back, [
        ("selected", "Docs", True, "/docs"), ("selected", "About", True, "/about"),
        ("selected", "Docs", True, "/docs"), ("selected", "Home", True, "/"),
        ("selected", "Docs", True, "/docs")]),
    (menu_following_the_path_first, open_a_bookmarked_page, [
        ("selected", "About"), ("selected", "Home")]),
    (menu_with_a_linked_item, click_each_item, [
        ("selected", 1), ("checked", True), ("selected", 2), ("path", "/c"), ("selected", 0)]),
    (tabs, switch_and_close_tabs, [("current", 1, "Two"), ("current", 2, "Three")]),
    (tabs_with_a_disabled_one, close_the_tab_after_a_disabled_one, [
        ("current", 2), ("current", 0), ("index", 0)]),
    (tabs_left_without_an_enabled_one, close_the_only_enabled_tab, [("index", -1)]),
    (collapsible_panel, collapse_and_expand_the_panel, [
        ("collapsed", True), ("collapsed", False)]),
], ids=["stacked widget: the server switches the shown child",
        "menu: clicks switch the stack and the internal path, back and forward follow",
        "menu: a bookmarked internal path opens its page, items added after enabling",
        "menu: items are the objects Python made, an internal-path link, a check box",
        "tabs: a click switches, the close icon hides the tab",
        "tabs: closing the current tab passes over a disabled one",
        "tabs: closing the only enabled tab leaves none current and no contents shown",
        "panel: the collapse button (clicked or by the keyboard) and the title fold it"])
def test_menus_in_the_browser(page, build, act, expected):
    assert run_browser_row(page, build, act) == expected


THEMES = [
    pytest.param(None, id="default"),
    pytest.param(lambda: WCssTheme("polished"), id="polished"),
    pytest.param(WBootstrap2Theme, id="bootstrap2"),
    pytest.param(WBootstrap3Theme, id="bootstrap3"),
    pytest.param(WBootstrap5Theme, id="bootstrap5"),
]


def tabs_menu_and_popup(app, log, status, theme):
    if theme:
        app.theme = theme()
    tab_widget = app.root.add_widget(WTabWidget())
    for name in ("One", "Two"):
        tab_widget.add_tab(WText(f"tab {name}"), name)
    stack = WStackedWidget()
    menu = app.root.add_widget(WMenu(stack))
    app.root.add_widget(stack)
    for name in ("Home", "Docs"):
        menu.add_item(WMenuItem(name, WText(f"{name} page")))
    button = app.root.add_widget(WPushButton("Edit"))
    popup = WPopupMenu()
    for name in ("Copy", "Paste"):
        popup.add_item(name)
    popup.set_button(button)
    # The popup floats above the page and stays Python's: its slot, naming it, keeps it alive.
    popup.triggered.connect(lambda item: log.append(("triggered", item.text, popup.hidden)))


def roles_follow_the_state(page):
    # Tabs: a tab list whose selected tab controls the panel it shows.
    expect(page.get_by_role("tablist")).to_have_count(1)
    one, two = page.get_by_role("tab", name="One"), page.get_by_role("tab", name="Two")
    expect(one).to_have_attribute("aria-selected", "true")
    expect(two).to_have_attribute("aria-selected", "false")
    panel = page.locator("#" + one.get_attribute("aria-controls"))
    expect(panel).to_have_attribute("role", "tabpanel")
    expect(panel).to_have_text("tab One")
    expect(page.get_by_role("tabpanel", name="One")).to_be_visible()
    two.click()
    expect(two).to_have_attribute("aria-selected", "true")
    expect(one).to_have_attribute("aria-selected", "false")
    expect(page.get_by_role("tabpanel", name="Two")).to_have_text("tab Two")
    # A menu of places: the current one is aria-current.
    home, docs = page.get_by_role("link", name="Home"), page.get_by_role("link", name="Docs")
    expect(home).to_have_attribute("aria-current", "page")
    docs.click()
    expect(docs).to_have_attribute("aria-current", "page")
    expect(home).not_to_have_attribute("aria-current", "page")
    # A popup menu: its button says so and whether it is open; its items are menu items.
    button = page.get_by_role("button", name="Edit")
    expect(button).to_have_attribute("aria-haspopup", "menu")
    expect(button).to_have_attribute("aria-expanded", "false")
    button.click()
    expect(page.get_by_role("menu")).to_be_visible()
    expect(button).to_have_attribute("aria-expanded", "true")
    page.get_by_role("menuitem", name="Copy").click()
    expect(button).to_have_attribute("aria-expanded", "false")
    expect(page.get_by_role("menu")).to_be_hidden()


@pytest.mark.parametrize("theme", THEMES)
def test_tabs_menus_and_popups_tell_their_roles_and_state(page, theme):
    assert run_browser_row(page, lambda app, log, status: tabs_menu_and_popup(
        app, log, status, theme), roles_follow_the_state) == [("triggered", "Copy", False)]
