"""Suggestion popups in the page: what the user types, the suggestions proposed and
highlighted, the choice taken by keyboard or mouse, and what Python then sees."""

import importlib.util
from pathlib import Path

import pytest
from playwright.sync_api import expect

from korvel import (Options, PopupTrigger, WContainerWidget, WLineEdit, WPushButton,
                    WSuggestionPopup, WText)
from serving import run_browser_row


def load_demo_editors():
    """The demo's module of editing sections, whose section of suggestions is tried here."""
    path = Path(__file__).resolve().parents[2] / "examples" / "tour" / "editors.py"
    found = importlib.util.spec_from_file_location("korvel_demo_editors", path)
    module = importlib.util.module_from_spec(found)
    found.loader.exec_module(module)
    return module

FRUITS = ["Apple", "Apricot", "Banana", "Grape", "Blood orange"]


def popup_for(app, log, status, options=None, names=FRUITS, triggers=PopupTrigger.Editing,
              placed=True):
    """placed: the popup goes in the root before for_edit; without it Python keeps it alone
    (the slot below refers to it)."""
    if options is None:
        options = Options()
        options.highlight_begin_tag = "<b>"
        options.highlight_end_tag = "</b>"
        options.word_separators = " -"
    edit = app.root.add_widget(WLineEdit())
    edit.placeholder = "fruit"
    popup = WSuggestionPopup(options)
    if placed:
        app.root.add_widget(popup)
    for name in names:
        popup.add_suggestion(name)
    popup.for_edit(edit, triggers)

    def chose(row, chosen):
        log.append(("activated", row, chosen is edit, edit.text, popup.current_item))
        status.text = f"chose {row}"

    popup.activated.connect(chose)
    return popup, edit


def visible_items(page):
    return page.locator(".Wt-suggest-item:visible")


def fruits(app, log, status):
    popup_for(app, log, status)


def type_ap_then_down_enter(page):
    edit = page.get_by_placeholder("fruit")
    edit.press_sequentially("ap")
    # Matches start a word: "Grape" has "ap" inside a word only.
    expect(visible_items(page)).to_have_text(["Apple", "Apricot"])
    assert visible_items(page).nth(0).inner_html() == "<b>Ap</b>ple"
    expect(page.locator(".Wt-suggest-item.sel")).to_have_text("Apple")  # the first match
    edit.press("ArrowDown")
    expect(page.locator(".Wt-suggest-item.sel")).to_have_text("Apricot")
    edit.press("Enter")
    page.get_by_text("chose 1").wait_for()
    expect(edit).to_have_value("Apricot")
    expect(page.locator(".Wt-suggest")).to_be_hidden()


def kept_by_python(app, log, status):
    popup_for(app, log, status, placed=False)


def placed_after_for_edit(app, log, status):
    popup, _ = popup_for(app, log, status, placed=False)
    app.root.add_widget(popup)


def type_or_then_click(page):
    edit = page.get_by_placeholder("fruit")
    edit.press_sequentially("OR")  # case does not matter; a word after a separator matches
    expect(visible_items(page)).to_have_text(["Blood orange"])
    assert visible_items(page).nth(0).inner_html() == "Blood <b>or</b>ange"
    visible_items(page).nth(0).click()
    page.get_by_text("chose 4").wait_for()
    expect(edit).to_have_value("Blood orange")


def list_of_values(app, log, status):
    options = Options()
    options.list_separator = ","
    options.whitespace = " "
    options.append_replaced_text = ", "
    popup_for(app, log, status, options)


def complete_second_item(page):
    edit = page.get_by_placeholder("fruit")
    edit.press_sequentially("Banana, gr")
    expect(visible_items(page)).to_have_text(["Grape"])
    visible_items(page).nth(0).click()
    page.get_by_text("chose 3").wait_for()
    expect(edit).to_have_value("Banana, Grape, ")


def values_and_escape(app, log, status):
    popup, _ = popup_for(app, log, status, names=[])
    popup.add_suggestion("Alice <alice@example.org>", "alice@example.org")
    popup.add_suggestion("<img src=x onerror=window.pwned=1>")


def hostile_text_stays_text(page):
    edit = page.get_by_placeholder("fruit")
    edit.press_sequentially("<i")
    expect(visible_items(page)).to_have_text(["<img src=x onerror=window.pwned=1>"])
    assert page.locator(".Wt-suggest img").count() == 0
    edit.press("Escape")
    expect(page.locator(".Wt-suggest")).to_be_hidden()
    expect(page.locator(".Wt-suggest-item.sel")).to_have_count(0)
    edit.fill("")
    edit.press_sequentially("al")
    expect(visible_items(page)).to_have_text(["Alice <alice@example.org>"])
    edit.press("Enter")
    page.get_by_text("chose 0").wait_for()
    expect(edit).to_have_value("alice@example.org")  # the value, not the text shown
    assert page.evaluate("window.pwned") is None


def drop_down_icon(app, log, status):
    popup, edit = popup_for(app, log, status,
                            triggers=PopupTrigger.Editing | PopupTrigger.DropDownIcon)
    popup.set_drop_down_icon_unfiltered(True)
    edit.text = "Banana"


def popup_before_its_edit(app, log, status):
    # The popup's element arrives before the edit's: the icon is drawn when the pointer comes.
    popup = app.root.add_widget(WSuggestionPopup(Options()))
    for name in FRUITS:
        popup.add_suggestion(name)
    popup.set_drop_down_icon_unfiltered(True)
    edit = app.root.add_widget(WLineEdit("Banana"))
    edit.placeholder = "fruit"
    popup.for_edit(edit, PopupTrigger.DropDownIcon)
    popup.activated.connect(lambda row, chosen: (
        log.append(("activated", row, chosen is edit, edit.text, popup.current_item)),
        setattr(status, "text", f"chose {row}")))


def click_the_icon(page):
    edit = page.get_by_placeholder("fruit")
    box = edit.bounding_box()
    page.mouse.click(box["x"] + box["width"] - 8, box["y"] + box["height"] / 2)
    expect(visible_items(page)).to_have_count(len(FRUITS))  # unfiltered
    page.get_by_text("Grape").click()
    page.get_by_text("chose 3").wait_for()
    expect(edit).to_have_value("Grape")


def server_side_changes(app, log, status):
    popup, edit = popup_for(app, log, status, names=["Apple"])
    popup.activated.connect(lambda: log.append(("no arguments",)))
    button = app.root.add_widget(WPushButton("More"))
    button.clicked.connect(lambda: (popup.add_suggestion("Avocado"), popup.show_at(edit)))


def server_adds_and_shows(page):
    edit = page.get_by_placeholder("fruit")
    edit.press_sequentially("a")
    expect(visible_items(page)).to_have_text(["Apple"])
    page.get_by_role("button", name="More").click()
    expect(visible_items(page)).to_have_text(["Apple", "Avocado"])
    edit.press("ArrowDown")
    edit.press("Enter")
    page.get_by_text("chose 1").wait_for()
    expect(edit).to_have_value("Avocado")


def matching_rules(app, log, status):
    options = Options()
    # A word starts after what the expression matches: here before each capital letter.
    options.word_start_regexp = "(?=[A-Z])"
    popup, _ = popup_for(app, log, status, options,
                         names=["setFilterLength", "filterModel", "addSuggestion", "x_filter"])
    popup.filter_length = 2


# (typed, the suggestions shown): the popup shows once two characters are typed.
MATCHES = [
    ("f", []),
    ("fi", ["setFilterLength", "filterModel"]),
    ("FILTER", ["setFilterLength", "filterModel"]),
    ("sug", ["addSuggestion"]),
    ("len", ["setFilterLength"]),
    ("odel", []),  # inside a word
    ("zz", []),
]


def type_each_term(page):
    edit = page.get_by_placeholder("fruit")
    for typed, shown in MATCHES:
        edit.fill("")
        edit.press_sequentially(typed)
        expect(visible_items(page), typed).to_have_text(shown)
        if not shown:
            expect(page.locator(".Wt-suggest"), typed).to_be_hidden()


def edit_low_on_a_long_page(app, log, status):
    app.root.add_widget(WText("<br/>" * 60))
    popup_for(app, log, status)


def above_then_scroll(page):
    page.set_viewport_size({"width": 800, "height": 400})
    edit = page.get_by_placeholder("fruit")
    edit.scroll_into_view_if_needed()
    edit.press_sequentially("a")
    popup = page.locator(".Wt-suggest")
    expect(visible_items(page)).to_have_count(2)
    assert popup.bounding_box()["y"] + popup.bounding_box()["height"] <= \
        edit.bounding_box()["y"] + 1, "no room below: the popup opens above the edit"
    page.mouse.wheel(0, -200)
    expect(popup).to_be_hidden()


def demo_section(app, log, status):
    demo = load_demo_editors()
    box = app.root.add_widget(WContainerWidget())
    demo.build_suggestions(box)
    log.append(("people", len(demo.PEOPLE)))


def invite_two(page):
    edit = page.get_by_placeholder("a person")
    edit.press_sequentially("lov")
    expect(visible_items(page)).to_have_text(
        [f"{first} Lovelace" for first in sorted(load_demo_editors().FIRST_NAMES)])
    edit.press("Enter")
    page.get_by_text("Picked Ada Lovelace; invited so far: 1.").wait_for()
    expect(edit).to_have_value("Ada Lovelace, ")
    edit.press_sequentially("tur")
    edit.press("ArrowDown")
    edit.press("Enter")
    page.get_by_text("Picked Alan Turing; invited so far: 2.").wait_for()
    expect(edit).to_have_value("Ada Lovelace, Alan Turing, ")


@pytest.mark.parametrize("build, act, expected", [
    (fruits, type_ap_then_down_enter, [("activated", 1, True, "Apricot", 1)]),
    (fruits, type_or_then_click, [("activated", 4, True, "Blood orange", 4)]),
    (kept_by_python, type_ap_then_down_enter, [("activated", 1, True, "Apricot", 1)]),
    (placed_after_for_edit, type_ap_then_down_enter, [("activated", 1, True, "Apricot", 1)]),
    (list_of_values, complete_second_item, [("activated", 3, True, "Banana, Grape, ", 3)]),
    (values_and_escape, hostile_text_stays_text, [("activated", 0, True, "alice@example.org", 0)]),
    (drop_down_icon, click_the_icon, [("activated", 3, True, "Grape", 3)]),
    (popup_before_its_edit, click_the_icon, [("activated", 3, True, "Grape", 3)]),
    (server_side_changes, server_adds_and_shows, [("activated", 1, True, "Avocado", 1),
                                                   ("no arguments",)]),
    (matching_rules, type_each_term, []),
    (edit_low_on_a_long_page, above_then_scroll, []),
    (demo_section, invite_two, [("people", 336)]),
], ids=["typing proposes word starts; down and enter choose",
        "a click chooses; matching ignores case",
        "a popup without a parent, kept by Python, works the same",
        "placed in a container after for_edit, the page has it once",
        "a list of values: the edited item is replaced",
        "suggestions are text; the value is inserted",
        "the drop-down icon shows every suggestion",
        "the drop-down icon of an edit that came after its popup",
        "the server adds a suggestion and shows the popup",
        "word starts by expression, filter length",
        "no room below opens above; a scroll closes it",
        "the demo's section invites two people"])
def test_suggestion_popup_in_the_browser(page, build, act, expected):
    assert run_browser_row(page, build, act) == expected
