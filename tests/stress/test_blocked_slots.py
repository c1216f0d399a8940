"""Slots that block hold back their own sessions only.

A connection stays on one worker thread for its life. A slot that blocks (a database, a
remote call: here a threading.Event) used to hold back every other connection of its
worker until it returned, so a quarter of the other sessions' clicks waited for it on four
workers, and four such slots stopped the server. While the blockers wait, the clicks of
more sessions than there are workers must all be answered.

No timing is asserted: each click may take up to CLICK_BOUND, far below the blockers' hold
(HOLD), so a click that waited for a blocker fails the test, a slow machine does not.
"""

import concurrent.futures
import threading

import pytest
from korvel import WPushButton, WText
from runtime_client import open_session
from serving import serving_page

WORKERS = 4  # serving()'s --threads
OTHERS = 24  # sessions clicking beside the blockers, each on a connection of its own
ROUNDS = 3  # clicks of each of them
CLICK_BOUND = 10.0  # seconds a click may take
HOLD = 30.0  # seconds a blocker waits at most for the test to release it


@pytest.mark.parametrize("blockers", [1, WORKERS], ids=["one blocker", "a blocker per worker"])
def test_clicks_of_other_sessions_are_answered_while_slots_block(blockers):
    release = threading.Event()
    blocked = threading.Semaphore(0)
    made = []

    def fill(app):
        text = app.root.add_widget(WText("0"))
        button = app.root.add_widget(WPushButton("Click"))
        blocker = len(made) < blockers
        made.append(app)

        def clicked():
            if blocker:
                blocked.release()
                release.wait(HOLD)  # the interpreter lock is released meanwhile
            text.text = str(int(text.text) + 1)

        button.clicked.connect(clicked)

    with serving_page(fill) as srv:
        blocking = [open_session(srv.port, HOLD + CLICK_BOUND) for _ in range(blockers)]
        others = [open_session(srv.port, CLICK_BOUND) for _ in range(OTHERS)]
        # Threads of its own for the blockers' clicks: they stay blocked until the end.
        held = concurrent.futures.ThreadPoolExecutor(blockers)
        try:
            waiting = [held.submit(click) for click in blocking]
            for _ in range(blockers):
                assert blocked.acquire(timeout=CLICK_BOUND), "a blocker's slot did not start"
            with concurrent.futures.ThreadPoolExecutor(OTHERS) as pool:
                rounds = [pool.submit(lambda c=click: [c() for _ in range(ROUNDS)])
                          for click in others]
                # A click that waited for a blocker times out (the socket's CLICK_BOUND) or
                # is still waiting here.
                statuses = [r.result(CLICK_BOUND * ROUNDS) for r in rounds]
            assert not release.is_set()
            assert statuses == [[200] * ROUNDS] * OTHERS
        finally:
            release.set()
            assert [w.result(HOLD) for w in waiting] == [200] * blockers
            held.shutdown()
        made.clear()
