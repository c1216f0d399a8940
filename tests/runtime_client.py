"""A page's session driven over plain HTTP as the browser runtime drives it, for the server
tests: the page loaded once, then events (a click on an element, or any fields), multipart
uploads and WebSockets carrying the session's id, token and cookie."""

import base64
import http.client
import json
import os
import re
import socket


class RuntimeClient:
    """A session opened as a browser would, and the requests its runtime makes."""

    def __init__(self, port, boundary=None):
        self.port = port
        self.boundary = boundary
        connection = http.client.HTTPConnection("127.0.0.1", port, timeout=10)
        connection.request("GET", "/", headers={"Accept": "text/html"})
        response = connection.getresponse()
        self.html = response.read().decode()
        connection.close()
        self.cookie = response.getheader("Set-Cookie", "").split(";")[0]
        self.boot = json.loads(re.search(r'id="wt-boot">(.*?)</script>', self.html).group(1))
        self.seq = 0

    def element(self, pattern):
        """The page's first start tag that matches pattern, and its id."""
        tag = re.search(pattern, self.html).group(0)
        return tag, re.search(r' id="([^"]+)"', tag).group(1)

    def event_body(self, details=""):
        """The body of the next event (with nothing in it unless details say), as the runtime
        POSTs it or sends it as a frame."""
        self.seq += 1
        return f"sid={self.boot['sid']}&tok={self.boot['tok']}&seq={self.seq}{details}"

    def post_event(self, details=""):
        """Posts the next event (with nothing in it unless details say); returns its status and
        the answer's body."""
        connection = http.client.HTTPConnection("127.0.0.1", self.port, timeout=10)
        body = self.event_body(details)
        connection.request("POST", "/?request=event", body=body, headers={
            "Content-Type": "application/x-www-form-urlencoded", "Cookie": self.cookie})
        response = connection.getresponse()
        answer = response.read()
        connection.close()
        return response.status, answer

    def click_details(self, element_id):
        """The fields of a click on the element."""
        tag = re.search(rf'<[a-z]+ id="{element_id}"[^>]*data-wt-ev="([^"]*)"', self.html)
        signal = re.search(r"(?:^| )click:(\d+)", tag.group(1)).group(1)
        return f"&sig={signal}&el={element_id}&type=click"

    def click(self, element_id):
        """Clicks the element; returns the status and the operations of the answer."""
        status, answer = self.post_event(self.click_details(element_id))
        return status, json.loads(answer).get("ops", []) if status == 200 else []

    def open_socket(self):
        """Opens a WebSocket as the runtime does; returns it once the server accepted it."""
        return RuntimeSocket(self.port, self.cookie)

    def headers(self, **override):
        """An upload's headers; an override of None leaves that header out."""
        headers = {"X-Wt-Session": self.boot["sid"], "X-Wt-Token": self.boot["tok"],
                   "Cookie": self.cookie,
                   "Content-Type": f"multipart/form-data; boundary={self.boundary}"}
        headers.update(override)
        return {k: v for k, v in headers.items() if v is not None}

    def post_upload(self, path, body, chunked=False, **override):
        """POSTs body (bytes, or an iterable of pieces when chunked) to path; returns the
        status, or None when the server closed the connection before its answer could be
        read."""
        connection = http.client.HTTPConnection("127.0.0.1", self.port, timeout=10)
        try:
            connection.request("POST", path, body=body, headers=self.headers(**override),
                               encode_chunked=chunked)
            response = connection.getresponse()
            response.read()
            return response.status
        except (ConnectionError, http.client.HTTPException):
            return None
        finally:
            connection.close()

    def post_upload_head(self, path, length, **override):
        """Sends only the head of an upload to path, declaring a body of length bytes that
        never comes; returns the status the server answers it with, or None when it closes
        the connection unanswered (a server that waits for the body waits in vain)."""
        head = "".join(f"{k}: {v}\r\n" for k, v in self.headers(**override).items())
        with socket.create_connection(("127.0.0.1", self.port), timeout=30) as s:
            s.sendall((f"POST {path} HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                       f"Content-Length: {length}\r\n{head}\r\n").encode())
            status = s.makefile("rb").readline()
        return int(status.split()[1]) if status else None


class RuntimeSocket:
    """A WebSocket opened as the runtime opens it (?request=ws, from the page's origin, with
    its cookie): text frames out (masked, as a client's must be), frames in."""

    def __init__(self, port, cookie):
        self.sock = socket.create_connection(("127.0.0.1", port), timeout=10)
        key = base64.b64encode(os.urandom(16)).decode()
        self.sock.sendall((f"GET /?request=ws HTTP/1.1\r\nHost: 127.0.0.1:{port}\r\n"
                           f"Origin: http://127.0.0.1:{port}\r\nUpgrade: websocket\r\n"
                           "Connection: Upgrade\r\nSec-WebSocket-Version: 13\r\n"
                           f"Sec-WebSocket-Key: {key}\r\nCookie: {cookie}\r\n\r\n").encode())
        self.reader = self.sock.makefile("rb")
        status = self.reader.readline()
        assert b" 101 " in status, status
        while self.reader.readline() not in (b"\r\n", b""):
            pass

    def send(self, text, opcode=0x1):
        """Sends one frame: text, or (with opcode 0x8) the close frame's payload as bytes."""
        payload = text.encode() if isinstance(text, str) else text
        head = bytes([0x80 | opcode])
        if len(payload) < 126:
            head += bytes([0x80 | len(payload)])
        else:
            head += bytes([0x80 | 126]) + len(payload).to_bytes(2, "big")
        mask = os.urandom(4)
        self.sock.sendall(head + mask + bytes(b ^ mask[i % 4] for i, b in enumerate(payload)))

    def receive(self):
        """The next frame: (opcode, payload), or (None, b"") when the connection ended."""
        head = self.reader.read(2)
        if len(head) < 2:
            return None, b""
        length = head[1] & 0x7F
        if length == 126:
            length = int.from_bytes(self.reader.read(2), "big")
        elif length == 127:
            length = int.from_bytes(self.reader.read(8), "big")
        return head[0] & 0x0F, self.reader.read(length)

    def close(self):
        self.reader.close()
        self.sock.close()


def open_session(port, timeout=10.0):
    """Loads the page over a keep-alive connection of its own; returns a function that clicks
    the page's first button once per call over that connection and returns the status.
    Each request may take up to timeout seconds (then the call raises)."""
    connection = http.client.HTTPConnection("127.0.0.1", port, timeout=timeout)
    connection.request("GET", "/", headers={"Accept": "text/html"})
    response = connection.getresponse()
    page = response.read().decode()
    cookie = response.getheader("Set-Cookie", "").split(";")[0]
    boot = json.loads(re.search(r'id="wt-boot">(.*?)</script>', page).group(1))
    sig = re.search(r'data-wt-ev="click:(\d+)"', page).group(1)
    element = re.search(r'<button[^>]* id="([^"]+)"', page).group(1)
    seq = [0]

    def click():
        seq[0] += 1
        body = (f"sid={boot['sid']}&tok={boot['tok']}&seq={seq[0]}&sig={sig}&el={element}"
                "&type=click")
        connection.request("POST", "/?request=event", body=body, headers={
            "Content-Type": "application/x-www-form-urlencoded", "Cookie": cookie})
        response = connection.getresponse()
        response.read()
        return response.status

    return click
