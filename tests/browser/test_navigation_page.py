"""Navigation widgets in the page: a popup menu at its anchor, a split button's menu and a
navigation bar that collapses on a narrow screen; what the user picks reaches Python."""

import re
from functools import partial
from unittest.mock import ANY

import pytest
from playwright.sync_api import expect

from korvel import (WBadge, WBootstrap5Theme, WCssTheme, WMenu, WNavigationBar, WPoint, WPopupMenu,
                    WPushButton, WSplitButton, WText, WToolBar)
from serving import run_browser_row


def popup_on_a_button(app, log, status, theme=None):
    if theme:
        app.theme = theme()
    app.root.add_widget(WText("outside"))
    button = app.root.add_widget(WPushButton("Edit"))
    menu = WPopupMenu()
    items = [menu.add_item(label) for label in ("Copy", "Paste")]
    menu.set_button(button)

    def picked(item):
        log.append(("triggered", item.text, item is items[0]))

    # The menu floats above the page and stays Python's: this slot keeps it alive.
    def hidden():
        log.append(("hidden", menu.hidden))
        status.text = f"hidden {len(log)}"

    menu.triggered.connect(picked)
    menu.about_to_hide.connect(hidden)


def below(page, anchor, popup):
    a = anchor.bounding_box()
    p = popup.bounding_box()
    return abs(p["x"] - a["x"]) <= 1 and abs(p["y"] - (a["y"] + a["height"])) <= 1


def pick_then_dismiss(page):
    button = page.get_by_role("button", name="Edit")
    copy = page.get_by_role("menuitem", name="Copy")
    expect(copy).to_be_hidden()
    button.click()
    expect(copy).to_be_visible()
    assert below(page, button, page.locator('[data-wt-kind="popup"]'))
    paste = page.get_by_role("menuitem", name="Paste").bounding_box()
    assert paste["y"] >= copy.bounding_box()["y"] + copy.bounding_box()["height"] - 1
    copy.click()
    page.get_by_text("hidden 2").wait_for()  # the pick, then the hiding
    expect(copy).to_be_hidden()
    # Reopened, then dismissed: a press elsewhere and Escape hide it without a pick.
    button.click()
    expect(copy).to_be_visible()
    page.get_by_text("outside").click()
    expect(copy).to_be_hidden()
    page.get_by_text("hidden 3").wait_for()
    button.click()
    expect(copy).to_be_visible()
    page.keyboard.press("Escape")
    expect(copy).to_be_hidden()
    page.get_by_text("hidden 4").wait_for()


def popup_at_a_point_and_an_anchor_gone(app, log, status):
    anchor = app.root.add_widget(WText("anchor"))
    menu = WPopupMenu()
    menu.add_item("Zoom")
    open_ = app.root.add_widget(WPushButton("Open"))

    def open_then_drop_the_anchor():
        menu.popup(WPoint(40, 200))
        menu.popup(anchor)
        # The anchor goes while the menu refers to it: the menu stays at its last point.
        app.root.remove_widget(anchor)
        status.text = "opened"

    open_.clicked.connect(open_then_drop_the_anchor)
    menu.triggered.connect(lambda item: log.append(("triggered", item.text)))


def open_at_the_point(page):
    page.get_by_role("button", name="Open").click()
    page.get_by_text("opened").wait_for()
    zoom = page.get_by_role("menuitem", name="Zoom")
    expect(zoom).to_be_visible()
    box = page.locator('[data-wt-kind="popup"]').bounding_box()
    assert (round(box["x"]), round(box["y"])) == (40, 200)
    zoom.click()
    expect(zoom).to_be_hidden()


def popup_at_the_pointer_that_hides_itself(app, log, status):
    button = app.root.add_widget(WPushButton("Here"))
    menu = WPopupMenu()
    menu.add_item("Cut")
    menu.set_auto_hide(True, 100)

    def open_at(event):
        menu.popup(event)
        log.append(("at", event.document.x, event.document.y))

    def hidden():
        log.append(("hidden", menu.hidden))
        status.text = "gone"

    button.clicked.connect(open_at)
    menu.about_to_hide.connect(hidden)


def click_then_leave_it(page):
    button = page.get_by_role("button", name="Here")
    box = button.bounding_box()
    page.mouse.click(box["x"] + 5, box["y"] + 5)
    cut = page.get_by_role("menuitem", name="Cut")
    expect(cut).to_be_visible()
    popup = page.locator('[data-wt-kind="popup"]').bounding_box()
    # At the click's page position, which the event carries in whole pixels.
    assert abs(popup["x"] - (box["x"] + 5)) <= 1 and abs(popup["y"] - (box["y"] + 5)) <= 1
    cut.hover()
    page.mouse.move(popup["x"] + popup["width"] + 200, popup["y"] + popup["height"] + 200)
    page.get_by_text("gone").wait_for()
    expect(cut).to_be_hidden()


def split_button_in_a_tool_bar(app, log, status):
    bar = app.root.add_widget(WToolBar())
    split = bar.add_button(WSplitButton("Save"))
    menu = WPopupMenu()
    menu.add_item("Save as")
    split.set_menu(menu)
    bar.add_separator()
    bar.add_widget(WBadge("3"))
    split.action_button.clicked.connect(lambda: log.append(("action",)))

    def picked(item):
        log.append(("triggered", item.text))
        status.text = "saved as"

    menu.triggered.connect(picked)


def use_both_halves(page):
    page.get_by_role("button", name="Save", exact=True).click()
    page.get_by_role("button", name="More").click()
    save_as = page.get_by_role("menuitem", name="Save as")
    expect(save_as).to_be_visible()
    assert below(page, page.get_by_role("button", name="More"),
                 page.locator('[data-wt-kind="popup"]'))
    save_as.click()
    page.get_by_text("saved as").wait_for()
    expect(save_as).to_be_hidden()


def responsive_navigation_bar(app, log, status, theme=WBootstrap5Theme):
    app.theme = theme()
    nav = app.root.add_widget(WNavigationBar())
    nav.set_title("Brand", "/home")
    nav.set_responsive(True)
    menu = nav.add_menu(WMenu())
    menu.add_item("Home")
    menu.add_item("Docs")
    menu.item_selected.connect(lambda item: log.append(("selected", item.text)))


# WCAG's contrast ratio of an element's text against the first opaque background behind it,
# its colour's alpha blended over that background.
CONTRAST = """e => {
  const rgba = c => (c.match(/[\\d.]+/g) || []).map(Number);
  let back = null;
  for (let n = e; n && !back; n = n.parentElement) {
    const b = rgba(getComputedStyle(n).backgroundColor);
    if (b.length === 3 || b[3] === 1) back = b.slice(0, 3);
  }
  back = back || [255, 255, 255];
  const f = rgba(getComputedStyle(e).color), a = f.length > 3 ? f[3] : 1;
  const fore = [0, 1, 2].map(i => f[i] * a + back[i] * (1 - a));
  const lum = c => c.map(v => v / 255).map(v => v <= 0.03928 ? v / 12.92
      : ((v + 0.055) / 1.055) ** 2.4).reduce((s, v, i) => s + v * [0.2126, 0.7152, 0.0722][i], 0);
  const [l1, l2] = [lum(fore), lum(back)].sort((x, y) => y - x);
  return (l1 + 0.05) / (l2 + 0.05);
}"""


def collapse_then_toggle(page):
    docs = page.get_by_role("link", name="Docs")
    assert docs.evaluate(CONTRAST) >= 4.5  # WCAG AA for text
    expect(page.get_by_role("link", name="Brand")).to_be_visible()
    expect(docs).to_be_visible()
    toggle = page.get_by_role("button", name="Toggle navigation")
    expect(toggle).to_be_hidden()
    page.set_viewport_size({"width": 400, "height": 700})
    expect(docs).to_be_hidden()
    expect(toggle).to_be_visible()
    toggle.click()
    expect(docs).to_be_visible()
    docs.click()
    expect(docs).to_have_class(re.compile(r"\bactive\b"))


@pytest.mark.parametrize("build, act, expected", [
    (popup_on_a_button, pick_then_dismiss, [
        ("triggered", "Copy", True), ("hidden", True), ("hidden", True), ("hidden", True)]),
    (partial(popup_on_a_button, theme=WBootstrap5Theme), pick_then_dismiss, [
        ("triggered", "Copy", True), ("hidden", True), ("hidden", True), ("hidden", True)]),
    (popup_at_a_point_and_an_anchor_gone, open_at_the_point, [("triggered", "Zoom")]),
    (popup_at_the_pointer_that_hides_itself, click_then_leave_it, [
        ("at", ANY, ANY), ("hidden", True)]),
    (split_button_in_a_tool_bar, use_both_halves, [("action",), ("triggered", "Save as")]),
    (responsive_navigation_bar, collapse_then_toggle, [("selected", "Docs")]),
    (partial(responsive_navigation_bar, theme=lambda: WCssTheme("default")),
     collapse_then_toggle, [("selected", "Docs")]),
], ids=["popup menu: opens below its button, a pick reaches Python, Escape and a press "
        "elsewhere dismiss it",
        "popup menu: the same under Bootstrap 5, its items stacked (not a row of nav links)",
        "popup menu: at a point, and there still once its anchor is gone",
        "popup menu: at a click's position, hidden once the mouse has left it a while",
        "split button: the action button and the drop-down's menu",
        "navigation bar: collapses at a narrow width, the toggle opens it",
        "navigation bar: the same under the toolkit's own CSS theme"])
def test_navigation_in_the_browser(page, build, act, expected):
    assert run_browser_row(page, build, act) == expected
