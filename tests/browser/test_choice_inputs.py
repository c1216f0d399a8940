"""Choosing in combo and selection boxes, checking radio buttons, watching a progress bar: what
the user does in the page, what Python then sees, and what the page shows."""

import pytest
from playwright.sync_api import expect

from korvel import (SelectionMode, WButtonGroup, WComboBox, WProgressBar, WPushButton,
                    WRadioButton, WSelectionBox)
from serving import run_browser_row


def combo_box(app, log, status):
    box = app.root.add_widget(WComboBox())
    box.add_items(["apple", "pear", "plum"])
    box.activated.connect(lambda i: log.append(("activated", i, box.current_index)))
    box.string_activated.connect(lambda text: log.append(("string_activated", text)))
    box.string_activated.connect(lambda text: setattr(status, "text", f"chose {text}"))


def choose_pear(page):
    page.get_by_role("combobox").select_option(label="pear")
    page.get_by_text("chose pear").wait_for()


def extended_box(app, log, status):
    box = app.root.add_widget(WSelectionBox())
    box.add_items(["a", "b", "c"])
    box.set_selection_mode(SelectionMode.Extended)
    box.activated.connect(lambda i: log.append(("activated", i)))
    box.activated.connect(lambda i: setattr(status, "text", f"changes {len(log)}"))
    # Rebuilding the list in the page shows the selection as the server has it.
    add = app.root.add_widget(WPushButton("Add"))
    add.clicked.connect(lambda: (box.insert_item(0, "z"), setattr(status, "text", "added")))


def select_a_and_c(page):
    page.get_by_role("option", name="a").click()
    page.get_by_text("changes 1").wait_for()
    page.get_by_role("option", name="c").click(modifiers=["Control"])
    page.get_by_text("changes 2").wait_for()
    page.get_by_role("button", name="Add").click()
    page.get_by_text("added").wait_for()
    chosen = page.get_by_role("listbox").evaluate(
        "s => Array.from(s.selectedOptions, o => o.textContent)")
    assert chosen == ["a", "c"]


def radio_group(app, log, status):
    group = WButtonGroup()  # kept alive by the slots below, which refer to it
    small = app.root.add_widget(WRadioButton("small"))
    large = app.root.add_widget(WRadioButton("large"))
    group.add_button(small)
    group.add_button(large)
    small.checked = True
    for button in (small, large):
        button.on_check.connect(lambda: (
            log.append(("checked", group.checked_id, small.checked, large.checked)),
            setattr(status, "text", f"size {group.checked_id}")))


def check_large(page):
    page.get_by_label("large").check()
    page.get_by_text("size 1").wait_for()
    expect(page.get_by_label("small")).not_to_be_checked()


def server_current_index(app, log, status):
    box = app.root.add_widget(WComboBox())
    box.add_items(["apple", "pear", "plum"])
    button = app.root.add_widget(WPushButton("Last"))
    button.clicked.connect(lambda: (setattr(box, "current_index", 2),
                                    log.append(("current", box.current_index))))


def pick_last(page):
    expect(page.get_by_role("combobox")).to_have_value("apple")
    page.get_by_role("button", name="Last").click()
    expect(page.get_by_role("combobox")).to_have_value("plum")


def progress_bar(app, log, status):
    bar = app.root.add_widget(WProgressBar())
    bar.value_changed.connect(lambda v: log.append(("value_changed", v)))
    button = app.root.add_widget(WPushButton("Step"))
    button.clicked.connect(lambda: setattr(bar, "value", 40))
    app.root.add_widget(WProgressBar()).tool_tip = "Upload"  # the program's name for it


def step(page):
    # A screen reader names a bar by its text, or by the name the program gave it.
    bar = page.get_by_role("progressbar", name="0 %", exact=True)
    expect(bar).to_have_text("0 %")
    expect(page.get_by_role("progressbar", name="Upload")).to_have_text("0 %")
    page.get_by_role("button", name="Step").click()
    expect(page.get_by_role("progressbar", name="40 %", exact=True)).to_have_text("40 %")
    bar = page.get_by_role("progressbar", name="40 %", exact=True)
    expect(bar).to_have_attribute("aria-valuenow", "40")
    assert bar.locator(".Wt-pgb-bar").evaluate("e => e.style.width") == "40%"


@pytest.mark.parametrize("build, act, expected", [
    (combo_box, choose_pear, [("activated", 1, 1), ("string_activated", "pear")]),
    (extended_box, select_a_and_c, [("activated", 0), ("activated", 0)]),
    (radio_group, check_large, [("checked", 1, False, True)]),
    (server_current_index, pick_last, [("current", 2)]),
    (progress_bar, step, [("value_changed", 40.0)]),
], ids=["combo box: choose an item", "extended selection: click, then ctrl-click",
        "radio group: check the other button", "combo box: the server changes the current item",
        "progress bar: the server moves the value"])
def test_choice_widgets_in_the_browser(page, build, act, expected):
    assert run_browser_row(page, build, act) == expected
