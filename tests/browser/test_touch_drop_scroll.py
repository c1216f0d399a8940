"""Touch, gesture, scroll and drop events in a real browser: what the user does reaches the
Python slot with the details the page reported."""

import pytest
from playwright.sync_api import expect

from korvel import DropEventOriginalEventType, WContainerWidget, WText
from serving import run_browser_row

SHEET = ("data:text/css,.scroller{height:100px;width:200px;overflow:auto}"
         ".tall{display:block;height:1000px}"
         ".box{display:inline-block;width:120px;height:60px;border:1px solid black}")


def scroller(app, log, status):
    app.use_style_sheet(SHEET)
    box = app.root.add_widget(WContainerWidget())
    box.add_style_class("scroller")
    box.add_widget(WText("tall content")).add_style_class("tall")

    def scrolled(e):
        log.append(("scrolled", e.scroll_x, e.scroll_y, e.viewport_height))
        status.text = f"scrolled {e.scroll_y}"

    box.scrolled.connect(scrolled)


def scroll_down(page):
    page.locator(".scroller").evaluate("el => { el.scrollTop = 120; }")
    page.get_by_text("scrolled 120").wait_for()


def cards(app, log, status, hover="over"):
    app.use_style_sheet(SHEET)
    card = app.root.add_widget(WText("card"))
    card.add_style_class("box")
    card.set_draggable("text/x-card")
    other = app.root.add_widget(WText("other"))  # draggable, but as another type
    other.add_style_class("box")
    other.set_draggable("text/x-other")
    bin_ = app.root.add_widget(WContainerWidget())
    bin_.add_style_class("box")
    bin_.add_widget(WText("bin"))
    bin_.accept_drops("text/x-card", hover)

    def dropped(e):
        log.append(("dropped", e.source.text, e.mime_type, e.event_type,
                    e.mouse_event is not None, e.touch_event))
        status.text = f"dropped {len(log)}"

    bin_.dropped.connect(dropped)


def drag_card_then_other(page):
    page.get_by_text("card", exact=True).drag_to(page.get_by_text("bin"))
    page.get_by_text("dropped 1").wait_for()
    # The bin does not take the other type: nothing reaches Python.
    page.get_by_text("other").drag_to(page.get_by_text("bin"))
    page.evaluate("Wt.idle()")


def warm_cards(app, log, status):
    cards(app, log, status, hover="over warm")


def drag_slowly(page):
    # The bin shows its hover classes while the card is over it, and drops them after.
    bin_ = page.locator(".box", has_text="bin")
    page.get_by_text("card", exact=True).hover()
    page.mouse.down()
    bin_.hover()
    page.mouse.move(5, 5)  # a move the page sees while the drag is on
    bin_.hover()
    expect(bin_).to_have_class("box over warm")
    page.mouse.up()
    page.get_by_text("dropped 1").wait_for()
    expect(bin_).to_have_class("box")


def nested_bins(app, log, status):
    app.use_style_sheet(SHEET)
    card = app.root.add_widget(WText("card"))
    card.add_style_class("box")
    card.set_draggable("text/x-card")
    outer = app.root.add_widget(WContainerWidget())
    outer.add_widget(WText("outer"))
    inner = outer.add_widget(WContainerWidget())
    inner.add_style_class("box")
    inner.add_widget(WText("inner"))
    for name, target in (("outer", outer), ("inner", inner)):
        target.accept_drops("text/x-card")
        target.dropped.connect(lambda e, name=name: (
            log.append(("dropped on", name)), setattr(status, "text", f"dropped {len(log)}")))


def drop_on_inner(page):
    page.get_by_text("card", exact=True).drag_to(page.get_by_text("inner"))
    page.get_by_text("dropped 1").wait_for()
    page.evaluate("Wt.idle()")
    page.get_by_text("card", exact=True).drag_to(page.get_by_text("outer"))
    page.get_by_text("dropped 2").wait_for()


def touchable(app, log, status):
    target = app.root.add_widget(WText("touch me"))
    target.touch_started.connect(lambda e: log.append(
        ("started", len(e.touches), len(e.target_touches), len(e.changed_touches),
         e.changed_touches[0].widget().x >= 0)))
    target.touch_ended.connect(lambda e: (
        log.append(("ended", len(e.touches), len(e.changed_touches))),
        setattr(status, "text", "touched")))


def tap(page):
    page.get_by_text("touch me").tap()
    page.get_by_text("touched").wait_for()


def pinchable(app, log, status):
    target = app.root.add_widget(WText("pinch me"))
    target.gesture_changed.connect(lambda e: (
        log.append(("gesture", e.scale, e.rotation)), setattr(status, "text", "pinched")))


def pinch(page):
    # Chromium has no gesture events (Safari's): the page dispatches one as Safari would.
    page.get_by_text("pinch me").evaluate("""el => {
        const e = new Event('gesturechange', {bubbles: true});
        Object.defineProperty(e, 'scale', {value: 1.5});
        Object.defineProperty(e, 'rotation', {value: -30});
        el.dispatchEvent(e);
    }""")
    page.get_by_text("pinched").wait_for()


# (build, what the user does, whether the browser has a touch screen, what Python saw)
ROWS = [
    pytest.param(scroller, scroll_down, False, [("scrolled", 0, 120, 100)], id="scroll"),
    pytest.param(cards, drag_card_then_other, False,
                 [("dropped", "card", "text/x-card", DropEventOriginalEventType.Mouse, True,
                   None)], id="drag-and-drop"),
    pytest.param(warm_cards, drag_slowly, False,
                 [("dropped", "card", "text/x-card", DropEventOriginalEventType.Mouse, True,
                   None)], id="drag-with-hover-classes"),
    pytest.param(nested_bins, drop_on_inner, False,
                 [("dropped on", "inner"), ("dropped on", "outer")],
                 id="drop-on-the-innermost-target"),
    pytest.param(touchable, tap, True, [("started", 1, 1, 1, True), ("ended", 0, 1)],
                 id="touch"),
    pytest.param(pinchable, pinch, False, [("gesture", 1.5, -30.0)], id="gesture"),
]


@pytest.mark.parametrize("build, act, touch, expected", ROWS)
def test_events_reach_python(new_context, build, act, touch, expected):
    context = new_context(has_touch=touch)
    assert run_browser_row(context.new_page(), build, act) == expected
