"""One NiceGUI page, driven as NiceGUI's own page script (static/nicegui.js) drives it.

The page load creates a Client on the server and puts its id in the page:
`query: {'client_id': ..., 'next_message_id': 0, 'implicit_handshake': True}`. The script
then opens socket.io over a WebSocket at `<prefix>/_nicegui_ws/socket.io` with that query
plus a fresh `document_id` and the tab's `tab_id`; with `implicit_handshake` the server
does the handshake inside the connect and puts the socket in the client's room. From then
on the socket keeps the client: engine.io pings it (python-socketio answers them), and
without a socket the server deletes the client (`reconnect_timeout` after a disconnect,
or the stale-client pruning a minute after a page load that never connected).

A click is the script's `event` message, `{id, client_id, listener_id, args: []}` for the
button's click listener; the answer is an `update` message, the changed elements by id,
in which the label carries the new text. Every message has an `_id`; the script acknowledges them (`ack` with the next id).
"""

from __future__ import annotations

import asyncio
import json
import re
import uuid

import socketio

from .http1 import Connection

_QUERY = re.compile(rb"query: \{'client_id': '([0-9a-f-]+)', 'next_message_id': (\d+)")
_ELEMENTS = re.compile(rb"parseElements\(String\.raw`(.*?)`\)", re.S)
_PAGE_HEADERS = (b"Accept: text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8\r\n"
                 b"Sec-Fetch-Dest: document\r\nSec-Fetch-Mode: navigate\r\n"
                 b"Sec-Fetch-Site: none\r\n")


class ProtocolError(Exception):
    pass


class NiceGuiSession:
    def __init__(self, host: str, port: int):
        self.host, self.port = host, port
        self.clicks = 0
        self.next_message_id = 0
        self.socket: socketio.AsyncClient | None = None
        self._updates: asyncio.Queue = asyncio.Queue()

    async def open(self) -> None:
        """Loads the page, then connects its socket as the page's script does."""
        page = Connection(self.host, self.port)
        try:
            status, _, body = await page.request(b"GET", b"/", _PAGE_HEADERS)
        finally:
            page.close()
        query, elements = _QUERY.search(body), _ELEMENTS.search(body)
        if status != 200 or not (query and elements):
            raise ProtocolError(f"the page load answered {status} without a client id")
        self.client_id = query.group(1).decode()
        self.next_message_id = int(query.group(2))
        tree = json.loads(elements.group(1))
        self.text_id = next(k for k, e in tree.items() if e.get("text") == "clicked 0")
        button_id, button = next((k, e) for k, e in tree.items() if e.get("tag") == "q-btn")
        self.button_id = int(button_id)
        self.listener_id = next(ev["listener_id"] for ev in button["events"] if ev["type"] == "click")

        self.socket = socketio.AsyncClient(reconnection=False)
        self.socket.on("update", self._on_update)
        url = (f"http://{self.host}:{self.port}/?client_id={self.client_id}"
               f"&next_message_id={self.next_message_id}&implicit_handshake=true"
               f"&document_id={uuid.uuid4()}&tab_id={uuid.uuid4()}")
        await self.socket.connect(url, socketio_path="/_nicegui_ws/socket.io",
                                  transports=["websocket"], wait_timeout=30)

    async def _on_update(self, message: dict) -> None:
        message_id = message.pop("_id", None)
        if message_id is not None:
            if message_id < self.next_message_id:
                return
            self.next_message_id = message_id + 1
        await self._updates.put(message)

    @property
    def connected(self) -> bool:
        return self.socket is not None and self.socket.connected

    async def click(self, timeout: float = 30.0) -> None:
        """Clicks the button and waits for the update that carries the new text."""
        self.clicks += 1
        expected = f"clicked {self.clicks}"
        await self.socket.emit("event", {"id": self.button_id, "client_id": self.client_id,
                                         "listener_id": self.listener_id, "args": []})
        async with asyncio.timeout(timeout):
            while True:
                message = await self._updates.get()
                element = message.get(self.text_id) or {}
                if element.get("text") == expected:
                    break
        await self.socket.emit("ack", {"client_id": self.client_id,
                                       "next_message_id": self.next_message_id})

    async def close(self) -> None:
        if self.socket is not None:
            await self.socket.disconnect()
