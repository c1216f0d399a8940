"""The browser tests' time limits, and what a failed test's pages waited on.

Two settings, in seconds, both from the environment:

- KORVEL_TEST_TIMEOUT: how long a browser test waits for what its page must show or do
  (every Playwright action, navigation and expect). 10 s on a machine of 4 cores or more;
  30 s on a smaller one, where the suite's own processes can keep a page from the CPU for
  seconds with nothing wrong.
- KORVEL_TEST_STALL: how long a server may hold one request that arrived while a browser
  test ran (anything but a long poll) before the test fails: half the time-out. A slow
  machine makes everything slow; a request the server never answers is a stall, and it
  fails the test at this limit, not at the time-out, with the request in the message.

Every server that a browser test process starts writes the request trace
(KORVEL_REQUEST_TRACE) to one file of that process's: the in-process servers and the
subprocesses (the demo) alike. When a browser test fails, its report gets the server's
timing of each request made while it ran (queued for a worker, on the worker, written)
beside the browser's timing of its pages' requests, so that a page that waited on the
server reads differently from a browser that was starved of the CPU; and the Playwright
trace of its pages (actions and console) is kept under build/test-results/.
"""

import atexit
import contextlib
import json
import os
import re
import tempfile
import threading
import time
from pathlib import Path

CORES = len(os.sched_getaffinity(0))


def _seconds(name, default):
    value = os.environ.get(name, "").strip()
    return float(value) if value else default


TIMEOUT = _seconds("KORVEL_TEST_TIMEOUT", 10.0 if CORES >= 4 else 30.0)
STALL = _seconds("KORVEL_TEST_STALL", TIMEOUT / 2)

RESULTS = Path(__file__).resolve().parent.parent / "build" / "test-results"

# Held on purpose until there is something to push.
_HELD = re.compile(r"[?&]request=poll\b")


def _remove(path):
    with contextlib.suppress(OSError):
        os.remove(path)


def trace_file():
    """The request trace of this process's servers, and of the subprocesses it starts."""
    path = os.environ.get("KORVEL_REQUEST_TRACE")
    if not path:
        handle, path = tempfile.mkstemp(prefix="korvel-requests-", suffix=".jsonl")
        os.close(handle)
        os.environ["KORVEL_REQUEST_TRACE"] = path
        atexit.register(_remove, path)
    return Path(path)


def result_name(nodeid):
    """A file name for a test's results."""
    return re.sub(r"[^A-Za-z0-9_.-]+", "_", nodeid.split("/")[-1])[:150]


class Trace:
    """The lines of the request trace, read as they are written. Thread-safe."""

    def __init__(self, path):
        self.path = path
        self._offset = 0
        self._partial = b""
        self._lock = threading.Lock()
        self.requests = {}  # id: {"in": line, "out": line or None}

    def read(self):
        with self._lock:
            try:
                with open(self.path, "rb") as f:
                    f.seek(self._offset)
                    data = f.read()
            except OSError:
                return
            self._offset += len(data)
            *lines, self._partial = (self._partial + data).split(b"\n")
            for line in lines:
                try:
                    entry = json.loads(line)
                except ValueError:
                    continue
                if "in" in entry:
                    self.requests[entry["in"]] = {"in": entry, "out": None}
                elif entry.get("out") in self.requests:
                    self.requests[entry["out"]]["out"] = entry

    def since(self, start):
        """The requests that arrived at or after start (time.monotonic()), in order."""
        self.read()
        with self._lock:
            chosen = [dict(r) for r in self.requests.values() if r["in"]["at"] >= start]
        return sorted(chosen, key=lambda r: r["in"]["at"])

    def forget_before(self, start):
        """Drops the answered requests that arrived before start."""
        with self._lock:
            for key in [k for k, r in self.requests.items()
                        if r["out"] is not None and r["in"]["at"] < start]:
                del self.requests[key]


class Watch:
    """One browser test's pages: their requests as the browser saw them, and a watchdog
    that closes them, naming the request, once the server has held one past STALL."""

    def __init__(self, trace, name):
        self.trace = trace
        self.name = name
        self.start = time.monotonic()
        self.stall = None  # what the watchdog found
        self.browser_requests = []  # [monotonic start, method, url, end or None, outcome]
        self._pages = []
        self._lock = threading.Lock()
        trace.forget_before(self.start)
        self._stop = threading.Event()
        self._thread = threading.Thread(target=self._watch, name="stall watch", daemon=True)
        self._thread.start()

    # --- the pages

    def page(self, page):
        """Watches page: its requests are logged, and a stall closes it."""
        with self._lock:
            self._pages.append(page)
        offset = time.time() - time.monotonic()

        def started(request):
            self.browser_requests.append([time.monotonic(), request.method, request.url, None, ""])

        def ended(request, outcome):
            # The browser's own times where it has them: the events reach this process
            # late when it is busy.
            timing = request.timing
            begin, at = None, time.monotonic()
            if timing.get("startTime", -1) > 0:
                begin = timing["startTime"] / 1000 - offset
                if timing.get("responseEnd", -1) >= 0:
                    at = begin + timing["responseEnd"] / 1000
            for entry in reversed(self.browser_requests):
                if entry[2] == request.url and entry[3] is None:
                    entry[0] = begin if begin is not None else entry[0]
                    entry[3], entry[4] = at, outcome
                    break

        page.on("request", started)
        page.on("requestfinished", lambda r: ended(r, "done"))
        page.on("requestfailed", lambda r: ended(r, f"failed: {r.failure}"))
        return page

    def context(self, context):
        context.set_default_timeout(TIMEOUT * 1000)
        context.on("page", self.page)
        return context

    # --- the watchdog

    def _watch(self):
        while not self._stop.wait(0.25):
            now = time.monotonic()
            for request in self.trace.since(self.start):
                entry = request["in"]
                held = now - entry["at"]
                if request["out"] is None and held > STALL and not _HELD.search(entry["req"]):
                    self.stall = (f"the server has held {entry['req']} for {held:.1f} s without "
                                  f"answering it (the stall limit is {STALL:g} s)")
                    self._close_pages(self.stall)
                    return

    def _close_pages(self, reason):
        # Playwright's objects belong to the test's thread: the close is handed to the
        # event loop that thread's calls run on, so that the call it waits in fails now,
        # with reason as its message.
        with self._lock:
            pages = list(self._pages)
        for page in pages:
            loop, impl = page._loop, page._impl_obj
            loop.call_soon_threadsafe(lambda impl=impl: loop.create_task(impl.close(False, reason)))

    def stop(self):
        self._stop.set()
        self._thread.join()

    # --- the report

    def report(self):
        """The server's and the browser's timing of the test's requests, as text."""
        def ms(at):
            return f"{(at - self.start) * 1000:8.0f}"

        def span(a, b):
            return f"{(b - a) * 1000:.1f}" if a is not None and b is not None else "-"

        lines = [f"Playwright traces: {RESULTS / result_name(self.name)}-*.zip"]
        if self.stall:
            lines.append(f"STALL: {self.stall}")
        lines.append("the server's timing of the requests made while the test ran (ms from its "
                     "start; wait: queued for a worker; run: on it until answered; write: "
                     "until written):")
        now = time.monotonic()
        for request in self.trace.since(self.start)[-80:]:
            entry, out = request["in"], request["out"]
            if out is None:
                state = "NOT ANSWERED" + ("" if _HELD.search(entry["req"]) else
                                          f" (held {now - entry['at']:.1f} s)")
            else:
                status = out["status"] if out["status"] is not None else (
                    "handled" if entry["req"].startswith("WS ") else "client gone")
                state = (f"wait {span(out['queued'], out['started'])}  "
                         f"run {span(out['started'], out['answered'])}  "
                         f"write {span(out['answered'], out['at'])}  -> {status}")
            lines.append(f"  +{ms(entry['at'])} {entry['req'][:60]:60} {state}")
        lines.append("the browser's timing of the same pages' requests (ms from the test's start):")
        requests = sorted(self.browser_requests, key=lambda entry: entry[0])
        for begin, method, url, end, outcome in requests[-80:]:
            took = f"{(end - begin) * 1000:.0f} ms {outcome}" if end else "NOT FINISHED"
            lines.append(f"  +{ms(begin)} {method} {url[:80]} {took}")
        return "\n".join(lines)
