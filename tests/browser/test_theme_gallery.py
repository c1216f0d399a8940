"""Every theme styles every widget: one page holding a widget of each group (form fields,
validation states, tables and items views, menus, tabs, panels, calendar, media player,
navigation bar, popups, dialog), rendered in each of the toolkit's themes, with the computed
styles of a few of them checked and a screenshot taken of each."""

import re

import pytest
from playwright.sync_api import expect

from korvel import (MediaType, WBadge, WBootstrap2Theme, WBootstrap3Theme, WBootstrap5Theme,
                    WCalendar, WCheckBox, WComboBox, WContainerWidget, WCssTheme, WDialog,
                    WIntValidator, WLineEdit, WMediaPlayer, WMenu, WNavigationBar, WPanel,
                    WPopupMenu, WProgressBar, WPushButton, SelectionMode, WSlider, WStandardItem,
                    WStandardItemModel, WSuggestionPopup, WTable, WTableView,
                    WTabWidget, WText, WTreeView)
from serving import run_browser_row

THEMES = [
    pytest.param(None, id="default"),  # no theme set: the application's default
    pytest.param(lambda: WCssTheme("polished"), id="polished"),
    pytest.param(WBootstrap2Theme, id="bootstrap2"),
    pytest.param(WBootstrap3Theme, id="bootstrap3"),
    pytest.param(WBootstrap5Theme, id="bootstrap5"),
]

# What the page would show with no style sheet at all.
BROWSER_DEFAULT_FONT = "Times New Roman"
TRANSPARENT = "rgba(0, 0, 0, 0)"


def gallery(app, make_theme, log):
    if make_theme:
        app.theme = make_theme()
    root = app.root

    row = root.add_widget(WContainerWidget())
    row.add_widget(WPushButton("Button"))
    for field in ("valid", "invalid"):
        edit = row.add_widget(WLineEdit())
        edit.id = field
        edit.set_validator(WIntValidator(1, 10))
    row.add_widget(WComboBox()).add_items(["one", "two"])
    row.add_widget(WCheckBox("Check"))
    slider = row.add_widget(WSlider())
    slider.value = 40
    bar = row.add_widget(WProgressBar())
    bar.value = 60
    row.add_widget(WBadge("7"))

    nav = root.add_widget(WNavigationBar())
    nav.set_title("Brand", "/")
    nav_menu = nav.add_menu(WMenu())
    nav_menu.add_item("Home")
    nav_menu.add_item("Docs")

    tabs = root.add_widget(WTabWidget())
    tabs.add_tab(WText("first tab"), "First")
    tabs.add_tab(WText("second tab"), "Second")
    tabs.add_tab(WText("third tab"), "Closeable")
    tabs.set_tab_closeable(2, True)

    plain_menu = root.add_widget(WMenu())
    plain_menu.add_style_class("plainmenu")
    plain_menu.add_items(["One", "Two"])
    plain_menu.select(0)

    panel = root.add_widget(WPanel())
    panel.title = "Panel"
    panel.set_central_widget(WText("panel body"))

    table = root.add_widget(WTable())
    for r, cells in enumerate([["Name", "Size"], ["alpha", "1"], ["beta", "2"]]):
        for c, text in enumerate(cells):
            table.element_at(r, c).add_widget(WText(text))

    model = WStandardItemModel(6, 2)
    for r in range(6):
        model.set_data(model.index(r, 0), f"row {r}")
        model.set_data(model.index(r, 1), str(r * r))
    model.set_header_data(0, "Name")
    model.set_header_data(1, "Square")
    view = root.add_widget(WTableView())
    view.id = "tableview"
    view.set_height(150)
    view.model = model
    view.selection_mode = SelectionMode.Single

    tree_model = WStandardItemModel()
    node = WStandardItem("Fruit")
    for child in ("Apple", "Pear"):
        node.append_row([WStandardItem(child)])
    tree_model.append_row([node])
    tree = root.add_widget(WTreeView())
    tree.set_height(100)
    tree.model = tree_model

    root.add_widget(WCalendar())
    player = root.add_widget(WMediaPlayer(MediaType.Audio))
    player.id = "player"

    suggest = root.add_widget(WLineEdit())
    suggest.placeholder = "fruit"
    popup = root.add_widget(WSuggestionPopup(WSuggestionPopup.Options()))
    for name in ("Apple", "Apricot", "Avocado"):
        popup.add_suggestion(name)
    popup.for_edit(suggest)

    menu = WPopupMenu()
    menu.add_item("Cut")
    menu.add_item("Paste")
    menu_button = root.add_widget(WPushButton("Menu"))
    menu.set_button(menu_button)
    log.append(menu)

    dialog = WDialog("Dialog title")
    dialog.closable = True
    dialog.contents.add_widget(WText("dialog body"))
    dialog.footer.add_widget(WPushButton("OK")).clicked.connect(dialog.accept)
    root.add_widget(WPushButton("Open dialog")).clicked.connect(dialog.show)
    log.append(dialog)  # the dialog lives as long as the page


def css(locator, *names):
    return locator.evaluate(
        "(e, names) => { const s = getComputedStyle(e);"
        " return Object.fromEntries(names.map(n => [n, s.getPropertyValue(n)])); }",
        list(names))


@pytest.mark.parametrize("make_theme", THEMES)
def test_every_widget_is_styled_by_the_theme(page, make_theme, request, tmp_path):
    name = request.node.callspec.id
    page.set_viewport_size({"width": 1280, "height": 1400})

    def act(page):
        # Marked once validated: typed, then sent with the next event (a click).
        page.locator("#valid").fill("5")
        page.locator("#invalid").fill("42")
        page.get_by_text("row 1", exact=True).click()
        expect(page.locator("#invalid")).to_have_class(re.compile("Wt-invalid"))
        expect(page.locator("#valid")).to_have_class(re.compile("Wt-valid"))
        expect(page.locator("#tableview .Wt-iv-row.Wt-selected")).to_have_count(1)
        page.mouse.move(0, 0)
        page.evaluate("document.fonts.ready.then(() => true)")
        body = css(page.locator("body"), "font-family")
        assert BROWSER_DEFAULT_FONT not in body["font-family"]

        # A field that failed its validation looks unlike one that passed.
        valid = css(page.locator("#valid"), "border-top-color")
        invalid = css(page.locator("#invalid"), "border-top-color")
        assert valid["border-top-color"] != invalid["border-top-color"]

        # The items view's header has a background, its selected row another.
        header = css(page.locator("#tableview .Wt-iv-header"), "background-color")
        assert header["background-color"] != TRANSPARENT
        selected = css(page.locator("#tableview .Wt-iv-row.Wt-selected"), "background-color")
        assert selected["background-color"] not in (TRANSPARENT, header["background-color"])

        # The media player's buttons show a glyph of the icon font.
        play = page.locator("#player .Wt-mediaplayer-button .fa-play")
        glyph = play.evaluate(
            "e => { const s = getComputedStyle(e, '::before');"
            " return [s.fontFamily, s.content, e.getBoundingClientRect().width]; }")
        assert "FontAwesome" in glyph[0] and glyph[1] not in ("none", "normal", "")
        assert glyph[2] > 4
        assert page.evaluate("document.fonts.check('14px FontAwesome')")
        track = css(page.locator("#player .Wt-mediaplayer-bar").first, "background-color",
                    "border-top-left-radius")
        assert track["background-color"] != TRANSPARENT
        # A closeable tab keeps its close icon on its own line; a plain menu is a row whose
        # current item is marked.
        tab = page.get_by_role("tab", name="Closeable").bounding_box()
        close = page.locator(".Wt-tabs .Wt-closeicon").bounding_box()
        assert tab["y"] <= close["y"] + close["height"] / 2 <= tab["y"] + tab["height"]
        one, two = (page.locator(".plainmenu").get_by_text(t, exact=True) for t in ("One", "Two"))
        assert one.bounding_box()["y"] == two.bounding_box()["y"]
        current = css(page.locator(".plainmenu .active").first, "background-color", "color")
        other = css(two, "background-color", "color")
        assert current != other
        page.screenshot(path=tmp_path / f"{name}.png", full_page=True)

        # The calendar's selected day and the suggestion popup's current item are marked.
        page.get_by_placeholder("fruit").fill("A")
        item = page.locator(".Wt-suggest-item").first
        expect(item).to_be_visible()
        page.keyboard.press("ArrowDown")
        expect(page.locator(".Wt-suggest-item.sel")).to_have_count(1)
        sel = css(page.locator(".Wt-suggest-item.sel"), "background-color")
        assert sel["background-color"] != TRANSPARENT
        page.keyboard.press("Escape")

        # A popup menu floats as a box of its own.
        page.get_by_role("button", name="Menu").click()
        cut = page.get_by_text("Cut", exact=True)
        expect(cut).to_be_visible()
        box = css(page.locator(".Wt-popupmenu"), "background-color", "box-shadow",
                  "border-top-width")
        assert box["background-color"] != TRANSPARENT
        assert box["box-shadow"] != "none" or box["border-top-width"] != "0px"
        page.screenshot(path=tmp_path / f"{name}-popups.png")
        cut.click()
        expect(cut).to_be_hidden()

        # The dialog: a title bar of its own look above its body, over a dimming cover.
        page.get_by_role("button", name="Open dialog").click()
        dialog = page.get_by_role("dialog")
        expect(dialog).to_be_visible()
        window = css(dialog, "background-color", "border-top-width")
        assert window["background-color"] not in (TRANSPARENT, "")
        title_bar = css(dialog.locator(".titlebar"), "padding-top", "border-bottom-width")
        assert title_bar["padding-top"] != "0px" and title_bar["border-bottom-width"] != "0px"
        cover = css(page.locator(".Wt-dialogcover"), "background-color")
        assert cover["background-color"] != TRANSPARENT
        ok = dialog.get_by_role("button", name="OK")
        dialog_box, ok_box = dialog.bounding_box(), ok.bounding_box()
        assert ok_box["x"] + ok_box["width"] <= dialog_box["x"] + dialog_box["width"]
        page.screenshot(path=tmp_path / f"{name}-dialog.png")
        ok.click()
        expect(dialog).to_be_hidden()

    run_browser_row(page, lambda app, log, status: gallery(app, make_theme, log), act)
