"""The browser tests' own watch (tests/watch.py): a request the server holds past the stall
limit fails the test's wait at once, naming the request, and the failure's report holds the
server's timing of each request beside the browser's."""

import threading
import time

import pytest
from playwright.sync_api import Error as PlaywrightError

import watch
from korvel import WPushButton, WText
from serving import serving_page


def test_a_held_request_fails_the_wait_at_the_stall_limit_and_is_named(
        page, page_watch, monkeypatch):
    monkeypatch.setattr(watch, "STALL", 1.0)
    release = threading.Event()

    def fill(app):
        status = app.root.add_widget(WText("ready"))
        hold = app.root.add_widget(WPushButton("Hold"))
        hold.clicked.connect(lambda: (release.wait(30), setattr(status, "text", "done")))

    try:
        with serving_page(fill) as srv:
            page.goto(srv.url)
            page.get_by_text("ready").wait_for()
            page.get_by_role("button", name="Hold").click()
            start = time.monotonic()
            with pytest.raises(PlaywrightError, match=r"the server has held "
                               r"(WS /\?request=ws|POST /\?request=event) for [0-9.]+ s"):
                page.get_by_text("done").wait_for(timeout=120_000)
            assert time.monotonic() - start < 15
            report = page_watch.report()
            release.set()
    finally:
        release.set()
    assert report.startswith("Playwright traces: ")
    assert "STALL: the server has held" in report
    # The page load as the server and as the browser saw it, and the request it still held.
    assert "GET /  " in report and "-> 200" in report and "NOT ANSWERED (held" in report
    assert f"GET {srv.url}/ " in report
