"""The compared application, written for korvel.

`/` is a page with a button whose Python slot changes a text ("clicked N");
`/hello` is a CallbackResource answering a short body. Run with the project's
interpreter:

    python bench/apps/korvel_app.py PORT [--threads N] [--timeout SECONDS] [--widgets N]
                                         [--timer-ms N] [--sleep-ms N]

With --timer-ms every session also runs a repeating WTimer of that interval whose slot
records how long after the previous firing it ran; `/timer-stats` answers the recorded
intervals (in microseconds, as JSON) and starts a new record.

With --sleep-ms, `/sleepy` is the same page whose slot first sleeps that long in
time.sleep() (as a slot waiting for a database would, the interpreter lock released).

`/session-count` answers how many sessions the process holds (as JSON: {"sessions": n},
the ended ones until they are destroyed).
"""

import argparse
import json
import tempfile
import time
from datetime import timedelta
from pathlib import Path

import _korvel
from bench_server import bench_server
from korvel import (CallbackResource, WApplication, WContainerWidget, WPushButton, WText,
                    WTimer)

BODY = b"hello world"


FILLER = 0  # widgets on the page before the button (--widgets)
TIMER_MS = 0  # a repeating timer in every session (--timer-ms)
INTERVALS_US: list[int] = []  # between consecutive firings of one timer, all sessions
TIMERS: list[WTimer] = []  # Python owns a timer: it lives as long as this list holds it
SLEEP_S = 0.0  # how long the slot of /sleepy sleeps (--sleep-ms)


def make_sleepy_app(env):
    return make_app(env, SLEEP_S)


def make_app(env, sleep_s=0.0):
    app = WApplication(env)
    app.title = "bench"
    count = [0]
    if FILLER:
        box = app.root.add_widget(WContainerWidget())
        for _ in range(FILLER):
            box.add_widget(WText("filler"))
    text = app.root.add_widget(WText("clicked 0"))
    button = app.root.add_widget(WPushButton("Change"))

    def clicked():
        if sleep_s:
            time.sleep(sleep_s)
        count[0] += 1
        text.text = f"clicked {count[0]}"

    button.clicked.connect(clicked)
    if TIMER_MS:
        start_timer()
    return app


def start_timer():
    timer = WTimer()
    timer.interval = timedelta(milliseconds=TIMER_MS)
    last = [time.perf_counter_ns()]

    def fired():
        now = time.perf_counter_ns()
        INTERVALS_US.append((now - last[0]) // 1000)
        last[0] = now

    timer.timeout.connect(fired)
    timer.start()
    TIMERS.append(timer)


def timer_stats(request, response):
    intervals = INTERVALS_US[:]
    INTERVALS_US.clear()
    response.set_mime_type("application/json")
    response.write(json.dumps({"intervals_us": intervals}).encode())


def session_count(request, response):
    response.set_mime_type("application/json")
    response.write(json.dumps({"sessions": _korvel._live_session_count()}).encode())


def hello(request, response):
    response.set_mime_type("text/plain")
    response.write(BODY)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("port", type=int)
    parser.add_argument("--threads", type=int, default=4)
    parser.add_argument("--timeout", type=int, default=600, help="session time-out in seconds")
    parser.add_argument("--widgets", type=int, default=0,
                        help="widgets on the page before the button")
    parser.add_argument("--timer-ms", type=int, default=0,
                        help="a repeating timer of this interval in every session")
    parser.add_argument("--sleep-ms", type=int, default=0,
                        help="serve /sleepy, whose slot sleeps this long")
    args = parser.parse_args()
    global FILLER, TIMER_MS, SLEEP_S
    FILLER = args.widgets
    TIMER_MS = args.timer_ms
    SLEEP_S = args.sleep_ms / 1000

    # The defaults otherwise: the page's events and pushes go over a WebSocket.
    config = Path(tempfile.mkdtemp()) / "wt_config.xml"
    config.write_text(
        '<server><application-settings location="*"><session-management>'
        f"<timeout>{args.timeout}</timeout></session-management>"
        "</application-settings></server>")
    entry_points = [("/", make_app)]
    if SLEEP_S:
        entry_points.append(("/sleepy", make_sleepy_app))
    server = bench_server(args.port, args.threads, entry_points, "--config", str(config))
    resource = CallbackResource(hello)
    server.add_resource(resource, "/hello")
    stats = CallbackResource(timer_stats)
    server.add_resource(stats, "/timer-stats")
    count = CallbackResource(session_count)
    server.add_resource(count, "/session-count")
    server.run()  # until SIGTERM or SIGINT



if __name__ == "__main__":
    main()
