"""Validation: the page checks as the user types; the server checks again with every event,
whatever the page did."""

import re

import pytest
from korvel import (
    WIntValidator,
    WLengthValidator,
    WLineEdit,
    WPushButton,
    WRegExpValidator,
    WText,
)
from playwright.sync_api import expect
from serving import serving_page


def test_the_server_validates_typed_text_on_the_next_event(page):
    results = []
    validator = WIntValidator(1, 10)  # shared by every session, as a module-level one would be

    def fill(app):
        edit = app.root.add_widget(WLineEdit())
        edit.set_validator(validator)
        edit.validated.connect(lambda result: results.append((result.state.name, result.message)))
        status = app.root.add_widget(WText("idle"))
        button = app.root.add_widget(WPushButton("Send"))
        button.clicked.connect(lambda: setattr(status, "text", f"sent {edit.text}"))

    with serving_page(fill) as srv:
        page.goto(srv.url)
        field = page.get_by_role("textbox")
        field.fill("42")
        page.get_by_role("button", name="Send").click()
        page.get_by_text("sent 42").wait_for()
        assert results == [("Invalid", "The number must be in the range 1 to 10")]
        assert "Wt-invalid" in field.get_attribute("class")
        assert field.get_attribute("title") == "The number must be in the range 1 to 10"

        field.fill("7")
        page.get_by_role("button", name="Send").click()
        page.get_by_text("sent 7").wait_for()
        assert results[-1] == ("Valid", "")
        assert "Wt-valid" in field.get_attribute("class")
        assert "Wt-invalid" not in field.get_attribute("class")
        assert field.get_attribute("title") is None


def test_a_field_is_marked_once_edited_or_validated_not_when_it_appears(page):
    # A mandatory field showed red as soon as the page appeared, before anything was typed.
    def fill(app):
        fields = []
        for text in ("", "200"):  # each invalid as it stands: empty, then out of range
            validator = WIntValidator(0, 150)
            validator.mandatory = True
            edit = app.root.add_widget(WLineEdit(text))
            edit.set_validator(validator)
            fields.append(edit)
        status = app.root.add_widget(WText("idle"))

        def send():
            fields[1].placeholder = "written again"  # the server writes the field anew
            status.text = "sent"

        app.root.add_widget(WPushButton("Send")).clicked.connect(send)

    with serving_page(fill) as srv:
        page.goto(srv.url)
        first, second = page.get_by_role("textbox").nth(0), page.get_by_role("textbox").nth(1)
        unmarked = re.compile(r"\bWt-(in)?valid\b")
        for field in (first, second):
            expect(field).not_to_have_class(unmarked)
        first.fill("500")  # edited: marked as the user types
        expect(first).to_have_class(re.compile(r"\bWt-invalid\b"))
        expect(second).not_to_have_class(unmarked)
        page.get_by_role("button", name="Send").click()  # the server validates what changed
        page.get_by_text("sent").wait_for()
        expect(second).to_have_attribute("placeholder", "written again")
        expect(first).to_have_class(re.compile(r"\bWt-invalid\b"))
        expect(second).not_to_have_class(unmarked)


def _mandatory_length():
    v = WLengthValidator(1, 3)
    v.mandatory = True
    return v


# (validator, how the user types, what the field then holds, valid?, the tooltip)
TYPING = [
    pytest.param(lambda: WLengthValidator(1, 3), ("fill", "\U0001F600" * 3), "\U0001F600" * 3,
                 True, None, id="three-emoji-fit-a-length-of-three"),
    pytest.param(lambda: WLengthValidator(1, 3), ("fill", "\U0001F600" * 4), "\U0001F600" * 4,
                 False, "The input must have a length between 1 and 3 characters",
                 id="four-emoji-are-too-long"),
    pytest.param(lambda: WIntValidator(0, 100), ("type", "1a2b"), "12", True, None,
                 id="the-input-filter-blocks-letters"),
    pytest.param(lambda: WIntValidator(0, 100), ("type", "123"), "123", False,
                 "The number must be in the range 0 to 100", id="out-of-range-while-typing"),
    pytest.param(lambda: WRegExpValidator("[a-z]+"), ("fill", "abc1"), "abc1", False,
                 "Invalid input", id="a-pattern-must-match-all-of-it"),
    pytest.param(_mandatory_length, ("fill", ""), "", False, "This field cannot be empty",
                 id="a-mandatory-field-emptied"),
]


@pytest.mark.parametrize("make_validator, action, value, valid, title", TYPING)
def test_the_page_validates_as_the_user_types(page, make_validator, action, value, valid, title):
    validated = []

    def fill(app):
        edit = app.root.add_widget(WLineEdit("x"))
        edit.set_validator(make_validator())
        edit.validated.connect(lambda result: validated.append(result))

    with serving_page(fill) as srv:
        page.goto(srv.url)
        field = page.get_by_role("textbox")
        how, text = action
        if how == "fill":
            field.fill(text)
        else:
            field.fill("")
            field.press_sequentially(text)
        expected_class = "Wt-valid" if valid else "Wt-invalid"
        expect(field).to_have_class(re.compile(rf"\b{expected_class}\b"))
        expect(field).to_have_value(value)
        if title is None:
            expect(field).not_to_have_attribute("title", re.compile(".*"))
        else:
            expect(field).to_have_attribute("title", title)
        page.evaluate("Wt.idle()")
        assert validated == [], "typing alone sends nothing to the server"


def test_a_tooltip_comes_back_once_the_text_is_valid(page):
    def fill(app):
        edit = app.root.add_widget(WLineEdit())
        edit.tool_tip = "Your age"
        edit.set_validator(WIntValidator(0, 150))

    with serving_page(fill) as srv:
        page.goto(srv.url)
        field = page.get_by_role("textbox")
        field.fill("200")
        expect(field).to_have_attribute("title", "The number must be in the range 0 to 150")
        field.fill("20")
        expect(field).to_have_attribute("title", "Your age")
