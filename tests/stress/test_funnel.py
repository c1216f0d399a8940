"""The funnel of Python work (src/core/funnel.h) under slots that block.

Several sessions click at once through the runtime's protocol. A slot that sleeps in Python
(releasing the interpreter lock where the funnel cannot see it) must not hold back the other
sessions' slots queued behind it, and slots that take another session's UpdateLock (the
holder of the funnel enters a blocking call) beside Python threads taking UpdateLocks must
all finish.
"""

import concurrent.futures
import threading
import time

import _korvel
from korvel import UpdateLock, WPushButton, WText
from runtime_client import open_session
from serving import serving_page

BOUND = 10.0  # seconds any wait of these tests may take before it counts as stuck


def test_a_slot_sleeping_in_python_does_not_hold_back_other_sessions():
    # Regression: a slot queued behind a slot that released the interpreter lock inside
    # time.sleep() waited for that sleep to end; it must run while the sleep goes on.
    slow_started, release = threading.Event(), threading.Event()
    apps = []

    def fill(app):
        button = app.root.add_widget(WPushButton("Click"))
        first = not apps
        apps.append(app)

        def clicked():
            if first:
                slow_started.set()
                release.wait(BOUND)  # sleeps with the interpreter lock released

        button.clicked.connect(clicked)

    with serving_page(fill) as srv:
        clicks = [open_session(srv.port) for _ in range(4)]
        before = _korvel._funnel_counts()
        with concurrent.futures.ThreadPoolExecutor(4) as pool:
            slow = pool.submit(clicks[0])
            assert slow_started.wait(BOUND)
            started = time.monotonic()
            # Several rounds, all at once: the first queue behind the sleeping slot.
            for _ in range(5):
                assert list(pool.map(lambda click: click(), clicks[1:])) == [200] * 3
            elapsed = time.monotonic() - started
            assert elapsed < BOUND / 2, f"the other sessions waited {elapsed:.2f} s"
            release.set()
            assert slow.result(BOUND) == 200
        after = _korvel._funnel_counts()
        # The fast slots' threads took the role from the sleeping one's.
        assert after["taken_over"] > before["taken_over"]
        apps.clear()


def test_update_locks_from_slots_and_python_threads_beside_clicks():
    # Every click's slot takes the hub session's UpdateLock (so the funnel's holder blocks
    # while others are queued), while Python threads take the clicked sessions' locks. Fewer
    # sessions click than the server has workers: a slot waiting for the hub blocks its
    # worker, and the hub's own tasks need one left free.
    sessions, rounds, lockers = 3, 40, 2
    hub = {}
    apps, texts = [], []

    def fill(app):
        text = app.root.add_widget(WText("0"))
        button = app.root.add_widget(WPushButton("Click"))
        if not hub:
            hub.update(app=app, text=text, count=0)
            button.clicked.connect(lambda: None)
        else:
            apps.append(app)
            texts.append(text)

            def clicked():
                lock = UpdateLock(hub["app"])
                hub["count"] += 1
                hub["text"].text = str(hub["count"])
                del lock

            button.clicked.connect(clicked)

    with serving_page(fill) as srv:
        open_session(srv.port)  # the hub
        clicks = [open_session(srv.port) for _ in range(sessions)]
        stop = threading.Event()
        locked = [0] * lockers

        def locker(n):
            while not stop.is_set():
                for i, app in enumerate(list(apps)):
                    lock = UpdateLock(app)
                    texts[i].text = f"locked {n}"
                    locked[n] += 1
                    del lock

        threads = [threading.Thread(target=locker, args=(n,)) for n in range(lockers)]
        for t in threads:
            t.start()
        try:
            with concurrent.futures.ThreadPoolExecutor(sessions) as pool:
                futures = [pool.submit(lambda c=c: [c() for _ in range(rounds)]) for c in clicks]
                statuses = [f.result(BOUND) for f in futures]
        finally:
            stop.set()
            for t in threads:
                t.join(BOUND)
        assert not any(t.is_alive() for t in threads), "a Python thread is stuck"
        assert statuses == [[200] * rounds] * sessions
        assert hub["count"] == sessions * rounds
        assert all(locked)
        hub.clear()
        apps.clear()
        texts.clear()
