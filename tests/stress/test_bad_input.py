"""Malformed and hostile requests beside a working browser session.

Every request of the table is refused with a clear 4xx or has its connection closed (a
request that stalls half-way, once the server's deadline passes), or its text reaches the
application repaired; a real page keeps working before and after the whole table.
"""

import concurrent.futures
import contextlib
import json
import re
import socket
from collections import namedtuple

import _korvel
from korvel import CallbackResource, WLineEdit, WMemoryResource, WPushButton, WText
from serving import serving_page

# The server's deadlines for a request's head and for each piece of its body in this test
# (30 s by default), and how long any case may take to be answered or closed.
DEADLINE_MS = 500
CASE_BOUND = 5.0

CLOSED = "closed"  # the server closes the connection without an answer
FFFD = "\ufffd"
ZEROS = "0" * 32  # a well-formed session id or token that no session has

Case = namedtuple("Case", "id request expect repaired", defaults=(None,))


def raw(method, target, headers=(), body=b"", length=True):
    """The bytes of a request: `headers` are extra lines, `body` follows the head."""
    target = target.encode("latin-1") if isinstance(target, str) else target
    lines = [method.encode() + b" " + target + b" HTTP/1.1", b"Host: x", *headers]
    if length and (body or method == "POST"):
        lines.append(b"Content-Length: %d" % len(body))
    return b"\r\n".join(lines) + b"\r\n\r\n" + body


def chunked(body):
    return raw("POST", "/x", [b"Transfer-Encoding: chunked"], body, length=False)


def form(target, body, cookie=None):
    headers = [b"Content-Type: application/x-www-form-urlencoded"]
    if cookie:
        headers.append(b"Cookie: wtbrowser=" + cookie.encode())
    return raw("POST", target, headers, body if isinstance(body, bytes) else body.encode())


def event(session, body):
    """An event POST for `session` (a dict: sid, tok, cookie) with `body` after sid and tok."""
    return form("/?request=event", f"sid={session['sid']}&tok={session['tok']}&{body}",
                session.get("cookie"))


BIG = b"X-Big: " + b"a" * 70000

CASES = [
    # The request line and the head.
    Case("bad-request-line", b"NOT A REQUEST\r\n\r\n", 400),
    Case("bad-header", b"GET / HTTP/1.1\r\nHost: x\r\nBad Header\r\n\r\n", 400),
    Case("oversized-headers-resource", raw("GET", "/mem", [BIG]), 431),
    Case("oversized-headers-entry", raw("GET", "/", [BIG]), 431),
    # Bodies beyond the limit, by their declared length.
    Case("oversized-body-resource",
         b"POST /mem HTTP/1.1\r\nHost: x\r\nContent-Length: 99999999\r\n\r\n", 413),
    Case("oversized-body-event",
         b"POST /?request=event HTTP/1.1\r\nHost: x\r\nContent-Length: 99999999\r\n\r\n", 413),
    # Broken chunked encoding: refused at once, without waiting for a deadline.
    Case("chunked-non-hex-size", chunked(b"zzzzzz\r\n"), 400),
    Case("chunked-short-non-hex-size", chunked(b"zz\r\n"), 400),
    Case("chunked-shortest-non-hex-size", chunked(b"z\r\n"), 400),
    Case("chunked-size-overflows", chunked(b"1" * 40 + b"\r\n"), 400),
    Case("chunked-size-line-too-long", chunked(b"1" * 40000), 400),
    Case("chunked-data-without-crlf", chunked(b"3\r\nabcX\r\n0\r\n\r\n"), 400),
    # Ill-formed UTF-8: repaired before the application sees it, or refused.
    Case("utf8-path-raw", raw("GET", b"/echo/raw\xff\xfe"), 200, ("path", "/raw" + FFFD * 2)),
    Case("utf8-path-escaped", raw("GET", "/echo/esc%ff%fe"), 200, ("path", "/esc" + FFFD * 2)),
    Case("utf8-form-values", form("/echo", b"v=%ff%fe&w=a\xff"), 200,
         ("form", {"v": [FFFD * 2], "w": ["a" + FFFD]})),
    Case("utf8-form-value-in-an-event",
         lambda c: event(c["other"], f"seq=1&sig={c['other']['sig']}&el={c['other']['el']}"
                                     f"&type=click&f.{c['other']['edit']}=b%ff"),
         200, ("slot", "b" + FFFD)),
    # Bad numbers in a touch, gesture or scroll event are refused whole, not half read.
    *[Case(f"event-bad-{name}",
           lambda c, fields=fields: event(c["other"], f"seq=1&sig={c['other']['sig']}"
                                                      f"&el={c['other']['el']}&type=click"
                                                      f"&{fields}"), 400)
      for name, fields in [("touch", "tt=1,2,3"), ("scale", "gs=nan"),
                           ("rotation", "gr=1e400"), ("viewport", "vw=-4")]],
    Case("utf8-event-unknown-session",
         b"POST /?request=event HTTP/1.1\r\nHost: x\r\nContent-Type: application/x-www-form-"
         b"urlencoded\r\nContent-Length: 30\r\n\r\nsid=nope&tok=nope&seq=1&sig=1\xff", 400),
    # Events for sessions that are not theirs.
    Case("event-unknown-session", event({"sid": ZEROS, "tok": ZEROS}, "seq=1"), 404),
    Case("event-wrong-token",  # the page's own session and cookie, with another token
         lambda c: event(dict(c["page"], tok=ZEROS), "seq=1"), 403),
    # Requests that stop half-way: closed once the head or body deadline passes.
    Case("nothing-sent", b"", CLOSED),
    Case("stalled-head", b"GET / HTTP/1.1\r\nHost: x\r\nX-Half", CLOSED),
    Case("stalled-body", raw("POST", "/echo", [b"Content-Length: 10"], b"abc", length=False),
         CLOSED),
    Case("stalled-chunks", chunked(b"5\r\nab"), CLOSED),
]


def short_deadlines(server):
    _korvel._set_connection_deadlines(server, DEADLINE_MS, DEADLINE_MS)


def send(port, request):
    """Sends a request; returns the answer's status, CLOSED when none came, or "timed out"."""
    with socket.create_connection(("127.0.0.1", port), timeout=CASE_BOUND) as s:
        with contextlib.suppress(OSError):  # refused before it was all sent
            s.sendall(request)
        answer = b""
        try:
            while b"\r\n" not in answer:
                piece = s.recv(4096)
                if not piece:
                    break
                answer += piece
        except TimeoutError:
            return "timed out"
        except ConnectionResetError:
            pass
    if not answer:
        return CLOSED
    return int(answer.split(b" ", 2)[1])


def protocol_session(srv):
    """Opens a session without a browser; returns its sid, tok, cookie and widget ids."""
    status, headers, body = srv.get("/")
    assert status == 200
    page = body.decode()
    boot = json.loads(re.search(r'id="wt-boot">(.*?)</script>', page).group(1))
    return {
        "sid": boot["sid"], "tok": boot["tok"],
        "cookie": re.search(r"wtbrowser=([0-9a-f]+)", headers["Set-Cookie"]).group(1),
        "sig": re.search(r'data-wt-ev="click:(\d+)"', page).group(1),
        "el": re.search(r'<button[^>]* id="([^"]+)"', page).group(1),
        "edit": re.search(r'<input[^>]* name="([^"]+)"', page).group(1),
    }


def test_bad_requests_beside_a_working_session(page):
    seen = {"path": [], "form": [], "slot": []}

    def fill(app):
        text = app.root.add_widget(WText("before"))
        edit = app.root.add_widget(WLineEdit())
        button = app.root.add_widget(WPushButton("Change"))

        def change():
            seen["slot"].append(edit.text)
            text.text = "after"

        button.clicked.connect(change)

    def echo(request, response):
        seen["path"].append(request.path_info)
        seen["form"].append(request.parameters)
        response.write("ok")

    resources = [("/mem", WMemoryResource("text/plain", b"x")), ("/echo", CallbackResource(echo))]
    with serving_page(fill, resources=resources, configure=short_deadlines) as srv:
        page.goto(srv.url)
        page.get_by_text("before").wait_for()
        boot = json.loads(page.locator("#wt-boot").text_content())
        cookie = {c["name"]: c["value"] for c in page.context.cookies()}["wtbrowser"]
        context = {"page": {"sid": boot["sid"], "tok": boot["tok"], "cookie": cookie},
                   "other": protocol_session(srv)}

        def run(case):
            return send(srv.port, case.request(context) if callable(case.request) else case.request)

        # All at once: the stalled ones wait out the deadline together.
        with concurrent.futures.ThreadPoolExecutor(len(CASES)) as pool:
            results = dict(zip((c.id for c in CASES), pool.map(run, CASES)))

        for case in CASES:
            assert results[case.id] == case.expect, (case.id, results[case.id])
            if case.repaired:
                where, value = case.repaired
                assert value in seen[where], (case.id, seen[where])

        page.get_by_role("button", name="Change").click()
        page.get_by_text("after").wait_for()
