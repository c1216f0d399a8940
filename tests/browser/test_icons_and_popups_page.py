"""Icons, popups, loading indicators and notifications in a real page: what the user sees and
does, and what Python then gets."""

import time

import pytest
from playwright.sync_api import expect

from korvel import (IconType, WContainerWidget, WIcon, WIconPair, WLineEdit,
                    WNotification, WOverlayLoadingIndicator, WPopupWidget, WPushButton, WText)
from serving import run_browser_row

# Records each notification the page makes instead of showing it, and lets the test fire
# its events; the user has granted the permission already.
NOTIFICATION_STUB = """
window.madeNotifications = [];
window.Notification = class {
  constructor(title, options) {
    this.title = title; this.options = options || {};
    window.madeNotifications.push(this);
  }
  close() { if (this.onclose) this.onclose(); }
  static get permission() { return 'granted'; }
  static requestPermission() { return Promise.resolve('granted'); }
};
"""


def an_icon(app, log, status):
    app.root.add_widget(WIcon("gear")).size = 2.0


def icon_from_the_local_font(page):
    icon = page.locator("i.fa.fa-gear")
    expect(icon).to_be_visible()
    family = icon.evaluate("e => getComputedStyle(e, '::before').fontFamily")
    assert "FontAwesome" in family
    assert icon.evaluate("e => getComputedStyle(e, '::before').content") == '"\uf013"'
    page.wait_for_function(
        "() => [...document.fonts].some(f => f.family.includes('FontAwesome')"
        " && f.status === 'loaded')")
    # Twice the size of the text around it.
    assert icon.evaluate("e => parseFloat(getComputedStyle(e).fontSize)"
                         " / parseFloat(getComputedStyle(e.parentElement).fontSize)") == 2


def an_icon_pair(app, log, status):
    pair = app.root.add_widget(WIconPair("gear", "play"))
    pair.set_icons_type(IconType.IconName)

    def clicked(which):
        log.append((which, pair.state))
        status.text = f"state {pair.state}"

    pair.icon1_clicked.connect(lambda: clicked(1))
    pair.icon2_clicked.connect(lambda: clicked(2))


def toggle_the_pair(page):
    page.locator("i.fa-gear").click()
    page.get_by_text("state 1").wait_for()
    expect(page.locator("i.fa-play")).to_be_visible()
    expect(page.locator("i.fa-gear")).to_be_hidden()
    page.locator("i.fa-play").click()
    page.get_by_text("state 0").wait_for()
    expect(page.locator("i.fa-gear")).to_be_visible()


def a_popup(app, log, status):
    app.root.add_widget(WText("Somewhere else"))
    opener = app.root.add_widget(WPushButton("Open"))
    popup = app.root.add_widget(WPopupWidget(WText("Popup body")))
    popup.set_anchor_widget(opener)
    popup.transient = True

    def record(what):
        log.append(what)
        status.text = f"{what} {len(log)}"

    opener.clicked.connect(lambda: setattr(popup, "hidden", False))
    popup.shown_signal.connect(lambda: record("shown"))
    popup.hidden_signal.connect(lambda: record("hidden"))


def popup_at_its_anchor_then_outside_click(page):
    body = page.get_by_text("Popup body")
    expect(body).to_be_hidden()
    page.get_by_role("button", name="Open").click()
    expect(body).to_be_visible()
    page.get_by_text("shown 1").wait_for()
    button = page.get_by_role("button", name="Open").bounding_box()
    page.wait_for_function(
        "y => { const e = [...document.querySelectorAll('.Wt-popup')][0];"
        " return Math.abs(e.getBoundingClientRect().top - y) < 2; }",
        arg=button["y"] + button["height"])
    box = body.bounding_box()
    assert abs(box["x"] - button["x"]) < 4
    page.get_by_text("Somewhere else").click()
    expect(body).to_be_hidden()
    page.get_by_text("hidden 2").wait_for()


def a_slow_slot(app, log, status):
    indicator = app.root.add_widget(WOverlayLoadingIndicator())
    indicator.set_message("Working on it")
    slow = app.root.add_widget(WPushButton("Slow"))

    def work():
        time.sleep(1.0)
        log.append("slow")
        status.text = "slow done"

    slow.clicked.connect(work)


def indicator_during_the_slot(page):
    message = page.get_by_text("Working on it")
    expect(message).to_be_hidden()
    page.get_by_role("button", name="Slow").click()
    expect(message).to_be_visible()
    page.get_by_text("slow done").wait_for()
    expect(message).to_be_hidden()


def a_notification(app, log, status):
    notification = WNotification("Hello", "From Python")
    notification.require_interaction = True
    button = app.root.add_widget(WPushButton("Notify"))

    def record(what):
        log.append(what)
        status.text = f"{what} {len(log)}"

    button.clicked.connect(notification.send)
    notification.shown.connect(lambda: record("shown"))
    notification.clicked.connect(lambda: record("clicked"))
    notification.closed.connect(lambda: record("closed"))
    notification.error.connect(lambda: record("error"))


def notification_through_the_stub(page):
    page.get_by_role("button", name="Notify").click()
    page.wait_for_function("() => window.madeNotifications.length === 1")
    made = page.evaluate(
        "() => { const n = window.madeNotifications[0];"
        " return [n.title, n.options.body, n.options.tag, n.options.requireInteraction]; }")
    assert made[:2] == ["Hello", "From Python"] and made[2] and made[3] is True
    page.evaluate("() => window.madeNotifications[0].onshow()")
    page.get_by_text("shown 1").wait_for()
    page.evaluate("() => window.madeNotifications[0].onclick()")
    page.get_by_text("clicked 2").wait_for()
    page.evaluate("() => window.madeNotifications[0].close()")
    page.get_by_text("closed 3").wait_for()


def focus_elsewhere(page):
    page.get_by_role("button", name="Open").click()
    body = page.get_by_text("Popup body")
    expect(body).to_be_visible()
    page.get_by_text("shown 1").wait_for()
    page.get_by_role("textbox").focus()
    expect(body).to_be_hidden()
    page.get_by_text("hidden 2").wait_for()


def a_popup_beside_a_field(app, log, status):
    app.root.add_widget(WLineEdit())
    a_popup(app, log, status)


def a_popup_in_a_box(app, log, status):
    box = app.root.add_widget(WContainerWidget())
    box.style_class = "moved"
    opener = box.add_widget(WPushButton("Open"))
    popup = box.add_widget(WPopupWidget(WText("Popup body")))
    popup.set_anchor_widget(opener)

    def show():
        popup.hidden = False
        log.append("shown")

    opener.clicked.connect(show)


def at_the_anchor_inside_a_transformed_box(page):
    """A transform on an ancestor makes fixed positions relative to that ancestor."""
    page.locator(".moved").evaluate("b => { b.style.transform = 'translate(40px, 30px)'; }")
    opener = page.get_by_role("button", name="Open")
    opener.click()
    expect(page.get_by_text("Popup body")).to_be_visible()
    button = opener.bounding_box()
    page.wait_for_function(
        "y => Math.abs(document.querySelector('.Wt-popup').getBoundingClientRect().top - y) < 2",
        arg=button["y"] + button["height"])
    assert abs(page.locator(".Wt-popup").bounding_box()["x"] - button["x"]) < 2


def a_popup_that_hides_itself(app, log, status):
    opener = app.root.add_widget(WPushButton("Open"))
    popup = app.root.add_widget(WPopupWidget(WText("Brief popup")))
    popup.set_anchor_widget(opener)
    popup.set_transient(True, 150)
    opener.clicked.connect(lambda: setattr(popup, "hidden", False))

    def hidden():
        log.append("hidden")
        status.text = "hidden by the page"

    popup.hidden_signal.connect(hidden)


def mouse_in_and_out(page):
    page.get_by_role("button", name="Open").click()
    body = page.get_by_text("Brief popup")
    expect(body).to_be_visible()
    page.wait_for_function(
        "() => document.querySelector('.Wt-popup').getBoundingClientRect().top > 0")
    body.hover()
    page.mouse.move(5, 400)
    page.get_by_text("hidden by the page").wait_for()
    expect(body).to_be_hidden()


def a_popup_whose_anchor_goes(app, log, status):
    holder = app.root.add_widget(WContainerWidget())
    anchor = holder.add_widget(WPushButton("Anchor"))
    popup = app.root.add_widget(WPopupWidget(WText("Orphan popup")))
    popup.set_anchor_widget(anchor)
    shower = app.root.add_widget(WPushButton("Drop the anchor and show"))

    def drop_and_show():
        holder.clear()  # the anchor is destroyed
        popup.hidden = False
        log.append("shown")

    shower.clicked.connect(drop_and_show)


def shows_at_the_corner(page):
    page.get_by_role("button", name="Drop the anchor and show").click()
    body = page.get_by_text("Orphan popup")
    expect(body).to_be_visible()
    expect(page.get_by_role("button", name="Anchor", exact=True)).to_have_count(0)
    box = page.locator(".Wt-popup").bounding_box()
    assert box["x"] == 0 and box["y"] == 0


def a_notification_python_drops(app, log, status):
    """The notification lives only in the slot that sends it."""
    def send():
        WNotification("Fleeting", "gone soon").send()
        status.text = "sent"

    def ping():
        log.append("ping")
        status.text = "still here"

    app.root.add_widget(WPushButton("Notify")).clicked.connect(send)
    app.root.add_widget(WPushButton("Ping")).clicked.connect(ping)


def events_of_a_dropped_notification(page):
    """Regression: an event of a notification Python dropped must be ignored, with the
    session going on, never reach freed memory."""
    page.get_by_role("button", name="Notify").click()
    page.wait_for_function("() => window.madeNotifications.length === 1")
    page.evaluate("() => { const n = window.madeNotifications[0]; n.onshow(); n.onclick(); }")
    page.get_by_role("button", name="Ping").click()
    page.get_by_text("still here").wait_for()


def notification_refused(page):
    page.get_by_role("button", name="Notify").click()
    page.get_by_text("error 1").wait_for()
    assert page.evaluate("() => window.madeNotifications.length") == 0


@pytest.mark.parametrize("build, act, init_script, expected", [
    (an_icon, icon_from_the_local_font, None, []),
    (an_icon_pair, toggle_the_pair, None, [(1, 1), (2, 0)]),
    (a_popup, popup_at_its_anchor_then_outside_click, None, ["shown", "hidden"]),
    (a_slow_slot, indicator_during_the_slot, None, ["slow"]),
    (a_popup_beside_a_field, focus_elsewhere, None, ["shown", "hidden"]),
    (a_popup_that_hides_itself, mouse_in_and_out, None, ["hidden"]),
    (a_popup_in_a_box, at_the_anchor_inside_a_transformed_box, None, ["shown"]),
    (a_popup_whose_anchor_goes, shows_at_the_corner, None, ["shown"]),
    (a_notification, notification_through_the_stub, NOTIFICATION_STUB,
     ["shown", "clicked", "closed"]),
    (a_notification, notification_refused,
     NOTIFICATION_STUB.replace("'granted'", "'denied'"), ["error"]),
    (a_notification_python_drops, events_of_a_dropped_notification, NOTIFICATION_STUB,
     ["ping"]),
], ids=["icon-font", "icon-pair", "popup", "loading-indicator", "popup-focus-loss",
        "popup-auto-hide", "popup-in-a-transformed-box", "popup-anchor-gone", "notification",
        "notification-refused", "notification-dropped"])
def test_icons_and_popups_in_the_page(page, build, act, init_script, expected):
    if init_script:
        page.add_init_script(init_script)
    assert run_browser_row(page, build, act) == expected
