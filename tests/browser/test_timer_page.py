"""WTimer in a session, seen in a real browser: its timeout runs in the session and what its
slot changes reaches the page, whether or not the program enabled server push (in Wt a
timer's firing is an event of the page)."""

import pytest
from korvel import WPushButton, WText, WTimer
from playwright.sync_api import expect
from serving import serving_page

# (case, single shot?, the count at which the slot stops the timer (None: never), how the
#  user starts it, the count Python and the page end with)
TIMERS = [
    pytest.param(False, 3, None, 3, id="repeating-stops-itself-in-its-slot"),
    pytest.param(True, None, None, 1, id="single-shot-fires-once"),
    pytest.param(False, 2, "Start", 2, id="started-by-a-click"),
]


@pytest.mark.parametrize("updates", [True, False], ids=["updates-enabled", "no-server-push"])
@pytest.mark.parametrize("single_shot, stop_at, click, expected", TIMERS)
def test_a_timer_updates_the_page(page, single_shot, stop_at, click, expected, updates):
    ticks = []
    held = []  # the timers, kept alive for the test (a slot refers to them through this list)

    def fill(app):
        app.enable_updates(updates)
        text = app.root.add_widget(WText("ticks 0"))
        status = app.root.add_widget(WText("running"))
        timer, settle = WTimer(), WTimer()
        held.extend([timer, settle])
        timer.interval = 0.05
        timer.single_shot = single_shot
        # Six intervals after the last expected tick: any tick that was to follow has come.
        settle.interval = 0.3
        settle.single_shot = True
        settle.timeout.connect(lambda: setattr(status, "text", "settled"))

        def tick():
            ticks.append(len(ticks) + 1)
            text.text = f"ticks {len(ticks)}"
            if len(ticks) == stop_at:
                held[0].stop()
            if len(ticks) == expected:
                settle.start()

        timer.timeout.connect(tick)
        if click:
            app.root.add_widget(WPushButton(click)).clicked.connect(timer.start)
        else:
            timer.start()

    try:
        with serving_page(fill) as srv:
            page.goto(srv.url)
            if click:
                page.get_by_role("button", name=click).click()
            expect(page.get_by_text("settled")).to_be_visible()
            expect(page.get_by_text(f"ticks {expected}")).to_be_visible()
            assert ticks == list(range(1, expected + 1))
            assert not held[0].is_active
    finally:
        held.clear()
