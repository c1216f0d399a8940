"""The editors in a real browser: a rich-text edit round-trips formatted text, the colour
picker reports a colour, a password edit validates, an in-place edit saves from the page."""

import pytest
from playwright.sync_api import expect

from korvel import (ValidationState, WColor, WColorPicker, WInPlaceEdit, WPasswordEdit,
                    WPushButton, WTextArea, WTextEdit)
from serving import run_browser_row


# --- rich-text edit -----------------------------------------------------------

def rich_text(app, log, status):
    edit = app.root.add_widget(WTextEdit("<p>start</p>"))
    edit.set_configuration_setting("menubar", False)
    edit.set_configuration_setting("height", 240)
    # A setting that would turn every text area of the page into an editor is not followed.
    edit.set_configuration_setting("selector", "textarea")
    app.root.add_widget(WTextArea("plain"))
    read = app.root.add_widget(WPushButton("Read"))
    set_text = app.root.add_widget(WPushButton("Set"))

    def on_read():
        log.append(("text", edit.text))
        status.text = f"read {sum(1 for entry in log if entry[0] == 'text')}"

    def on_set():
        edit.text = "<p><em>from the server</em></p>"
        status.text = "set"

    read.clicked.connect(on_read)
    set_text.clicked.connect(on_set)
    edit.changed.connect(lambda: log.append(("changed", edit.text)))
    lock = app.root.add_widget(WPushButton("Lock"))

    def on_lock():
        edit.enabled = False
        status.text = "locked"

    lock.clicked.connect(on_lock)


def wait_for_editor(page):
    page.wait_for_function("() => window.tinymce && tinymce.activeEditor"
                           " && tinymce.activeEditor.initialized")


def set_bold_content(page):
    wait_for_editor(page)
    assert page.evaluate("() => tinymce.activeEditor.options.get('menubar')") is False
    page.evaluate("() => tinymce.activeEditor.setContent('<p><b>x</b> and y</p>')")
    page.get_by_role("button", name="Read").click()
    page.get_by_text("read 1").wait_for()
    assert page.evaluate("() => tinymce.get().length") == 1
    expect(page.locator("textarea").last).to_be_visible()


def type_bold(page):
    wait_for_editor(page)
    body = page.frame_locator("iframe").locator("body")
    body.click()
    page.keyboard.press("Control+a")
    page.keyboard.press("Delete")
    page.keyboard.press("Control+b")
    page.keyboard.type("bold")
    page.keyboard.press("Control+b")
    page.keyboard.type(" plain")
    page.get_by_role("button", name="Read").click()
    page.get_by_text("read 1").wait_for()


def set_from_the_server(page):
    wait_for_editor(page)
    page.get_by_role("button", name="Set").click()
    page.get_by_text("set", exact=True).wait_for()
    expect(page.frame_locator("iframe").locator("em")).to_have_text("from the server")
    page.get_by_role("button", name="Read").click()
    page.get_by_text("read 1").wait_for()


def type_then_leave_then_lock(page):
    # Leaving the editor after an edit is the text area's change; making it read-only from
    # the server sets the editor up again, read-only, with the content kept.
    wait_for_editor(page)
    page.frame_locator("iframe").locator("body").click()
    page.keyboard.press("End")
    page.keyboard.type(" more")
    page.get_by_role("button", name="Lock").click()
    page.get_by_text("locked").wait_for()
    page.wait_for_function("() => tinymce.activeEditor && tinymce.activeEditor.initialized"
                           " && tinymce.activeEditor.mode.get() === 'readonly'")
    assert "start more" in page.evaluate("() => tinymce.activeEditor.getContent()")
    assert page.evaluate("() => tinymce.get().length") == 1


# --- colour picker ------------------------------------------------------------

def color_picker(app, log, status):
    picker = app.root.add_widget(WColorPicker(WColor(255, 0, 0)))
    picker.color_input.connect(lambda: log.append(("input", picker.color.red)))

    def changed():
        c = picker.color
        log.append(("changed", c.red, c.green, c.blue))
        status.text = "changed"

    picker.changed.connect(changed)


def pick_a_colour(page):
    # A native colour dialog cannot be driven: set the value as the dialog would.
    page.locator("input[type=color]").evaluate("""e => {
        e.value = '#102030';
        e.dispatchEvent(new Event('input', {bubbles: true}));
        e.dispatchEvent(new Event('change', {bubbles: true}));
    }""")
    page.get_by_text("changed", exact=True).wait_for()


def drag_through_colours(page):
    # A burst of input events (a drag through the picker) arrives as a few, the last one
    # carrying the colour the user ended on.
    page.locator("input[type=color]").evaluate("""e => {
        for (let i = 0; i < 100; i++) {
            e.value = '#0000' + (i < 16 ? '0' : '') + i.toString(16);
            e.dispatchEvent(new Event('input', {bubbles: true}));
        }
        e.dispatchEvent(new Event('change', {bubbles: true}));
    }""")
    page.get_by_text("changed", exact=True).wait_for()


def few_inputs_then_the_last_colour(log):
    inputs = [entry for entry in log if entry[0] == "input"]
    return 1 <= len(inputs) <= 5 and log[-1] == ("changed", 0, 0, 99)


# --- password edit ------------------------------------------------------------

def password(native):
    def build(app, log, status):
        edit = app.root.add_widget(WPasswordEdit())
        edit.min_length = 4
        edit.required = True
        edit.invalid_too_short_text = "at least {1}"
        edit.native_control = native
        check = app.root.add_widget(WPushButton("Check"))

        def on_check():
            log.append(("state", edit.validator.validate(edit.text).state, edit.text))
            status.text = "checked"

        check.clicked.connect(on_check)
    return build


def type_a_short_password(page):
    field = page.locator("input[type=password]")
    field.click()
    page.keyboard.type("abc")
    expect(field).to_have_class("Wt-invalid")
    expect(field).to_have_attribute("title", "at least 4")
    page.get_by_role("button", name="Check").click()
    page.get_by_text("checked").wait_for()


def type_a_short_password_natively(page):
    field = page.locator("input[type=password]")
    field.click()
    page.keyboard.type("abc")
    assert field.evaluate("e => e.validity.tooShort && !e.checkValidity()")
    assert "Wt-invalid" not in (field.get_attribute("class") or "")
    page.get_by_role("button", name="Check").click()
    page.get_by_text("checked").wait_for()


# --- in-place edit ------------------------------------------------------------

def in_place(buttons):
    def build(app, log, status):
        edit = app.root.add_widget(WInPlaceEdit(buttons, "Bob Smith"))

        def saved(text):
            log.append(("saved", text, edit.text))
            status.text = f"saved {text}"

        edit.value_changed.connect(saved)
        other = app.root.add_widget(WPushButton("Elsewhere"))
        other.clicked.connect(lambda: setattr(status, "text", "elsewhere"))
    return build


def edit_and_press(key):
    def act(page):
        page.get_by_text("Bob Smith").click()
        field = page.locator("input[type=text]")
        expect(field).to_be_focused()
        assert field.evaluate("e => e.selectionStart === 0 && e.selectionEnd === e.value.length")
        field.fill("Ada Lovelace")
        field.press(key)
        if key == "Enter":
            page.get_by_text("saved Ada Lovelace").wait_for()
            expect(page.get_by_text("Ada Lovelace", exact=True)).to_be_visible()
        else:
            expect(page.get_by_text("Bob Smith")).to_be_visible()
            page.get_by_role("button", name="Elsewhere").click()
            page.get_by_text("elsewhere", exact=True).wait_for()
        expect(field).to_be_hidden()
    return act


def edit_and_save_with_button(page):
    page.get_by_text("Bob Smith").click()
    page.locator("input[type=text]").fill("Grace")
    page.get_by_role("button", name="Save").click()
    page.get_by_text("saved Grace").wait_for()
    expect(page.get_by_role("button", name="Save")).to_be_hidden()


def edit_and_leave(page):
    page.get_by_text("Bob Smith").click()
    page.locator("input[type=text]").fill("Hopper")
    page.get_by_role("button", name="Elsewhere").click()
    # The blur's answer (saved) comes before the click's, which sets the status after it.
    page.get_by_text("elsewhere", exact=True).wait_for()
    expect(page.get_by_text("Hopper", exact=True)).to_be_visible()


ROWS = [
    ("rich-text-set-content-bold", rich_text, set_bold_content,
     [("text", "<p><strong>x</strong> and y</p>")]),
    ("rich-text-typed-bold", rich_text, type_bold,
     [("changed", "<p><strong>bold</strong> plain</p>"),
      ("text", "<p><strong>bold</strong> plain</p>")]),
    ("rich-text-set-from-the-server", rich_text, set_from_the_server,
     [("text", "<p><em>from the server</em></p>")]),
    ("rich-text-change-then-read-only", rich_text, type_then_leave_then_lock,
     [("changed", "<p>start more</p>")]),
    ("colour-picker-reports-a-colour", color_picker, pick_a_colour,
     [("input", 16), ("changed", 16, 32, 48)]),
    ("colour-picker-drag-is-coalesced", color_picker, drag_through_colours,
     few_inputs_then_the_last_colour),
    ("password-styled-validation", password(False), type_a_short_password,
     [("state", ValidationState.Invalid, "abc")]),
    ("password-native-validation", password(True), type_a_short_password_natively,
     [("state", ValidationState.Invalid, "abc")]),
    ("in-place-enter-saves", in_place(True), edit_and_press("Enter"),
     [("saved", "Ada Lovelace", "Ada Lovelace")]),
    ("in-place-escape-cancels", in_place(True), edit_and_press("Escape"), []),
    ("in-place-save-button", in_place(True), edit_and_save_with_button,
     [("saved", "Grace", "Grace")]),
    ("in-place-without-buttons-blur-saves", in_place(False), edit_and_leave,
     [("saved", "Hopper", "Hopper")]),
]


@pytest.mark.parametrize("build, act, expected", [r[1:] for r in ROWS], ids=[r[0] for r in ROWS])
def test_editors_in_the_browser(page, build, act, expected):
    log = run_browser_row(page, build, act)
    if callable(expected):
        assert expected(log), log
    else:
        assert log == expected
