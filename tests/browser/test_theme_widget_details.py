"""What a user sees of a few widgets' details in each of the toolkit's themes, at a desktop's
width and a phone's: a sorted column's arrow, a closable dialog's close icon, a message box's
focus, a file upload's input and an in-place edit's buttons. Each test takes screenshots."""

import pytest
from playwright.sync_api import expect

from korvel import (SortOrder, StandardButton, WBootstrap2Theme, WBootstrap3Theme,
                    WBootstrap5Theme, WCssTheme, WDialog, WFileUpload, WInPlaceEdit, WMessageBox,
                    WPushButton, WStandardItem, WStandardItemModel, WTableView, WText, WTreeView)
from serving import run_browser_row

THEMES = [
    pytest.param(None, id="default"),  # no theme set: the application's default
    pytest.param(lambda: WCssTheme("polished"), id="polished"),
    pytest.param(WBootstrap2Theme, id="bootstrap2"),
    pytest.param(WBootstrap3Theme, id="bootstrap3"),
    pytest.param(WBootstrap5Theme, id="bootstrap5"),
]
WIDTHS = [pytest.param(1280, id="1280"), pytest.param(390, id="390")]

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


@pytest.mark.parametrize("width", WIDTHS)
@pytest.mark.parametrize("make_theme", THEMES)
def test_a_sorted_columns_header_shows_one_arrow(page, make_theme, width, request, tmp_path):
    page.set_viewport_size({"width": width, "height": 500})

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


def dialogs(app, make_theme, log, status):
    if make_theme:
        app.theme = make_theme()
    dialog = WDialog("Edit the name")
    dialog.closable = True
    # A body wider than the title, as most are.
    dialog.contents.add_widget(WText("The name the list shows for this entry."))
    dialog.footer.add_widget(WPushButton("OK")).clicked.connect(dialog.accept)
    dialog.finished.connect(lambda code: setattr(status, "text", f"dialog {code.name}"))
    app.root.add_widget(WPushButton("Open dialog")).clicked.connect(dialog.show)

    box = WMessageBox()
    box.window_title = "Question"
    box.text = "Save the changes?"
    box.set_standard_buttons(StandardButton.Yes | StandardButton.No | StandardButton.Cancel)
    box.button_clicked.connect(lambda button: setattr(status, "text", f"answered {button.name}"))
    app.root.add_widget(WPushButton("Ask")).clicked.connect(box.show)
    log.extend([dialog, box])  # they live as long as the page


def css(locator, name):
    return locator.evaluate("(e, n) => getComputedStyle(e).getPropertyValue(n)", name)


def outline(locator):
    """The focus ring the browser draws around an element: its outline's width."""
    return locator.evaluate(
        "e => { const s = getComputedStyle(e);"
        " return s.outlineStyle === 'none' ? '0px' : s.outlineWidth; }")


def lines(locator):
    """The number of lines the element's text takes."""
    return locator.evaluate(
        "e => { const r = document.createRange(); r.selectNodeContents(e);"
        " return new Set([...r.getClientRects()].map(b => Math.round(b.top))).size; }")


@pytest.mark.parametrize("width", WIDTHS)
@pytest.mark.parametrize("make_theme", THEMES)
def test_a_dialogs_close_icon_and_a_message_boxs_focus(page, make_theme, width, request,
                                                       tmp_path):
    page.set_viewport_size({"width": width, "height": 700})

    def act(page):
        # The close icon ends the header's line, at its right edge, level with the title; the
        # window is as wide as its title and text ask, up to the page's width.
        page.get_by_role("button", name="Open dialog").click()
        dialog = page.get_by_role("dialog")
        expect(dialog).to_be_visible()
        shot(page, tmp_path, request, "dialog")
        header = dialog.locator(".titlebar").bounding_box()
        caption = dialog.get_by_text("Edit the name")
        title = caption.bounding_box()
        close = dialog.get_by_title("Close")
        icon = close.bounding_box()
        assert header["x"] + header["width"] - (icon["x"] + icon["width"]) <= 24, (header, icon)
        assert icon["x"] > title["x"] + title["width"]
        assert abs((icon["y"] + icon["height"] / 2) - (title["y"] + title["height"] / 2)) <= 4
        assert icon["width"] >= 8 and icon["height"] >= 8
        assert lines(caption) == 1 and lines(dialog.get_by_text("The name the list")) == 1
        box = dialog.bounding_box()
        assert box["x"] >= 0 and box["x"] + box["width"] <= width
        close.click()
        page.get_by_text("dialog Rejected").wait_for()

        # Opened from the keyboard, the message box takes the focus to its default button
        # (Yes), which shows it; no ring marks the box, which stays a modal dialog.
        page.get_by_role("button", name="Ask").focus()
        page.keyboard.press("Enter")
        box = page.get_by_role("dialog")
        expect(box).to_be_visible()
        yes = box.get_by_role("button", name="Yes")
        expect(yes).to_be_focused()
        shot(page, tmp_path, request, "messagebox")
        assert yes.evaluate("b => b.matches(':focus-visible')")
        expect(box).to_have_attribute("aria-modal", "true")
        assert outline(box) == "0px"
        box.focus()  # focused itself (a key aimed beneath it, a script): still no ring
        assert box.evaluate("b => b.matches(':focus-visible')")
        assert outline(box) == "0px"
        buttons = [box.get_by_role("button", name=n).bounding_box() for n in ("Yes", "No",
                                                                              "Cancel")]
        assert len({round(b["y"]) for b in buttons}) == 1, buttons  # on one row
        yes.focus()
        page.keyboard.press("Enter")
        page.get_by_text("answered Yes").wait_for()

    run_browser_row(page, lambda app, log, status: dialogs(app, make_theme, log, status), act)


def editors(app, make_theme, log, status):
    if make_theme:
        app.theme = make_theme()
    upload = app.root.add_widget(WFileUpload())
    upload.id = "upload"
    edit = app.root.add_widget(WInPlaceEdit(True, "Bob Smith"))
    edit.id = "inplace"
    edit.value_changed.connect(lambda text: setattr(status, "text", f"saved {text}"))


# The class Bootstrap gives its file input (none of its own in Bootstrap 2 and 3).
UPLOAD_CLASS = {"bootstrap5": "form-control"}
# The themes whose file input's button looks like their push buttons (Bootstrap's own look
# differs).
PLAIN = ("default", "polished")
BUTTON_LOOK = ("background-color", "color", "border-top-color", "font-size")


@pytest.mark.parametrize("width", WIDTHS)
@pytest.mark.parametrize("make_theme", THEMES)
def test_a_file_upload_and_an_in_place_edits_buttons(page, make_theme, width, request,
                                                     tmp_path):
    page.set_viewport_size({"width": width, "height": 500})
    name = request.node.callspec.id.split("-")[0]

    def act(page):
        upload = page.locator("#upload")
        page.get_by_text("Bob Smith").click()
        editor = page.locator("#inplace input")
        expect(editor).to_be_focused()
        shot(page, tmp_path, request, "editors")
        expected = UPLOAD_CLASS.get(name)
        if expected:
            assert expected in (upload.get_attribute("class") or "").split()
        box = upload.bounding_box()
        assert box["x"] >= 0 and box["x"] + box["width"] <= width
        if name in PLAIN:
            look = upload.evaluate(
                "(e, names) => { const s = getComputedStyle(e, '::file-selector-button');"
                " return names.map(n => s.getPropertyValue(n)); }", list(BUTTON_LOOK))
            assert look == [css(page.get_by_role("button", name="Save"), n) for n in BUTTON_LOOK]

        save = page.get_by_role("button", name="Save")
        cancel = page.get_by_role("button", name="Cancel")
        parts = [editor.bounding_box(), save.bounding_box(), cancel.bounding_box()]
        # The field and its buttons in a row, on the page, none touching the next.
        assert len({round(p["y"] + p["height"] / 2) for p in parts}) == 1, parts
        for a, b in zip(parts, parts[1:]):
            assert b["x"] - (a["x"] + a["width"]) > 0, (a, b)
        assert parts[0]["x"] >= 0 and parts[-1]["x"] + parts[-1]["width"] <= width
        editor.fill("Ann Smith")
        save.click()
        page.get_by_text("saved Ann Smith").wait_for()

    run_browser_row(page, lambda app, log, status: editors(app, make_theme, log, status), act)
