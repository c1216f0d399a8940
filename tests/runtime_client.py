"""A page's session driven over plain HTTP as the browser runtime drives it, for the server
tests: the page loaded once, then events (a click on an element, or any fields) and multipart
uploads carrying the session's id, token and cookie."""

import http.client
import json
import re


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

    def post_event(self, details=""):
        """Posts the next event (with nothing in it unless details say); returns its status and
        the answer's body."""
        self.seq += 1
        connection = http.client.HTTPConnection("127.0.0.1", self.port, timeout=10)
        body = f"sid={self.boot['sid']}&tok={self.boot['tok']}&seq={self.seq}{details}"
        connection.request("POST", "/?request=event", body=body, headers={
            "Content-Type": "application/x-www-form-urlencoded", "Cookie": self.cookie})
        response = connection.getresponse()
        answer = response.read()
        connection.close()
        return response.status, answer

    def click(self, element_id):
        """Clicks the element; returns the status and the operations of the answer."""
        tag = re.search(rf'<[a-z]+ id="{element_id}"[^>]*data-wt-ev="([^"]*)"', self.html)
        signal = re.search(r"(?:^| )click:(\d+)", tag.group(1)).group(1)
        status, answer = self.post_event(f"&sig={signal}&el={element_id}&type=click")
        return status, json.loads(answer).get("ops", []) if status == 200 else []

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
