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
import os
import threading
import time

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


BOUND = WORKERS + 64  # application work the server runs at once
BURST = BOUND + 12  # sessions whose slots block at once


def threads_of_this_process():
    return len(os.listdir("/proc/self/task"))


def test_a_burst_of_blocking_slots_past_the_bound(capfd):
    # Regression: such a burst took the process from 8 threads to 139, where they stayed;
    # past the bound nothing was logged, and a static file waited 2.8 s for a slot to return.
    blocking = threading.Event()
    release = threading.Event()
    started = threading.Semaphore(0)
    lock = threading.Lock()
    running = [0, 0]  # now, most at once

    def fill(app):
        button = app.root.add_widget(WPushButton("Click"))

        def clicked():
            if not blocking.is_set():
                return
            with lock:
                running[0] += 1
                running[1] = max(running)
            started.release()
            release.wait(HOLD)
            with lock:
                running[0] -= 1

        button.clicked.connect(clicked)

    with serving_page(fill) as srv:
        # The threads an idle server keeps once it has served clicks of several sessions.
        warm = [open_session(srv.port, CLICK_BOUND) for _ in range(WORKERS * 2)]
        with concurrent.futures.ThreadPoolExecutor(len(warm)) as pool:
            assert all(s == [200] * 3 for s in pool.map(lambda c: [c() for _ in range(3)], warm))
        idle = threads_of_this_process()

        sessions = [open_session(srv.port, HOLD + CLICK_BOUND) for _ in range(BURST)]
        blocking.set()
        clicking = concurrent.futures.ThreadPoolExecutor(BURST)
        try:
            clicks = [clicking.submit(click) for click in sessions]
            for _ in range(BOUND):
                assert started.acquire(timeout=HOLD), "fewer slots ran at once than the bound"
            # Each blocked slot holds a thread; the toolkit's own files do not wait for one.
            assert srv.get("/resources/themes/default/wt.css")[0] == 200
            assert not release.is_set()
        finally:
            release.set()
            statuses = [c.result(HOLD) for c in clicks]
            clicking.shutdown()
        assert statuses == [200] * BURST
        assert running[1] == BOUND

        deadline = time.monotonic() + HOLD
        while threads_of_this_process() > idle and time.monotonic() < deadline:
            time.sleep(0.1)
        assert threads_of_this_process() <= idle, "threads made for the burst stayed"

    log = capfd.readouterr().err
    warning = f"warning: all {BOUND} threads for the application's code"
    assert log.count(warning) == 1, log
    assert "--threads" in log
