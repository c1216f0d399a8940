"""Dialogs and message boxes in the page: what the user does, what Python then sees. A modal
dialog keeps the page beneath it out of reach: a click or a key aimed there never reaches
Python, while the dialog's own buttons do."""

import pytest
from playwright.sync_api import expect

from korvel import (StandardButton, WBootstrap5Theme, WCssTheme, WDialog, WMessageBox,
                    WPushButton, WText)
from serving import run_browser_row


def a_dialog(app, log, status, modal=True, closable=False, escape=False, resizable=False):
    """A "Beneath" button in the root and an "Open" button showing a dialog with OK and
    Cancel in its footer; both the clicks beneath and the dialog's result are logged."""
    beneath = app.root.add_widget(WPushButton("Beneath"))
    opener = app.root.add_widget(WPushButton("Open"))
    dialog = WDialog("Edit the name")
    dialog.modal = modal
    dialog.closable = closable
    dialog.set_resizable(resizable)
    if escape:
        dialog.reject_when_escape_pressed()
    ok = dialog.footer.add_widget(WPushButton("OK"))
    cancel = dialog.footer.add_widget(WPushButton("Cancel"))
    ok.clicked.connect(dialog.accept)
    cancel.clicked.connect(dialog.reject)

    def clicked_beneath():
        log.append("beneath")
        status.text = f"beneath clicked {len(log)}"

    def finished(code):
        log.append(("finished", code.name))
        status.text = f"finished {code.name}"

    beneath.clicked.connect(clicked_beneath)
    opener.clicked.connect(dialog.show)
    dialog.finished.connect(finished)


def open_dialog(page):
    page.get_by_role("button", name="Open").click()
    expect(page.get_by_role("dialog")).to_be_visible()
    expect(page.get_by_role("dialog")).to_be_focused()


def try_beneath(page):
    """A click where the Beneath button is, and Enter after focusing it."""
    box = page.get_by_role("button", name="Beneath").bounding_box()
    page.mouse.click(box["x"] + box["width"] / 2, box["y"] + box["height"] / 2)
    page.get_by_role("button", name="Beneath").focus()
    page.keyboard.press("Enter")


def blocked_then_ok(page):
    open_dialog(page)
    try_beneath(page)
    expect(page.get_by_role("dialog")).to_be_focused()  # the focus came back to the dialog
    page.get_by_role("dialog").get_by_role("button", name="OK").click()
    page.get_by_text("finished Accepted").wait_for()
    expect(page.get_by_role("dialog")).to_be_hidden()
    expect(page.get_by_role("button", name="Open")).to_be_focused()  # where it was before
    # With the dialog gone, the page beneath is the user's again.
    page.get_by_role("button", name="Beneath").click()
    page.get_by_text("beneath clicked 2").wait_for()


def beneath_from_a_page_that_sends_it_anyway(page):
    """The server keeps the page beneath out of reach too: with the page's own guards taken
    away, the click is sent, and the server drops it."""
    open_dialog(page)
    page.get_by_role("dialog").evaluate("d => d.removeAttribute('data-wt-modal')")
    page.locator(".Wt-dialogcover").evaluate("c => { c.style.display = 'none'; }")
    page.get_by_role("button", name="Beneath").click()
    page.get_by_role("button", name="OK").click()
    page.get_by_text("finished Accepted").wait_for()


def cancel(page):
    open_dialog(page)
    page.get_by_role("button", name="Cancel").click()
    page.get_by_text("finished Rejected").wait_for()


def escape(page):
    open_dialog(page)
    page.keyboard.press("Escape")
    page.get_by_text("finished Rejected").wait_for()
    expect(page.get_by_role("dialog")).to_be_hidden()


def escape_from_beneath(page):
    """Escape pressed with the focus pushed beneath the dialog still reaches the dialog."""
    open_dialog(page)
    page.get_by_role("dialog").evaluate("d => d.blur()")
    page.keyboard.press("Escape")
    page.get_by_text("finished Rejected").wait_for()


def close_icon(page):
    open_dialog(page)
    page.get_by_role("dialog").get_by_title("Close").click()
    page.get_by_text("finished Rejected").wait_for()


def modeless(page):
    open_dialog(page)
    page.get_by_role("button", name="Beneath").click()
    page.get_by_text("beneath clicked 1").wait_for()
    page.get_by_role("button", name="OK").click()
    page.get_by_text("finished Accepted").wait_for()


def moved_by_its_title_bar(page):
    open_dialog(page)
    dialog = page.get_by_role("dialog")
    before = dialog.bounding_box()
    bar = page.get_by_text("Edit the name").bounding_box()
    page.mouse.move(bar["x"] + 5, bar["y"] + 5)
    page.mouse.down()
    page.mouse.move(bar["x"] - 95, bar["y"] + 45, steps=5)
    page.mouse.up()
    after = dialog.bounding_box()
    assert (round(after["x"] - before["x"]), round(after["y"] - before["y"])) == (-100, 40)
    page.get_by_role("button", name="OK").click()
    page.get_by_text("finished Accepted").wait_for()


def resized_by_its_corner(page):
    open_dialog(page)
    dialog = page.get_by_role("dialog")
    before = dialog.bounding_box()
    corner_x, corner_y = before["x"] + before["width"] - 3, before["y"] + before["height"] - 3
    page.mouse.move(corner_x, corner_y)
    page.mouse.down()
    page.mouse.move(corner_x + 80, corner_y + 60, steps=5)
    page.mouse.up()
    after = dialog.bounding_box()
    assert (round(after["x"]), round(after["y"])) == (round(before["x"]), round(before["y"]))
    assert round(after["width"] - before["width"]) == 80
    assert round(after["height"] - before["height"]) == 60
    page.get_by_role("button", name="OK").click()
    page.get_by_text("finished Accepted").wait_for()


def a_message_box(app, log, status):
    opener = app.root.add_widget(WPushButton("Ask"))
    box = WMessageBox()
    box.window_title = "Question"
    box.text = "Save the changes?"
    box.set_standard_buttons(StandardButton.Yes | StandardButton.No | StandardButton.Cancel)

    def clicked(button):
        log.append(("clicked", button, box.button_result, box.hidden))
        status.text = f"answered {button.name}"

    box.button_clicked.connect(clicked)
    opener.clicked.connect(box.show)


def answer(name):
    def act(page):
        page.get_by_role("button", name="Ask").click()
        expect(page.get_by_text("Save the changes?")).to_be_visible()
        page.get_by_role("dialog").get_by_role("button", name=name).click()
        page.get_by_text(f"answered {name}").wait_for()
        expect(page.get_by_role("dialog")).to_be_hidden()
    return act


@pytest.mark.parametrize("build, act, expected", [
    (a_dialog, blocked_then_ok, [("finished", "Accepted"), "beneath"]),
    (a_dialog, beneath_from_a_page_that_sends_it_anyway, [("finished", "Accepted")]),
    (a_dialog, cancel, [("finished", "Rejected")]),
    (lambda a, l, s: a_dialog(a, l, s, escape=True), escape, [("finished", "Rejected")]),
    (lambda a, l, s: a_dialog(a, l, s, escape=True), escape_from_beneath,
     [("finished", "Rejected")]),
    (lambda a, l, s: a_dialog(a, l, s, closable=True), close_icon, [("finished", "Rejected")]),
    (lambda a, l, s: a_dialog(a, l, s, modal=False), modeless,
     ["beneath", ("finished", "Accepted")]),
    (a_dialog, moved_by_its_title_bar, [("finished", "Accepted")]),
    (lambda a, l, s: a_dialog(a, l, s, resizable=True), resized_by_its_corner,
     [("finished", "Accepted")]),
    (a_message_box, answer("No"), [("clicked", StandardButton.No, StandardButton.No, True)]),
    (a_message_box, answer("Yes"), [("clicked", StandardButton.Yes, StandardButton.Yes, True)]),
], ids=["modal: the page beneath is out of reach, OK accepts",
        "modal: the server drops what is sent from beneath", "Cancel rejects",
        "Escape rejects", "Escape with the focus beneath rejects", "the close icon rejects",
        "modeless: the page beneath stays usable", "moved by its title bar",
        "resized by its corner",
        "message box: No", "message box: Yes"])
def test_dialogs_in_the_browser(page, build, act, expected):
    assert run_browser_row(page, build, act) == expected


LONG_TEXT = ("A dialog whose text is long enough to be wrapped while the dialog is centred: "
             "centring bounded its width by half of the window, and the first press on a "
             "button once let it grow, so that the button moved away before the click. ") * 2


def a_wide_dialog(app, log, status):
    opener = app.root.add_widget(WPushButton("Open"))
    dialog = WDialog("Wide")
    dialog.contents.add_widget(WText(LONG_TEXT))
    ok = dialog.footer.add_widget(WPushButton("OK"))
    ok.clicked.connect(dialog.accept)
    dialog.finished.connect(lambda code: (log.append(code.name),
                                          setattr(status, "text", f"finished {code.name}")))
    opener.clicked.connect(dialog.show)


def a_wide_message_box(app, log, status):
    opener = app.root.add_widget(WPushButton("Open"))
    box = WMessageBox()
    box.window_title = "Wide"
    box.text = LONG_TEXT
    box.set_standard_buttons(StandardButton.Ok)
    log.append(box)  # kept for as long as the page shows it
    box.button_clicked.connect(lambda button: (log.append(button.name),
                                               setattr(status, "text", f"finished {button}")))
    opener.clicked.connect(box.show)


@pytest.mark.parametrize("build", [a_wide_dialog, a_wide_message_box],
                         ids=["dialog", "message box"])
def test_one_click_on_a_wide_dialogs_button_is_enough(page, build):
    page.set_viewport_size({"width": 1000, "height": 800})

    def act(page):
        page.get_by_role("button", name="Open").click()
        dialog = page.get_by_role("dialog")
        expect(dialog).to_be_visible()
        before = dialog.bounding_box()
        assert before["width"] > 450  # its text wraps: the dialog is as wide as it may be
        dialog.get_by_role("button", name="OK").click()
        page.get_by_text("finished").wait_for()
        expect(dialog).to_be_hidden()

    log = run_browser_row(page, build, act)
    assert log[-1] == ("Ok" if build is a_wide_message_box else "Accepted")


@pytest.mark.parametrize("theme", [None, WBootstrap5Theme, lambda: WCssTheme("polished")],
                         ids=["no theme", "bootstrap5", "polished"])
def test_a_modal_dialog_dims_the_whole_page_beneath_it(page, theme):
    page.set_viewport_size({"width": 800, "height": 600})

    def build(app, log, status):
        if theme:
            app.theme = theme()
        a_dialog(app, log, status)

    def act(page):
        cover = page.locator(".Wt-dialogcover")
        expect(cover).to_be_hidden()
        open_dialog(page)
        expect(cover).to_be_visible()
        assert cover.bounding_box() == {"x": 0, "y": 0, "width": 800, "height": 600}
        background = cover.evaluate("c => getComputedStyle(c).backgroundColor")
        assert background not in ("rgba(0, 0, 0, 0)", "transparent")
        # The cover lies between the page and the dialog: the dialog's buttons stay in reach.
        page.get_by_role("dialog").get_by_role("button", name="OK").click()
        page.get_by_text("finished Accepted").wait_for()
        expect(cover).to_be_hidden()

    assert run_browser_row(page, build, act) == [("finished", "Accepted")]


def test_a_message_box_shows_its_text_as_markup(page):
    def build(app, log, status):
        box = WMessageBox()
        box.text = ("<p>First paragraph</p><p>Second <b>bold</b></p>"
                    "<img src='x' onerror='alert(1)'/>")
        box.set_standard_buttons(StandardButton.Ok)
        box.show()
        log.append(box)  # kept for as long as the page shows it

    def act(page):
        dialog = page.get_by_role("dialog")
        expect(dialog.locator("p")).to_have_count(2)
        expect(dialog.locator("p b")).to_have_text("bold")
        expect(dialog).not_to_contain_text("<p>")
        assert dialog.locator("[onerror]").count() == 0

    run_browser_row(page, build, act)
