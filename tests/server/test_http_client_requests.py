"""Http.Client against servers on 127.0.0.1 that the tests start: the standard library's HTTP
server (plain and with TLS from a certificate authority the test makes)."""

import gc
import http.server
import json
import shutil
import socket
import ssl
import subprocess
import sys
import textwrap
import threading
import time
import urllib.parse

import pytest

import _korvel
from korvel import Http
from serving import python_process, serving_page

WAIT = 10  # seconds: every wait on a client is bounded by this


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    released = None  # set by the fixture: lets the handlers that hold a request go
    split_sent = None  # set by the fixture: the test got the first half of /split

    def log_message(self, *args):
        pass

    def send_body(self, status, body, headers=()):
        self.send_response(status)
        for name, value in headers:
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(body)

    def send_chunk(self, data):
        self.wfile.write(b"%x\r\n%s\r\n" % (len(data), data))

    def answer(self):
        path, _, query = self.path.partition("?")
        length = int(self.headers.get("Content-Length", 0))
        body = self.rfile.read(length) if length else b""
        if path == "/text":
            self.send_body(200, "hello ✓".encode(),
                           [("X-Test", "one"), ("Set-Cookie", "a=1"), ("Set-Cookie", "b=2")])
        elif path == "/echo":
            echo = {"method": self.command, "path": self.path, "body": body.decode(),
                    "headers": [[k.lower(), v] for k, v in self.headers.items()]}
            self.send_body(200, json.dumps(echo).encode(), [("Content-Type", "application/json")])
        elif path.startswith("/status/"):
            self.send_body(int(path.rsplit("/", 1)[1]), b"status")
        elif path == "/redirect":
            code, _, target = query.partition("=")
            self.send_body(int(code), b"", [("Location", target)])
        elif path == "/to":
            # ?go=<Location, percent-encoded, any bytes>; any other query is echoed.
            if query.startswith("go="):
                location = urllib.parse.unquote(query[3:], encoding="latin-1")
                self.send_body(302, b"", [("Location", location)])
            else:
                self.send_body(200, f"query {query}".encode())
        elif path == "/loop":
            self.send_body(302, b"", [("Location", "/loop")])
        elif path == "/big":
            self.send_body(200, b"x" * int(query))
        elif path == "/chunked":
            self.send_response(200)
            self.send_header("Transfer-Encoding", "chunked")
            self.end_headers()
            for piece in (b"one ", b"two ", b"three"):
                self.send_chunk(piece)
            self.wfile.write(b"0\r\n\r\n")
        elif path == "/split":
            # "é" is C3 A9: the first piece ends between its two bytes, and the rest goes once
            # the test has the first piece.
            self.send_response(200)
            self.send_header("Transfer-Encoding", "chunked")
            self.end_headers()
            self.send_chunk(b"ab\xc3")
            self.split_sent.wait(WAIT)
            self.send_chunk(b"\xa9cd")
            self.wfile.write(b"0\r\n\r\n")
        elif path == "/binary":
            self.send_body(200, b"\xff\xfe\x00", [("X-Latin", "caf\xe9")])  # sent as Latin-1
        elif path == "/hold":
            self.released.wait(WAIT)  # until the test ends (or gives up waiting)
            self.send_body(200, b"late")
        else:
            self.send_body(404, b"no such path")

    do_GET = do_POST = do_PUT = do_DELETE = do_PATCH = do_HEAD = answer


@pytest.fixture(scope="module")
def tls_files(tmp_path_factory):
    """A test certificate authority and two server certificates it signed: one for localhost
    and 127.0.0.1, one for a name the tests never connect to."""
    openssl = shutil.which("openssl")
    if not openssl:
        pytest.skip("the openssl command is not installed")
    d = tmp_path_factory.mktemp("tls")
    key = ["-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"]

    def run(*args):
        subprocess.run([openssl, *args], check=True, capture_output=True, cwd=d)

    run("req", "-x509", *key, "-keyout", "ca.key", "-out", "ca.pem", "-days", "2",
        "-subj", "/CN=korvel test authority",
        "-addext", "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=keyCertSign")
    for name, alt in (("good", "DNS:localhost,IP:127.0.0.1"), ("other", "DNS:other.invalid")):
        run("req", *key, "-keyout", f"{name}.key", "-out", f"{name}.csr", "-subj", f"/CN={name}")
        (d / f"{name}.ext").write_text(f"subjectAltName={alt}\n")
        run("x509", "-req", "-in", f"{name}.csr", "-CA", "ca.pem", "-CAkey", "ca.key",
            "-CAcreateserial", "-out", f"{name}.pem", "-days", "2", "-extfile", f"{name}.ext")
    return d


def start(handler_cls, certificate=None):
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler_cls)
    server.daemon_threads = True
    if certificate:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(certificate.with_suffix(".pem"), certificate.with_suffix(".key"))
        server.socket = context.wrap_socket(server.socket, server_side=True)
    thread = threading.Thread(target=server.serve_forever, kwargs={"poll_interval": 0.05},
                              daemon=True)
    thread.start()
    return server, thread


class Servers:
    def __init__(self, plain, good, other):
        self.port = plain.server_address[1]
        self.url = f"http://127.0.0.1:{self.port}"
        self.good_port = good.server_address[1]
        self.other_port = other.server_address[1]


@pytest.fixture(scope="module")
def servers(tls_files):
    released = threading.Event()
    split_sent = threading.Event()
    handler = type("TestHandler", (Handler,), {"released": released, "split_sent": split_sent})
    started = [start(handler), start(handler, tls_files / "good"),
               start(handler, tls_files / "other")]
    result = Servers(*(s for s, _ in started))
    result.split_sent = split_sent
    yield result
    released.set()
    for server, thread in started:
        server.shutdown()
        thread.join(WAIT)
        server.server_close()


class Outcome:
    """What a client's signals delivered, in order; `finished` is set by on_done."""

    def __init__(self, client):
        self.events = []
        self.chunks = []
        self.finished = threading.Event()
        client.on_headers_received(lambda m: self.events.append(("headers", m.status)))
        client.on_body_data_received(self.chunk)
        client.on_done(self.done)

    def chunk(self, text):
        self.chunks.append(text)
        self.events.append(("body", text))

    def done(self, error, message):
        self.error, self.message = error, message
        self.events.append(("done", error))
        self.finished.set()

    def wait(self):
        assert self.finished.wait(WAIT), "on_done was not called in time"
        return self


def fetch(url, configure=None, method=None, message=None):
    client = Http.Client()
    if configure:
        configure(client)
    outcome = Outcome(client)
    if method is None:
        assert client.get(url)
    else:
        assert client.request(method, url, message or Http.Message())
    outcome.wait()
    outcome.client = client
    return outcome


def echo_of(outcome):
    assert outcome.error == "", outcome.error
    return json.loads(outcome.message.body)


def test_get_text_with_its_headers(servers):
    out = fetch(servers.url + "/text")
    assert out.error == ""
    assert out.message.status == 200
    assert out.message.body == "hello ✓"
    assert out.message.get_header("x-test") == "one"
    assert out.message.get_header("Set-Cookie") == "a=1"
    cookies = [h.value for h in out.message.headers if h.name.lower() == "set-cookie"]
    assert cookies == ["a=1", "b=2"], "repeated response headers are all kept, in order"
    assert out.events[0] == ("headers", 200), "on_headers_received comes first"
    assert out.events[-1] == ("done", ""), "on_done comes last"


@pytest.mark.parametrize("method, name", [
    (Http.Method.Get, "GET"), (Http.Method.Post, "POST"), (Http.Method.Put, "PUT"),
    (Http.Method.Delete, "DELETE"), (Http.Method.Patch, "PATCH"),
], ids=lambda v: v if isinstance(v, str) else None)
def test_each_method_with_headers_and_body(servers, method, name):
    message = Http.Message()
    message.set_header("X-Custom", "ümlaut ok")
    message.add_header("X-Twice", "1")
    message.add_header("X-Twice", "2")
    if name != "GET":
        message.add_body_text("body of " + name)
    echo = echo_of(fetch(servers.url + "/echo?x=1", method=method, message=message))
    assert echo["method"] == name
    assert echo["path"] == "/echo?x=1"
    assert echo["body"] == ("" if name == "GET" else "body of " + name)
    headers = echo["headers"]
    assert ["x-custom", "ümlaut ok".encode().decode("latin-1")] in headers
    assert [v for k, v in headers if k == "x-twice"] == ["1", "2"]
    assert ["host", f"127.0.0.1:{servers.port}"] in headers
    if name in ("POST", "PUT", "PATCH"):
        assert ["content-length", str(len("body of " + name))] in headers


def test_methods_by_their_own_names(servers):
    """post, put, delete_request, patch and the GET with headers reach the server as such."""
    cases = [
        ("post", lambda c, u, m: c.post(u, m), "POST"),
        ("put", lambda c, u, m: c.put(u, m), "PUT"),
        ("delete_request", lambda c, u, m: c.delete_request(u, m), "DELETE"),
        ("patch", lambda c, u, m: c.patch(u, m), "PATCH"),
        ("get with headers", lambda c, u, m: c.get(u, [Http.Header("X-H", "v")]), "GET"),
    ]
    for row, call, name in cases:
        client = Http.Client()
        outcome = Outcome(client)
        assert call(client, servers.url + "/echo", Http.Message()), row
        echo = echo_of(outcome.wait())
        assert echo["method"] == name, row
        if row == "get with headers":
            assert ["x-h", "v"] in echo["headers"]


def test_head_has_no_body(servers):
    client = Http.Client()
    outcome = Outcome(client)
    assert client.head(servers.url + "/text")
    outcome.wait()
    assert (outcome.error, outcome.message.status, outcome.message.body) == ("", 200, "")
    assert outcome.message.get_header("Content-Length") == str(len("hello ✓".encode()))
    # A HEAD has no body, so a length past the size limit is no failure.
    client.set_maximum_response_size(10)
    outcome.finished.clear()
    assert client.head(servers.url + "/big?100000")
    outcome.wait()
    assert (outcome.error, outcome.message.get_header("Content-Length")) == ("", "100000")


def follow(limit=None):
    def configure(client):
        client.set_follow_redirect(True)
        if limit is not None:
            client.set_max_redirects(limit)
    return configure


@pytest.mark.parametrize("path, configure, error, status, body", [
    ("/status/404", None, "", 404, "status"),
    ("/status/500", None, "", 500, "status"),
    ("/redirect?302=/text", None, "", 302, ""),
    ("/redirect?302=/text", follow(), "", 200, "hello ✓"),
    ("/redirect?301=text", follow(), "", 200, "hello ✓"),  # relative to the path
    ("/redirect?307=/redirect?308=/text", follow(), "", 200, "hello ✓"),
    ("/loop", follow(3), "too many redirects", None, None),
    ("/redirect?302=ftp://127.0.0.1/x", follow(), "redirect to a URL that is not http or https",
     None, None),
    ("/redirect?302=/text", follow(0), "too many redirects", None, None),
    ("/status/301", follow(), "", 301, "status"),
], ids=["404", "500", "302 not followed", "302 followed", "301 relative", "307 then 308",
        "loop", "to ftp", "none allowed", "301 without a Location"])
def test_statuses_and_redirects(servers, path, configure, error, status, body):
    out = fetch(servers.url + path, configure)
    assert out.error == error
    if status is not None:
        assert out.message.status == status
        assert out.message.body == body


NOT_HTTP = "redirect to a URL that is not http or https"


@pytest.mark.parametrize("location, error, body", [
    ("/text", "", "hello ✓"),
    ("text", "", "hello ✓"),
    ("//127.0.0.1:{port}/text", "", "hello ✓"),
    ("HTTP://127.0.0.1:{port}/text", "", "hello ✓"),
    ("?done", "", "query done"),
    ("/text?from=http://elsewhere/", "", "hello ✓"),
    ("javascript:alert(1)", NOT_HTTP, None),
    ("JaVaScRiPt:alert(1)", NOT_HTTP, None),
    ("mailto:someone@example.org", NOT_HTTP, None),
    ("data:text/html,<script>alert(1)</script>", NOT_HTTP, None),
    ("file:///etc/passwd", NOT_HTTP, None),
    ("  javascript:alert(1)", NOT_HTTP, None),
    ("\tjavascript:alert(1)", NOT_HTTP, None),
    ("java\tscript:alert(1)", NOT_HTTP, None),
    ("java script:alert(1)", NOT_HTTP, None),
    ("\x01javascript:alert(1)", None, None),
    ("java\x00script:alert(1)", None, None),
    ("java\x7fscript:alert(1)", None, None),
    ("http:/text", NOT_HTTP, None),
], ids=["path", "relative", "network-path", "upper-case-http", "query", "url-in-query",
        "javascript", "mixed-case", "mailto", "data", "file", "leading-spaces", "leading-tab",
        "embedded-tab", "embedded-space", "leading-control", "embedded-nul", "embedded-del",
        "http-without-authority"])
def test_a_redirect_is_followed_to_http_and_https_only(servers, location, error, body):
    """A Location with another scheme than http(s) was followed as a path of the same origin
    (javascript:, mailto:, data:): it fails the request however the scheme is spelled, and
    relative references keep working. None: any error (the response itself may be refused)."""
    target = urllib.parse.quote(location.format(port=servers.port), safe="", encoding="latin-1")
    out = fetch(f"{servers.url}/to?go={target}", follow())
    if error is None:
        assert out.error != ""
    else:
        assert out.error == error
    if body is not None:
        assert (out.message.status, out.message.body) == (200, body)


def test_303_turns_a_post_into_a_get(servers):
    message = Http.Message()
    message.add_body_text("gone after the redirect")
    out = fetch(servers.url + "/redirect?303=/echo", follow(), Http.Method.Post, message)
    echo = echo_of(out)
    assert (echo["method"], echo["body"]) == ("GET", "")


def test_307_keeps_the_method_and_body(servers):
    message = Http.Message()
    message.add_body_text("kept")
    echo = echo_of(fetch(servers.url + "/redirect?307=/echo", follow(), Http.Method.Put, message))
    assert (echo["method"], echo["body"]) == ("PUT", "kept")


def test_credentials_stay_with_their_origin(servers):
    """A redirect to another origin (localhost is not 127.0.0.1) drops Authorization and
    Cookie; one to the same origin keeps them."""
    def headers_after(target):
        message = Http.Message()
        message.set_header("Authorization", "Bearer secret")
        message.set_header("Cookie", "session=secret")
        message.set_header("X-Other", "kept")
        url = f"{servers.url}/redirect?307={target}"
        return dict(echo_of(fetch(url, follow(), Http.Method.Get, message))["headers"])

    same = headers_after("/echo")
    assert same["authorization"] == "Bearer secret" and same["cookie"] == "session=secret"
    other = headers_after(f"http://localhost:{servers.port}/echo")
    assert "authorization" not in other and "cookie" not in other
    assert other["x-other"] == "kept"
    assert other["host"] == f"localhost:{servers.port}"


def test_url_credentials_become_basic_authorization(servers):
    url = f"http://user:p%40ss@127.0.0.1:{servers.port}/echo"
    headers = dict(echo_of(fetch(url))["headers"])
    assert headers["authorization"] == "Basic dXNlcjpwQHNz"  # user:p@ss


def test_a_time_out_fails_the_request(servers):
    started = time.monotonic()
    out = fetch(servers.url + "/hold", lambda c: c.set_timeout_seconds(0.2))
    assert out.error == "Connection timed out"
    assert time.monotonic() - started < WAIT / 2


def test_a_body_over_the_limit_fails_the_request(servers):
    out = fetch(servers.url + "/big?5000", lambda c: c.set_maximum_response_size(1000))
    assert out.error == "Message too long"
    exact = fetch(servers.url + "/big?1000", lambda c: c.set_maximum_response_size(1000))
    assert (exact.error, len(exact.message.body)) == ("", 1000), "the limit itself is allowed"


def test_limit_zero_streams_the_body_and_keeps_none(servers):
    out = fetch(servers.url + "/big?300000", lambda c: c.set_maximum_response_size(0))
    assert out.error == ""
    assert out.message.body == ""
    assert "".join(out.chunks) == "x" * 300000
    assert len(out.chunks) > 1, "a large body arrives in pieces"


def test_a_chunked_response_is_reassembled(servers):
    out = fetch(servers.url + "/chunked")
    assert (out.error, out.message.body) == ("", "one two three")
    assert "".join(out.chunks) == "one two three"


def test_a_character_split_between_pieces_arrives_whole(servers, unraisable):
    """Regression: a piece of the body that ended inside a UTF-8 character was dropped with a
    decoding error; its bytes must wait for the next piece, so the text arrives whole."""
    servers.split_sent.clear()
    client = Http.Client()
    outcome = Outcome(client)
    client.on_body_data_received(lambda text: servers.split_sent.set())
    assert client.get(servers.url + "/split")
    outcome.wait()
    assert outcome.chunks == ["ab", "écd"]
    assert outcome.message.body == "abécd"
    assert unraisable == []


def test_bytes_that_are_not_utf8(servers, unraisable):
    out = fetch(servers.url + "/binary")
    assert out.error == ""
    assert out.chunks == [], "a piece that is not text is not delivered"
    assert [type(u.exc_value) for u in unraisable] == [UnicodeDecodeError]
    with pytest.raises(UnicodeDecodeError):
        out.message.body
    with pytest.raises(UnicodeDecodeError):
        out.message.get_header("X-Latin")
    header = next(h for h in out.message.headers if h.name == "X-Latin")
    with pytest.raises(UnicodeDecodeError):
        header.value


def test_abort_right_after_get(servers):
    client = Http.Client()
    outcome = Outcome(client)
    assert client.get(servers.url + "/hold")
    client.abort()
    outcome.wait()
    assert outcome.error == "Operation canceled"
    # The client is free again.
    outcome.finished.clear()
    assert client.get(servers.url + "/text")
    assert outcome.wait().message.body == "hello ✓"


def test_one_request_at_a_time(servers):
    client = Http.Client()
    outcome = Outcome(client)
    assert client.get(servers.url + "/hold")
    assert not client.get(servers.url + "/text"), "a second request while one is in flight"
    client.abort()
    outcome.wait()


@pytest.mark.parametrize("url", [
    "not a url", "ftp://127.0.0.1/", "http://", "http://127.0.0.1:99999/", "http://a b/",
    "http://127.0.0.1/\r\nX: y",
])
def test_urls_refused_at_once(url):
    client = Http.Client()
    called = []
    client.on_done(lambda *a: called.append(a))
    assert client.get(url) is False
    assert client.post(url, Http.Message()) is False
    assert called == []


def test_a_connection_refused_is_an_error():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        port = s.getsockname()[1]  # bound but not listening: nobody answers
        out = fetch(f"http://127.0.0.1:{port}/")
    assert out.error == "Connection refused"


def test_two_on_done_callables_are_both_called(servers):
    client = Http.Client()
    first, second = threading.Event(), threading.Event()
    client.on_done(lambda err, msg: first.set())
    client.on_done(lambda: second.set())
    assert client.get(servers.url + "/text")
    assert first.wait(WAIT) and second.wait(WAIT)


def test_on_done_by_its_parameters(servers, unraisable):
    """No parameters: called bare; two or *args: (error, message); one: a TypeError each time,
    reported to sys.unraisablehook."""
    client = Http.Client()
    got = {}
    finished = threading.Event()
    client.on_done(lambda: got.setdefault("none", ()))
    client.on_done(lambda err, msg: got.setdefault("two", (err, msg.status)))
    client.on_done(lambda *args: got.setdefault("args", (args[0], args[1].status)))
    client.on_done(lambda only: got.setdefault("one", only))
    client.on_done(lambda: finished.set())
    assert client.get(servers.url + "/text")
    assert finished.wait(WAIT)
    assert got == {"none": (), "two": ("", 200), "args": ("", 200)}
    assert [type(u.exc_value) for u in unraisable] == [TypeError]


def test_https_verification(servers, tls_files):
    """Verification on by default against the system's authorities (the test's is not one of
    them); the test's own authority passes only for the name its certificate carries;
    verification off accepts any certificate."""
    ca = str(tls_files / "ca.pem")
    good = f"https://localhost:{servers.good_port}/text"
    by_address = f"https://127.0.0.1:{servers.good_port}/text"
    other = f"https://localhost:{servers.other_port}/text"
    rows = [
        ("system trust only", good, None, False),
        ("the test authority", good, ca, True),
        ("the test authority, by address", by_address, ca, True),
        ("certificate for another name", other, ca, False),
        ("verification off", other, "off", True),
    ]
    for row, url, trust, passes in rows:
        def configure(client, trust=trust):
            if trust == "off":
                client.set_ssl_certificate_verification_enabled(False)
            elif trust:
                client.set_ssl_verify_file(trust)
        out = fetch(url, configure)
        if passes:
            assert (out.error, out.message.body) == ("", "hello ✓"), row
        else:
            assert out.error != "", row


def test_https_verify_path(servers, tls_files):
    """A directory of authorities named by their hash (as c_rehash makes it)."""
    directory = tls_files / "authorities"
    directory.mkdir(exist_ok=True)
    hashed = subprocess.run(["openssl", "x509", "-hash", "-noout", "-in", tls_files / "ca.pem"],
                            check=True, capture_output=True, text=True).stdout.strip()
    shutil.copy(tls_files / "ca.pem", directory / f"{hashed}.0")
    out = fetch(f"https://localhost:{servers.good_port}/text",
                lambda c: c.set_ssl_verify_path(str(directory)))
    assert (out.error, out.message.body) == ("", "hello ✓")


def test_a_client_dropped_in_flight_calls_nothing(servers):
    called = []
    client = Http.Client()
    client.on_done(lambda *a: called.append(a))
    client.on_headers_received(lambda *a: called.append(a))
    assert client.get(servers.url + "/hold")
    del client
    gc.collect()
    # The client thread runs one thing at a time: once a later request is done, the dropped
    # one has been aborted.
    assert fetch(servers.url + "/text").error == ""
    assert called == []


def test_a_client_dropped_inside_its_own_done(servers):
    holder = {"client": Http.Client()}
    finished = threading.Event()

    def done(err, msg):
        holder.pop("client")  # the last reference goes inside the slot
        finished.set()

    holder["client"].on_done(done)
    assert holder["client"].get(servers.url + "/text")
    assert finished.wait(WAIT)
    assert fetch(servers.url + "/text").error == "", "the client thread goes on"


def test_a_new_request_from_on_done(servers):
    """The client is free again inside on_done, so a slot can chain requests."""
    client = Http.Client()
    bodies = []
    finished = threading.Event()

    def done(err, msg):
        bodies.append(msg.body)
        if len(bodies) == 1:
            assert client.get(servers.url + "/chunked")
        else:
            finished.set()

    client.on_done(done)
    assert client.get(servers.url + "/text")
    assert finished.wait(WAIT)
    assert bodies == ["hello ✓", "one two three"]


EXIT_SCRIPT = textwrap.dedent("""
    import socket, sys, threading, time
    from korvel import Http
    listener = socket.socket()
    listener.bind(("127.0.0.1", 0))
    listener.listen()
    port = listener.getsockname()[1]
    entered = threading.Event()
    def slow(text):
        entered.set()
        time.sleep(0.3)          # still in Python on the client thread when the exit begins
        print("slot finished", flush=True)
    busy = Http.Client()
    busy.set_maximum_response_size(0)
    busy.on_body_data_received(slow)
    pending = Http.Client()      # never answered: in flight at exit
    pending.on_done(lambda *a: print("pending done", flush=True))
    def serve():
        conn, _ = listener.accept()
        conn.recv(65536)
        conn.sendall(b"HTTP/1.1 200 OK\\r\\nContent-Length: 10\\r\\n\\r\\nabc")
        listener.accept()        # the pending client's connection, never answered
        time.sleep(60)
    threading.Thread(target=serve, daemon=True).start()
    assert busy.get(f"http://127.0.0.1:{port}/")
    assert entered.wait(10)
    assert pending.get(f"http://127.0.0.1:{port}/")
    print("exiting", flush=True)
""")


def test_exit_while_a_slot_runs_and_a_request_is_pending(tmp_path):
    script = tmp_path / "exit.py"
    script.write_text(EXIT_SCRIPT)
    with python_process([script]) as process:
        out, err = process.communicate(timeout=30)
    assert process.returncode == 0, err
    assert out.splitlines() == ["exiting", "slot finished"]
    assert "Fatal" not in err and "Traceback" not in err


def test_a_client_of_an_ended_session_is_aborted_at_its_next_emission():
    """A client made in a session emits inside it; once the session is gone, what it would
    emit is dropped and its request aborted (the server sees the connection close)."""
    listener = socket.socket()
    listener.bind(("127.0.0.1", 0))
    listener.listen()
    listener.settimeout(WAIT)
    port = listener.getsockname()[1]
    clients, called = [], []

    def fill(app):
        client = Http.Client()
        client.on_body_data_received(lambda text: called.append(text))
        client.on_done(lambda *args: called.append(args))
        clients.append(client)
        assert client.get(f"http://127.0.0.1:{port}/")
        app.quit()  # the session ends once the page is answered

    with listener, serving_page(fill) as srv:
        status, _, _ = srv.get("/", {"Accept": "text/html"})
        assert status == 200
        connection, _ = listener.accept()
        with connection:
            connection.settimeout(WAIT)
            connection.recv(65536)
            connection.sendall(b"HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n")
            deadline = time.monotonic() + WAIT
            while _korvel._live_session_count() and time.monotonic() < deadline:
                time.sleep(0.01)
            assert _korvel._live_session_count() == 0
            connection.sendall(b"first piece")
            assert connection.recv(65536) == b"", "the request was aborted"
    assert called == []


def test_a_cycle_through_a_client_in_flight_waits_for_its_done(servers, unraisable):
    """Regression: the collector freed an unreachable client's cycle while its request was in
    flight, then its slot ran with its object cleared. The cycle must stay until done() is
    over, and be freed after."""
    import weakref

    class Owner:
        def done(self, error, message):
            self.bodies.append(message.body)
            self.finished.set()

    owner = Owner()
    owner.bodies, owner.finished = [], threading.Event()
    finished, bodies = owner.finished, owner.bodies
    owner.client = Http.Client()
    owner.client.on_done(owner.done)
    servers.split_sent.clear()
    assert owner.client.get(servers.url + "/split")  # answers half until split_sent is set
    gone = weakref.ref(owner)
    del owner
    gc.collect()
    servers.split_sent.set()
    assert finished.wait(WAIT)
    assert bodies == ["abécd"]
    deadline = time.monotonic() + WAIT
    while gone() is not None and time.monotonic() < deadline:
        gc.collect()  # the emission of done() ends just after the slot returns
        time.sleep(0.01)
    assert gone() is None
    assert unraisable == []
