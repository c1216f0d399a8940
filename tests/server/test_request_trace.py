"""The request trace (KORVEL_REQUEST_TRACE) that the browser tests read to tell a request the
server held from a client that was slow: one line as a request or a frame arrives, one when
it is done, with its stages in order, and nothing of the session's secrets."""

import json
import threading
import time

import korvel
from runtime_client import RuntimeClient
from serving import serving_page
from watch import Trace


def entries(path):
    return [json.loads(line) for line in path.read_text().splitlines()]


def test_each_request_and_frame_is_traced_in_order_without_the_sessions_secrets(
        tmp_path, monkeypatch):
    path = tmp_path / "trace.jsonl"
    monkeypatch.setenv("KORVEL_REQUEST_TRACE", str(path))
    release = threading.Event()

    def fill(app):
        button = app.root.add_widget(korvel.WPushButton("Wait"))
        button.clicked.connect(lambda: release.wait(10))

    with serving_page(fill) as srv:
        client = RuntimeClient(srv.port)
        assert srv.get("/resources/no-such-file")[0] == 404
        _, button = client.element(r"<button[^>]*>")
        clicked = threading.Thread(target=client.click, args=(button,))
        clicked.start()
        # Held by its slot: in the trace, the event has arrived and is not done.
        trace = Trace(path)
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline:
            held = [r for r in trace.since(0) if r["in"]["req"] == "POST /?request=event"]
            if held:
                break
            time.sleep(0.02)
        time.sleep(0.2)
        held = [r for r in trace.since(0) if r["in"]["req"] == "POST /?request=event"]
        assert held and held[0]["out"] is None
        release.set()
        clicked.join()
        socket = client.open_socket()
        socket.send(client.event_body())
        socket.receive()
        socket.close()

    lines = entries(path)
    by_id = {}
    for line in lines:
        by_id.setdefault(line.get("in") or line["out"], []).append(line)
    done = {pair[0]["req"]: pair[1] for pair in by_id.values() if len(pair) == 2}
    assert {"GET /", "GET /resources/no-such-file", "POST /?request=event", "GET /?request=ws",
            "WS /?request=ws"} <= set(done)
    assert (done["GET /"]["status"], done["GET /resources/no-such-file"]["status"],
            done["GET /?request=ws"]["status"], done["WS /?request=ws"]["status"]) == (
                200, 404, 101, None)
    for request, out in done.items():
        (arrived,) = [p[0]["at"] for p in by_id.values() if p[0].get("req") == request][:1]
        stages = [arrived] + [out[k] for k in ("queued", "started", "answered") if out[k]]
        assert stages == sorted(stages) and stages[-1] <= out["at"], (request, out)
    # The event waited on its slot: on the worker, not in a queue.
    event = done["POST /?request=event"]
    assert event["answered"] - event["started"] > 0.2, event
    text = path.read_text()
    assert client.boot["sid"] not in text and client.boot["tok"] not in text
