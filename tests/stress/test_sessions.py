"""A thousand sessions that time out leave nothing behind.

Counts, not resident memory: the sessions the toolkit holds, the Python connections the
binding records, the toolkit's live objects, and the stale handles the binding guards all
come back to where they were once every session has timed out, and the freed memory is
given back to the system (the count of trims rises).
"""

import concurrent.futures
import gc
import http.client
import json
import re
import time

import _korvel
import korvel
import pytest
from korvel import WApplication, WPushButton, WText
from serving import serving, serving_page

SESSIONS = 1000
CLIENTS = 8  # parallel keep-alive connections opening them
SETTLE_BOUND = 30.0  # seconds for every session to time out (1 s each) and be destroyed


def counts():
    gc.collect()
    return {
        "sessions": _korvel._live_session_count(),
        "connections": korvel._live_connection_count(),
        "objects": _korvel._live_object_count(),
        "guarded handles": _korvel._guarded_handle_count(),
    }


def open_sessions(port, n, confirm=False):
    """GET / n times over one keep-alive connection; returns the statuses. With confirm, each
    page that came is confirmed as its runtime would, by a keep-alive with its id and token,
    and its status is "confirmed" when the keep-alive is answered 200."""
    statuses = []
    connection = http.client.HTTPConnection("127.0.0.1", port, timeout=10)
    try:
        for _ in range(n):
            connection.request("GET", "/", headers={"Accept": "text/html"})
            response = connection.getresponse()
            html = response.read().decode()
            statuses.append(response.status)
            if confirm and response.status == 200:
                boot = json.loads(re.search(r'id="wt-boot">(.*?)</script>', html).group(1))
                connection.request(
                    "POST", "/?request=keepalive", body=f"sid={boot['sid']}&tok={boot['tok']}",
                    headers={"Content-Type": "application/x-www-form-urlencoded",
                             "Cookie": response.getheader("Set-Cookie", "").split(";")[0]})
                confirmed = connection.getresponse()
                confirmed.read()
                if confirmed.status == 200:
                    statuses[-1] = "confirmed"
    finally:
        connection.close()
    return statuses


def test_a_thousand_sessions_time_out_and_leave_nothing_behind(tmp_path):
    config = tmp_path / "wt_config.xml"
    config.write_text(
        "<server><application-settings location=\"*\"><session-management>"
        "<timeout>1</timeout></session-management></application-settings></server>")
    clicks = []
    texts = []  # a Python handle into each session, kept past its end

    def fill(app):
        texts.append(app.root.add_widget(WText("session")))
        button = app.root.add_widget(WPushButton("Click"))
        button.clicked.connect(lambda: clicks.append(1))

    with serving_page(fill, extra_args=["--config", str(config)]) as srv:
        baseline = counts()
        trims = _korvel._memory_trim_count()
        with concurrent.futures.ThreadPoolExecutor(CLIENTS) as pool:
            batches = pool.map(open_sessions, [srv.port] * CLIENTS, [SESSIONS // CLIENTS] * CLIENTS)
            statuses = [status for batch in batches for status in batch]
        assert statuses == [200] * SESSIONS
        assert len(texts) == SESSIONS
        # The first ones may have timed out already, not all of them.
        peak = counts()
        assert peak["sessions"] > baseline["sessions"]
        assert peak["connections"] > baseline["connections"]

        # Every session times out, and its application, widgets and slot go.
        gone = dict(baseline, **{"guarded handles": baseline["guarded handles"] + SESSIONS})
        deadline = time.monotonic() + SETTLE_BOUND
        now = counts()
        while now != gone and time.monotonic() < deadline:
            time.sleep(0.2)
            now = counts()
        assert now == gone
        # And the memory they freed went back to the system (a trim a while after the burst
        # of ends; resident memory itself is the memory benchmark's figure).
        while _korvel._memory_trim_count() == trims and time.monotonic() < deadline:
            time.sleep(0.2)
        assert _korvel._memory_trim_count() > trims

        # The handles kept in Python outlived their widgets: unusable, then forgotten.
        with pytest.raises(TypeError, match="was deleted"):
            texts[0].text
        texts.clear()
        assert counts() == baseline
    assert not clicks


# Any page load made a session, kept for the whole time-out, and nothing bounded them: a
# flood of page loads from many connections at once makes at most <max-sessions> sessions.
# Pages that confirm their sessions take the places, and the rest are refused (503) once
# they are taken (a page that came before may have given way to another before its client
# confirmed it); pages that never confirm give way to the next, and every load gets its page.
@pytest.mark.parametrize("confirm", [True, False], ids=["confirmed", "unconfirmed"])
def test_a_flood_of_page_loads_stops_at_max_sessions(tmp_path, confirm):
    cap, loads = 50, 400
    config = tmp_path / "wt_config.xml"
    config.write_text(
        "<server><application-settings location=\"*\"><session-management>"
        f"<max-sessions>{cap}</max-sessions></session-management></application-settings></server>")
    made = []

    def factory(env):
        made.append(1)
        return WApplication(env)

    with serving(entry_points=[("/", factory)], extra_args=["--config", str(config)]) as srv:
        baseline = _korvel._live_session_count()
        with concurrent.futures.ThreadPoolExecutor(CLIENTS) as pool:
            batches = pool.map(open_sessions, [srv.port] * CLIENTS, [loads // CLIENTS] * CLIENTS,
                               [confirm] * CLIENTS)
            statuses = [status for batch in batches for status in batch]
        refused = statuses.count(503)
        assert refused + statuses.count(200) + statuses.count("confirmed") == loads
        assert statuses.count("confirmed") == (cap if confirm else 0)
        assert (refused > 0) == confirm
        assert len(made) == loads - refused
        # A session that gave way may still be being destroyed.
        deadline = time.monotonic() + SETTLE_BOUND
        while _korvel._live_session_count() - baseline > cap and time.monotonic() < deadline:
            time.sleep(0.2)
        assert _korvel._live_session_count() - baseline <= cap
