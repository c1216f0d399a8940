"""A small HTTP/1.1 client on asyncio streams: one keep-alive connection, one request at a
time, bodies framed by Content-Length (what the servers under test answer with).

It is much lighter than a general client per request, which is what keeps a load client
process from becoming the bottleneck.
"""

from __future__ import annotations

import asyncio


class HttpError(Exception):
    pass


class Connection:
    def __init__(self, host: str, port: int):
        self.host = host
        self.port = port
        self.host_header = f"{host}:{port}".encode()
        self._reader: asyncio.StreamReader | None = None
        self._writer: asyncio.StreamWriter | None = None
        self.reconnects = -1  # the first connection does not count

    async def _connect(self) -> None:
        self._reader, self._writer = await asyncio.open_connection(self.host, self.port)
        self.reconnects += 1

    async def request(self, method: bytes, target: bytes, headers: bytes = b"",
                      body: bytes = b"") -> tuple[int, bytes, bytes]:
        """Sends one request and returns (status, head, body).

        `headers` are complete lines, each ending in CRLF, without Host and Content-Length.
        """
        length = b"Content-Length: %d\r\n" % len(body) if body or method == b"POST" else b""
        message = b"%s %s HTTP/1.1\r\nHost: %s\r\n%s%s\r\n%s" % (
            method, target, self.host_header, headers, length, body)
        reused = self._writer is not None
        if not reused:
            await self._connect()
        self._writer.write(message)
        try:
            head = await self._reader.readuntil(b"\r\n\r\n")
        except (asyncio.IncompleteReadError, ConnectionError) as e:
            self.close()
            partial = getattr(e, "partial", b"")
            if not (reused and not partial):
                raise HttpError(f"the server closed the connection ({len(partial)} bytes read)") from None
            # An idle connection the server had closed: as a browser does, send it again on a
            # new one (nothing of it was answered).
            await self._connect()
            self._writer.write(message)
            head = await self._reader.readuntil(b"\r\n\r\n")
        status = int(head[9:12])
        lower = head.lower()
        at = lower.find(b"\r\ncontent-length:")
        if at < 0:
            self.close()
            raise HttpError("an answer without Content-Length")
        end = lower.index(b"\r\n", at + 17)
        payload = await self._reader.readexactly(int(lower[at + 17:end]))
        if b"\r\nconnection: close" in lower:
            self.close()
        return status, head, payload

    def close(self) -> None:
        if self._writer is not None:
            self._writer.close()
        self._reader = self._writer = None


def header_value(head: bytes, name: bytes) -> bytes | None:
    """The first value of a header (`name` in lower case, no colon), or None."""
    at = head.lower().find(b"\r\n" + name + b":")
    if at < 0:
        return None
    start = at + len(name) + 3
    return head[start:head.index(b"\r\n", start)].strip()


def header_values(head: bytes, name: bytes) -> list[bytes]:
    """Every value of a header (`name` in lower case, no colon), in order."""
    values, at, lower = [], 0, head.lower()
    while (at := lower.find(b"\r\n" + name + b":", at)) >= 0:
        start = at + len(name) + 3
        values.append(head[start:head.index(b"\r\n", start)].strip())
        at = start
    return values
