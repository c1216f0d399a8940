"""One korvel page, driven as toolkit/js/runtime.js drives it: the page load and the
keep-alive that confirms its session, then click events on the page's button and
keep-alives, over one keep-alive connection.

The page load is what a browser's navigation sends (Accept with text/html,
Sec-Fetch-Dest: document). The session id and token come from the page's wt-boot object,
the button's signal from its data-wt-ev attribute, the session cookie from Set-Cookie. A
click is the body runtime.js builds for a mouse click on the button, field for field:

    sid, tok, seq (1, 2, ...), ack (highest answer number received), sig, el, type=click,
    mod, cx cy px py sx sy wx wy, dx dy (a mousedown came first), btn

The keep-alive the runtime sends as it starts (sid, tok, ck=1) comes first: the server
keeps a session whose page never sent anything only for its bootstrap time-out.

POSTed urlencoded to <entry>?request=event. Each answer is read and checked: JSON with the
event's seq, an answer number, and an operation that sets the text to "clicked N".
"""

from __future__ import annotations

import json
import re

from .http1 import Connection, header_values

_BOOT = re.compile(rb'<script type="application/json" id="wt-boot">(.*?)</script>', re.S)
_BUTTON = re.compile(rb'<button id="([^"]+)"[^>]*?data-wt-ev="([^"]*)"')
_TEXT = re.compile(rb'<span id="([^"]+)"[^>]*>clicked 0</span>')

# The headers of a browser's page load and of the runtime's fetch() (same origin).
_PAGE_HEADERS = (b"Accept: text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8\r\n"
                 b"Sec-Fetch-Dest: document\r\nSec-Fetch-Mode: navigate\r\n"
                 b"Sec-Fetch-Site: none\r\n")
_FETCH_HEADERS = (b"Accept: */*\r\nContent-Type: application/x-www-form-urlencoded\r\n"
                  b"Sec-Fetch-Dest: empty\r\nSec-Fetch-Mode: cors\r\nSec-Fetch-Site: same-origin\r\n")

# Where the pointer is for every click: inside the button, as a browser reports it.
_POINTER = "&mod=0&cx=42&cy=28&px=42&py=28&sx=142&sy=228&wx=14&wy=9&dx=0&dy=0&btn=0"


class ProtocolError(Exception):
    pass


class KorvelSession:
    def __init__(self, host: str, port: int, path: str = "/"):
        self.connection = Connection(host, port)
        self.path = path.encode()
        self.origin = f"http://{host}:{port}".encode()
        self.clicks = 0
        self.seq = 0
        self.received = 0  # highest answer number received (the runtime's ack)

    async def open(self) -> None:
        """Loads the page: a new session."""
        status, head, body = await self.connection.request(b"GET", self.path, _PAGE_HEADERS)
        if status != 200:
            raise ProtocolError(f"the page load answered {status}")
        boot_match, button, text = _BOOT.search(body), _BUTTON.search(body), _TEXT.search(body)
        if not (boot_match and button and text):
            raise ProtocolError("the page has no boot object, button or text")
        boot = json.loads(boot_match.group(1))
        self.sid, self.tok = boot["sid"], boot["tok"]
        self.keep_alive_ms = max(200, boot.get("keepAlive") or 200000)  # as runtime.js reads it
        entry = boot.get("entry", "/").encode()
        signals = dict(t.split(b":", 1) for t in button.group(2).split())
        if b"click" not in signals:
            raise ProtocolError("the button does not listen for clicks")
        self.text_id = text.group(1).decode()
        # Every cookie: behind a balancer, its own mark comes beside the session's.
        cookies = [c.split(b";", 1)[0] for c in header_values(head, b"set-cookie")]
        headers = _FETCH_HEADERS + b"Origin: " + self.origin + b"\r\n"
        if cookies:
            headers += b"Cookie: " + b"; ".join(cookies) + b"\r\n"
        self._headers = headers
        self._event_target = entry + b"?request=event"
        self._keepalive_target = entry + b"?request=keepalive"
        self._base = f"sid={self.sid}&tok={self.tok}"
        self._click = f"&sig={signals[b'click'].decode()}&el={button.group(1).decode()}&type=click{_POINTER}"
        status, _, _ = await self.connection.request(
            b"POST", self._keepalive_target, self._headers, (self._base + "&ck=1").encode())
        if status != 200:
            raise ProtocolError(f"the first keep-alive answered {status}")

    async def click(self) -> None:
        """Sends one click and checks its answer."""
        self.seq += 1
        body = f"{self._base}&seq={self.seq}&ack={self.received}{self._click}".encode()
        status, _, payload = await self.connection.request(
            b"POST", self._event_target, self._headers, body)
        if status != 200:
            raise ProtocolError(f"an event answered {status}: {payload[:200]!r}")
        answer = json.loads(payload)
        self.clicks += 1
        if answer.get("seq") != self.seq or not isinstance(answer.get("n"), int):
            raise ProtocolError(f"an answer for another event: {payload[:200]!r}")
        self.received = max(self.received, answer["n"])
        expected = f"clicked {self.clicks}"
        if not any(op[1] == self.text_id and op[-1] == expected for op in answer.get("ops", ())):
            raise ProtocolError(f"the answer does not carry {expected!r}: {payload[:200]!r}")

    async def keep_alive(self) -> bool:
        """Sends the runtime's keep-alive; whether the session is still there."""
        status, _, _ = await self.connection.request(
            b"POST", self._keepalive_target, self._headers, self._base.encode())
        return status == 200

    def close(self) -> None:
        self.connection.close()
