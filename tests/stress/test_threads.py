"""Python threads posting into and locking a session while a browser clicks."""

import threading

from korvel import UpdateLock, WContainerWidget, WPushButton, WText
from serving import serving_page

THREADS = 8
ROUNDS = 25


def test_posts_and_update_locks_beside_clicks(page):
    holder = {}
    clicks = []

    def fill(app):
        app.enable_updates(True)
        text = app.root.add_widget(WText("0"))
        button = app.root.add_widget(WPushButton("Click"))
        button.clicked.connect(lambda: clicks.append(1))
        holder.update(app=app, text=text)

    with serving_page(fill) as srv:
        try:
            page.goto(srv.url)
            page.get_by_role("button", name="Click").wait_for()
            app, text = holder["app"], holder["text"]
            ran = []
            ran_lock = threading.Lock()
            done = threading.Semaphore(0)

            def posted(n):
                def run():
                    with ran_lock:
                        ran.append(n)
                    done.release()
                return run

            def worker(w):
                for r in range(ROUNDS):
                    srv.server.post(app.session_id, posted((w, r)))
                    lock = UpdateLock(app)
                    assert lock
                    text.text = f"{w}:{r}"
                    app.trigger_update()
                    del lock

            threads = [threading.Thread(target=worker, args=(w,)) for w in range(THREADS)]
            for t in threads:
                t.start()
            for _ in range(10):
                page.get_by_role("button", name="Click").click()
            for t in threads:
                t.join(30)
                assert not t.is_alive(), "a worker is stuck"
            for _ in range(THREADS * ROUNDS):
                assert done.acquire(timeout=30), "a posted function never ran"
            assert sorted(ran) == sorted((w, r) for w in range(THREADS) for r in range(ROUNDS))
            page.evaluate("Wt.idle()")  # every click answered
            assert len(clicks) == 10
        finally:
            holder.clear()


def test_unlocked_changes_from_threads_are_refused_beside_clicks(page):
    """Threads that change a session's container without post() or UpdateLock used to crash
    the server (a corrupted heap) while the browser clicked; each call must raise instead,
    and the session must go on answering."""
    holder = {}

    def fill(app):
        box = app.root.add_widget(WContainerWidget())
        count = app.root.add_widget(WText("0"))
        button = app.root.add_widget(WPushButton("Click"))

        def clicked():
            box.add_widget(WText("row"))
            if box.count > 20:
                box.clear()
            count.text = str(int(count.text) + 1)

        button.clicked.connect(clicked)
        holder.update(box=box)

    with serving_page(fill) as srv:
        try:
            page.goto(srv.url)
            page.get_by_role("button", name="Click").wait_for()
            box = holder["box"]
            stop = threading.Event()
            refused = []
            other = []

            def meddle():
                while not stop.is_set():
                    for action in (lambda: box.add_widget(WText("x")), box.clear,
                                   lambda: box.count):
                        try:
                            action()
                            other.append("not refused")
                        except RuntimeError:
                            refused.append(1)
                        except Exception as e:  # noqa: BLE001 - reported below
                            other.append(repr(e))

            threads = [threading.Thread(target=meddle) for _ in range(4)]
            for t in threads:
                t.start()
            try:
                for n in range(1, 31):
                    page.get_by_role("button", name="Click").click()
                    page.get_by_text(str(n), exact=True).wait_for()
            finally:
                stop.set()
                for t in threads:
                    t.join(10)
            assert refused and not other, other[:5]
        finally:
            holder.clear()
