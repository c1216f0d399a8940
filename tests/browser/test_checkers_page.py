"""What the field's own checkers say of the toolkit's markup: one page holding one of each
common widget, checked by axe-core (critical and serious findings) and the W3C Nu HTML checker
(errors) while nothing is open, with a date edit's calendar open, with a popup menu open, and
with a dialog and a message box open, in the default theme and in Bootstrap 5. Each widget is a
row of its own, so that a finding names the widget that wrote it."""

import datetime as dt

import pytest
from playwright.sync_api import expect

import checkers
from korvel import (MediaType, StandardButton, WBootstrap2Theme, WBootstrap3Theme,
                    WBootstrap5Theme, WCalendar, WCheckBox, WComboBox, WContainerWidget,
                    WCssTheme, WDateEdit, WDialog, WLabel, WLineEdit, WMediaPlayer, WMenu,
                    WMessageBox, WNavigationBar, WPopupMenu, WProgressBar, WPushButton,
                    WStandardItem, WStandardItemModel, WTabWidget, WTableView, WText, WTreeView)
from serving import run_browser_row

pytestmark = pytest.mark.skipif(not checkers.installed(),
                                reason="axe-core, vnu.jar or java missing: run scripts/setup.sh")

THEMES = {"default": None, "bootstrap5": WBootstrap5Theme}

# Each widget of the page and the selector of its element; what lies in none is "page".
REGIONS = [
    ("tableview", "#tableview"),
    ("treeview", "#treeview"),
    ("calendar", "#calendar"),
    ("dateedit", "#dateedit"),
    ("tabs", "#tabs"),
    ("menu", "#menu"),
    ("popupmenu", "#popupmenu"),
    ("progressbar", "#progress"),
    ("mediaplayer", "#player"),
    ("navbar", "#navbar"),
    ("dialog", "#dialog"),
    ("messagebox", "#messagebox"),
]


def widgets(app, make_theme, log):
    if make_theme:
        app.theme = make_theme()
    app.title = "Widgets"  # the page's own part: no title is a finding of both checkers
    root = app.root
    form = root.add_widget(WContainerWidget())
    name = form.add_widget(WLineEdit())
    name.placeholder = "name"
    label = form.add_widget(WLabel("Choice"))
    choice = form.add_widget(WComboBox())
    choice.add_items(["one", "two"])
    label.set_buddy(choice)
    form.add_widget(WCheckBox("Check"))

    nav = root.add_widget(WNavigationBar())
    nav.id = "navbar"
    nav.set_title("Brand", "/")
    nav_menu = nav.add_menu(WMenu())
    nav_menu.add_item("Home")
    nav_menu.add_item("Docs")

    tabs = root.add_widget(WTabWidget())
    tabs.id = "tabs"
    tabs.add_tab(WText("first tab"), "First")
    tabs.add_tab(WText("second tab"), "Second")

    menu = root.add_widget(WMenu())
    menu.id = "menu"
    menu.add_items(["One", "Two"])
    menu.select(0)

    bar = root.add_widget(WProgressBar())
    bar.id = "progress"
    bar.value = 60

    model = WStandardItemModel(40, 2)
    for r in range(40):
        model.set_data(model.index(r, 0), f"row {r}")
        model.set_data(model.index(r, 1), str(r * r))
    model.set_header_data(0, "Name")
    model.set_header_data(1, "Square")
    table = root.add_widget(WTableView())
    table.id = "tableview"
    table.set_height(150)  # fewer rows shown than the model has
    table.model = model

    tree_model = WStandardItemModel()
    node = WStandardItem("Fruit")
    for child in ("Apple", "Pear"):
        node.append_row([WStandardItem(child)])
    tree_model.append_row([node])
    tree = root.add_widget(WTreeView())
    tree.id = "treeview"
    tree.set_height(100)
    tree.model = tree_model

    root.add_widget(WCalendar()).id = "calendar"
    date = root.add_widget(WDateEdit())
    date.id = "dateedit"
    date.placeholder = "date"  # its name (a label's "for" would name a field cut out of "page")
    root.add_widget(WMediaPlayer(MediaType.Audio)).id = "player"

    popup = WPopupMenu()
    popup.id = "popupmenu"
    popup.add_item("Cut")
    popup.add_item("Paste")
    popup.set_button(root.add_widget(WPushButton("Menu")))

    dialog = WDialog("Dialog title")
    dialog.id = "dialog"
    dialog.closable = True
    dialog.contents.add_widget(WText("dialog body"))
    dialog.footer.add_widget(WPushButton("OK")).clicked.connect(dialog.accept)
    box = WMessageBox()
    box.id = "messagebox"
    box.window_title = "Question"
    box.text = "Save the changes?"
    box.set_standard_buttons(StandardButton.Yes | StandardButton.No)
    opener = root.add_widget(WPushButton("Open dialogs"))
    opener.clicked.connect(dialog.show)
    opener.clicked.connect(box.show)
    log.extend([popup, dialog, box])  # they live as long as the page


def states(page):
    """Brings the page into each state checked, yielding its name once it is there."""
    yield "closed"
    page.locator("#dateedit_in").click()
    expect(page.locator("#dateedit .Wt-calendar")).to_be_visible()
    yield "calendar"
    page.keyboard.press("Escape")
    page.get_by_role("button", name="Menu").click()
    expect(page.get_by_text("Cut", exact=True)).to_be_visible()
    yield "popup"
    page.get_by_text("Cut", exact=True).click()
    expect(page.get_by_text("Cut", exact=True)).to_be_hidden()
    page.get_by_role("button", name="Open dialogs").click()
    expect(page.get_by_text("Save the changes?")).to_be_visible()
    expect(page.get_by_text("dialog body")).to_be_visible()
    yield "dialogs"


_found = {}  # theme -> {region: (axe findings, Nu errors)}, checked once for all its rows


def findings(theme, page, folder):
    if theme not in _found:
        axe, nu = {}, {}
        documents = {}

        def act(page):
            page.set_viewport_size({"width": 1280, "height": 1400})
            for state in states(page):
                for found in checkers.axe_findings(page, REGIONS):
                    axe.setdefault(found["region"], {})[found["rule"], found["html"]] = found
                for region, html in checkers.rendered_documents(page, REGIONS).items():
                    documents[f"{state}--{region}"] = html

        run_browser_row(page, lambda app, log, status: widgets(app, THEMES[theme], log), act)
        for name, errors in checkers.nu_errors(documents, folder / theme).items():
            nu.setdefault(name.split("--")[1], set()).update(errors)
        _found[theme] = {region: (sorted(axe.get(region, {}).values(), key=str),
                                  sorted(nu.get(region, ())))
                         for region in [name for name, _ in REGIONS] + ["page"]}
    return _found[theme]


def fails(reason):
    return pytest.mark.xfail(strict=True, raises=AssertionError, reason=reason)


TAB_STOP = "a table view has no tab stop, so its scroll area cannot be reached by keyboard"
BAR_CONTRAST = "the default theme's progress bar label is below 4.5:1"

# (widget, why it fails in the default theme, why in Bootstrap 5): None where it passes.
ROWS = [
    ("tableview", TAB_STOP, TAB_STOP),
    ("treeview", None, None),
    ("calendar", None, None),
    ("dateedit", None, None),
    ("tabs", None, None),
    ("menu", None, None),
    ("popupmenu", None, None),
    ("progressbar", BAR_CONTRAST, None),
    ("mediaplayer", None, None),
    ("navbar", None, None),
    ("dialog", None, None),
    ("messagebox", None, None),
    ("page", None, None),
]


ROW_PARAMS = [
    pytest.param(theme, region, marks=[fails(reason)] if reason else [], id=f"{theme}-{region}")
    for theme, column in (("default", 1), ("bootstrap5", 2))
    for region, *reasons in ROWS
    for reason in [reasons[column - 1]]]


@pytest.mark.parametrize("theme, region", ROW_PARAMS)
def test_checkers_accept_the_widget(page, theme, region, tmp_path_factory):
    axe, nu = findings(theme, page, tmp_path_factory.mktemp("nu"))[region]
    assert (axe, nu) == ([], [])


@pytest.mark.parametrize("make_theme", [
    pytest.param(None, id="default"),
    pytest.param(lambda: WCssTheme("polished"), id="polished"),
    pytest.param(WBootstrap2Theme, id="bootstrap2"),
    pytest.param(WBootstrap3Theme, id="bootstrap3"),
    pytest.param(WBootstrap5Theme, id="bootstrap5"),
])
def test_calendar_days_of_other_months_are_readable(page, make_theme):
    def build(app, log, status):
        if make_theme:
            app.theme = make_theme()
        calendar = app.root.add_widget(WCalendar())
        calendar.id = "calendar"
        calendar.select(dt.date(2024, 2, 14))  # shows 29 to 31 January and 1 to 10 March

    def act(page):
        expect(page.locator("#calendar .Wt-cal-other")).to_have_count(13)
        assert checkers.axe_contrast(page, "#calendar .Wt-cal-other") == []

    run_browser_row(page, build, act)
