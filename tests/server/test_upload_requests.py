"""Uploads against a live server, spoken as the runtime speaks: raw multipart POSTs to
?request=upload with the session in headers. What the slots see, what the server refuses,
and which spool files are left behind."""

import errno
import os
import re
import resource
import signal
import socket
import threading
import time

import pytest

import _korvel
import korvel
from runtime_client import RuntimeClient
from serving import serving_page, spool_and_config

LIMIT_KB = 256
LIMIT = LIMIT_KB * 1024
LARGE_LIMIT_KB = 16 * 1024
PAST_FORMDATA = 20 * 1024 * 1024  # past the default max-formdata-size (5 MiB) too
BODY_DEADLINE_MS = 2000  # the longest the server waits for the next piece of a body
BOUNDARY = "korvelTestBoundary"


def part(name, filename, data, content_type="application/octet-stream"):
    head = f'Content-Disposition: form-data; name="{name}"; filename="'.encode()
    head += filename if isinstance(filename, bytes) else filename.encode()
    head += b'"\r\nContent-Type: '
    head += content_type if isinstance(content_type, bytes) else content_type.encode()
    head += b"\r\n\r\n"
    return b"--" + BOUNDARY.encode() + b"\r\n" + head + data + b"\r\n"


def body_of(*parts, close=True):
    return b"".join(parts) + (b"--" + BOUNDARY.encode() + b"--\r\n" if close else b"")


class Page(RuntimeClient):
    """A page with a WFileUpload, and the requests its runtime makes."""

    def __init__(self, port):
        super().__init__(port, BOUNDARY)
        element, self.upload_id = self.element(r'<input[^>]*type="file"[^>]*>')
        self.changed = re.search(r'data-wt-ev="change:(\d+)"', element).group(1)

    def choose(self, count=1):
        """The user chose count files: the change event, whose slot calls upload()."""
        return self.event(f"&sig={self.changed}&el={self.upload_id}&type=change"
                          f"&f.{self.upload_id}={count}")

    def upload(self, body, chunked=False, target=None, choose=True, **override):
        """POSTs body (bytes, or an iterable of pieces when chunked), after the change event
        that starts the upload unless choose is False; returns the status, or None when the
        server closed the connection before its answer could be read."""
        if choose:
            assert self.choose() == 200
        path = target or f"/?request=upload&el={self.upload_id}"
        return self.post_upload(path, body, chunked, **override)

    def event(self, details=""):
        """An event (with nothing in it unless details say): once answered, every task
        queued before it ran."""
        return self.post_event(details)[0]


def spooled(directory):
    return sorted(n for n in os.listdir(directory) if n.startswith("korvel-upload-"))


def serve(tmp_path, monkeypatch, limit_kb, threads=4):
    """A server with a WFileUpload per page, max-request-size limit_kb and that many worker
    threads, spooling into its own directory; yields (served, spool directory, what the
    slots saw, the uploads)."""
    spool, config = spool_and_config(tmp_path, monkeypatch, limit_kb)
    log, uploads = [], []

    def fill(app):
        upload = app.root.add_widget(korvel.WFileUpload())
        uploads.append(upload)
        upload.changed.connect(upload.upload)

        def uploaded():
            files = []
            for f in upload.uploaded_files:
                with open(f.spool_file_name, "rb") as data:
                    files.append((f.client_file_name, f.content_type, data.read(),
                                  f.spool_file_name))
            log.append(("uploaded", upload.empty, files))

        upload.uploaded.connect(uploaded)
        upload.file_too_large.connect(lambda size: log.append(("too large", size)))
        upload.data_received.connect(lambda got, total: log.append(("progress", got, total)))
        upload.data_received.connect(lambda: log.append(("progress, no arguments",)))

    def deadlines(server):
        _korvel._set_connection_deadlines(server, 30_000, BODY_DEADLINE_MS)

    with serving_page(fill, extra_args=["--config", str(config)], configure=deadlines,
                      threads=threads) as srv:
        yield srv, spool, log, uploads


@pytest.fixture
def server(tmp_path, monkeypatch):
    yield from serve(tmp_path, monkeypatch, LIMIT_KB)


@pytest.fixture
def large_server(tmp_path, monkeypatch):
    """As server, with room for files larger than what the spool keeps in memory for one
    upload."""
    yield from serve(tmp_path, monkeypatch, LARGE_LIMIT_KB)


@pytest.fixture
def one_worker_server(tmp_path, monkeypatch):
    """As large_server, on one worker thread: every connection's reads and writes run on it,
    so that whatever holds it up holds up every user."""
    yield from serve(tmp_path, monkeypatch, LARGE_LIMIT_KB, threads=1)


@pytest.fixture
def stalled_disk():
    """Every write to a spool file waits, as on a disk that has stopped, until the test ends
    (whatever happened in it)."""
    _korvel._set_spool_write_hook(hold=True)
    try:
        yield
    finally:
        _korvel._set_spool_write_hook()


def wait_until(condition, what, timeout=30):
    deadline = time.monotonic() + timeout
    while not condition():
        assert time.monotonic() < deadline, f"still not {what}"
        time.sleep(0.01)


def files_of(log):
    return [entry[2] for entry in log if entry[0] == "uploaded"]


def test_files_reach_the_slot_with_their_names_types_and_bytes(server):
    srv, spool, log, _ = server
    page = Page(srv.port)
    binary = bytes(range(256)) * 3 + b"\r\n--" + BOUNDARY.encode()[:-1] + b"\r\n"
    body = body_of(part("data", "a.txt", b"hello", "text/plain"),
                   part("data", "b.bin", binary),
                   part("data", "empty.txt", b""))
    assert page.upload(body) == 200
    [files] = files_of(log)
    assert [f[:3] for f in files] == [("a.txt", "text/plain", b"hello"),
                                      ("b.bin", "application/octet-stream", binary),
                                      ("empty.txt", "application/octet-stream", b"")]
    for *_, path in files:
        assert os.path.dirname(path) == str(spool)
        assert os.stat(path).st_mode & 0o777 == 0o600
    assert log[-1][1] is False  # not empty
    progress = [e for e in log if e[0] == "progress"]
    assert progress and progress[-1][1] == progress[-1][2] == len(body)


@pytest.mark.parametrize("name", [
    b"../../etc/passwd", b"/etc/shadow", b"a\x00b", b"%0D%0Aevil", b"..\\..\\win.ini",
], ids=["climbing", "absolute", "nul", "escaped-crlf", "backslashes"])
def test_a_hostile_client_file_name_is_data_only(server, name):
    srv, spool, log, _ = server
    page = Page(srv.port)
    assert page.upload(body_of(part("data", name, b"x"))) == 200
    [[(client_name, _, data, path)]] = files_of(log)
    assert client_name == name.decode()
    assert data == b"x"
    assert os.path.dirname(path) == str(spool)
    assert re.fullmatch(r"korvel-upload-[0-9a-f]{32}", os.path.basename(path))


def test_a_name_and_type_that_are_not_utf8_reach_the_slot_repaired(server):
    """Bytes that are not UTF-8 in a part's file name made client_file_name raise
    UnicodeDecodeError in the slot: the name and the type are repaired like any request text."""
    srv, _, log, _ = server
    page = Page(srv.port)
    assert page.upload(body_of(part("data", b"\xff\xfe.txt", b"x", b"text/\xc0plain"))) == 200
    [[(client_name, content_type, data, _)]] = files_of(log)
    assert (client_name, content_type, data) == ("\ufffd\ufffd.txt", "text/\ufffdplain", b"x")


def test_a_raw_line_break_ends_the_head_line_so_the_name_never_holds_one(server):
    # The line break ends the Content-Disposition line inside its quote: the name is what
    # came before it, and the rest is a header line of its own, ignored.
    srv, spool, log, _ = server
    page = Page(srv.port)
    assert page.upload(body_of(part("data", b"a\r\nX-Evil: 1", b"x"))) == 200
    [[(client_name, _, data, path)]] = files_of(log)
    assert (client_name, data) == ("a", b"x")
    assert os.path.dirname(path) == str(spool)


def test_large_uploads_report_progress_as_they_arrive(server):
    srv, _, log, _ = server
    page = Page(srv.port)
    data = os.urandom(LIMIT - 4096)
    body = body_of(part("data", "big.bin", data))
    assert page.upload(body) == 200
    progress = [e[1:] for e in log if e[0] == "progress"]
    assert len(progress) >= 2
    assert [got for got, _ in progress] == sorted(got for got, _ in progress)
    assert progress[-1] == (len(body), len(body))
    assert all(type(n) is int for pair in progress for n in pair)
    assert log.count(("progress, no arguments",)) == len(progress)
    [[(_, _, received, _)]] = files_of(log)
    assert received == data


@pytest.mark.parametrize("chunked", [False, True], ids=["declared", "chunked"])
def test_a_request_past_the_limit_fires_too_large_and_leaves_nothing(server, chunked):
    srv, spool, log, _ = server
    page = Page(srv.port)
    data = os.urandom(3 * LIMIT)
    body = body_of(part("data", "huge.bin", data))
    pieces = [body[i:i + 32768] for i in range(0, len(body), 32768)]
    assert page.upload(pieces if chunked else body, chunked=chunked) in (413, None)
    assert page.event() == 200
    too_large = [e for e in log if e[0] == "too large"]
    assert len(too_large) == 1 and type(too_large[0][1]) is int
    # Declared: the size the request declared; chunked: the bytes received when refused, as
    # soon as the limit was passed.
    if chunked:
        assert LIMIT < too_large[0][1] < len(body)
    else:
        assert too_large[0][1] == len(body)
    assert log[-1] == ("uploaded", True, [])
    assert spooled(spool) == []
    # The session goes on: the next upload works.
    assert page.upload(body_of(part("data", "small.txt", b"ok"))) == 200
    assert files_of(log)[-1][0][:3] == ("small.txt", "application/octet-stream", b"ok")


@pytest.mark.parametrize("declared", [3 * LIMIT, PAST_FORMDATA],
                         ids=["past the limit", "past max-formdata-size"])
def test_a_length_declared_past_the_limit_fires_too_large_before_the_body_is_read(server,
                                                                                 declared):
    # A head declaring more than max-formdata-size was refused 413 by the parser before the
    # upload was admitted, and the widget never learned why. Now an admitted upload that
    # declares more than max-request-size is refused from its head: the widget is told the
    # declared size, and the server answers without waiting for a byte of the body.
    srv, spool, log, _ = server
    page = Page(srv.port)
    assert page.choose() == 200
    assert page.post_upload_head(f"/?request=upload&el={page.upload_id}", declared) == 413
    assert page.event() == 200
    assert log == [("too large", declared), ("uploaded", True, [])]
    assert spooled(spool) == []
    assert page.upload(body_of(part("data", "small.txt", b"ok"))) == 200
    assert files_of(log)[-1][0][:3] == ("small.txt", "application/octet-stream", b"ok")


@pytest.mark.parametrize("declared", [None, PAST_FORMDATA], ids=["sent", "declared huge"])
@pytest.mark.parametrize("override, status", [
    ({"X-Wt-Token": "0" * 32}, 403),
    ({"X-Wt-Token": None}, 400),
    ({"X-Wt-Session": None}, 400),
    ({"X-Wt-Session": "f" * 32}, 404),
    ({"Cookie": None}, 403),
    ({"Content-Type": "multipart/form-data"}, 400),
    ({"Content-Type": "application/x-www-form-urlencoded"}, 400),
], ids=["wrong token", "no token", "no session", "unknown session", "no cookie",
        "no boundary", "not multipart"])
def test_an_upload_without_its_session_uploads_nothing(server, override, status, declared):
    # Declared huge: only the head is sent. Its size is no reason to tell the session of a
    # request that has not shown it comes from the session's page.
    srv, spool, log, _ = server
    page = Page(srv.port)
    if declared:
        assert page.choose() == 200
        assert page.post_upload_head(f"/?request=upload&el={page.upload_id}", declared,
                                     **override) == status
    else:
        assert page.upload(body_of(part("data", "a.txt", b"x")), **override) == status
    assert page.event() == 200
    assert log == [] and spooled(spool) == []


@pytest.mark.parametrize("target", [
    "/?request=upload", "/?request=upload&el=nosuchwidget", "/?request=upload&el=../x",
], ids=["no widget", "unknown widget", "bad id"])
def test_an_upload_for_no_upload_control_keeps_nothing(server, target):
    srv, spool, log, _ = server
    page = Page(srv.port)
    assert page.upload(body_of(part("data", "a.txt", b"x")), target=target) in (200, 400)
    assert page.event() == 200
    assert log == [] and spooled(spool) == []


def test_a_cut_or_malformed_body_keeps_nothing(server):
    srv, spool, log, _ = server
    page = Page(srv.port)
    assert page.upload(body_of(part("data", "a.txt", b"x"), close=False)) == 400
    # A body cut off by the client half-way: the connection closes, nothing is kept.
    assert page.choose() == 200
    with socket.create_connection(("127.0.0.1", srv.port), timeout=10) as s:
        head = "".join(f"{k}: {v}\r\n" for k, v in page.headers().items())
        s.sendall((f"POST /?request=upload&el={page.upload_id} HTTP/1.1\r\nHost: x\r\n"
                   f"Content-Length: 100000\r\n{head}\r\n").encode()
                  + part("data", "cut.bin", b"y" * 5000))
    # The server sees the cut when it reads the closed connection, on a thread of its own:
    # events until the upload has ended (each answer means the tasks before it ran).
    deadline = time.monotonic() + 10
    while page.event() == 200 and len(files_of(log)) < 2 and time.monotonic() < deadline:
        time.sleep(0.01)
    # Each ended the upload, with nothing uploaded: the control can upload again.
    assert files_of(log) == [[], []] and spooled(spool) == []
    assert page.upload(body_of(part("data", "after.txt", b"a"))) == 200
    assert files_of(log)[-1][0][:3] == ("after.txt", "application/octet-stream", b"a")


@pytest.mark.parametrize("coding", ["gzip, chunked", "foo, chunked", "identity, chunked"])
def test_an_upload_in_a_coding_the_server_does_not_know_is_refused(server, coding):
    # The codings before chunked were left on: the body reached the spool still coded.
    srv, spool, log, _ = server
    page = Page(srv.port)
    body = body_of(part("data", "coded.txt", b"x"))
    assert page.upload([body], chunked=True, **{"Transfer-Encoding": coding}) == 501
    assert page.event() == 200
    assert files_of(log) == [] and spooled(spool) == []
    assert page.upload(body_of(part("data", "plain.txt", b"y"))) == 200
    assert files_of(log)[-1][0][:3] == ("plain.txt", "application/octet-stream", b"y")


def test_spool_files_go_when_replaced_and_when_the_session_ends(server):
    srv, spool, log, _ = server
    page = Page(srv.port)
    assert page.upload(body_of(part("data", "one.txt", b"1"))) == 200
    first = files_of(log)[-1][0][3]
    assert os.path.exists(first)
    assert page.upload(body_of(part("data", "two.txt", b"2"))) == 200
    second = files_of(log)[-1][0][3]
    assert not os.path.exists(first) and os.path.exists(second)
    other = Page(srv.port)
    assert other.upload(body_of(part("data", "three.txt", b"3"))) == 200
    assert len(spooled(spool)) == 2
    srv.server.stop()  # ends every session
    assert spooled(spool) == []


def test_uploads_keep_the_connection_and_wait_for_100_continue(server):
    # curl asks for "100 Continue" before a large body; the next request on the same
    # connection is read as usual after an upload's answer.
    srv, _, log, _ = server
    page = Page(srv.port)
    assert page.choose() == 200
    body = body_of(part("data", "c.txt", b"continued"))
    head = "".join(f"{k}: {v}\r\n" for k, v in page.headers().items())
    request = (f"POST /?request=upload&el={page.upload_id} HTTP/1.1\r\nHost: x\r\n"
               f"Content-Length: {len(body)}\r\n{head}").encode()
    with socket.create_connection(("127.0.0.1", srv.port), timeout=10) as s:
        s.sendall(request + b"Expect: 100-continue\r\n\r\n")
        assert s.recv(100).startswith(b"HTTP/1.1 100 Continue\r\n\r\n")
        s.sendall(body)
        answers = s.recv(65536)
        assert page.choose() == 200  # the next upload() for the next request
        s.sendall(request + b"\r\n" + body)
        while answers.count(b"HTTP/1.1 200") < 2:
            chunk = s.recv(65536)
            assert chunk, answers
            answers += chunk
    assert [f[0][:3] for f in files_of(log)] == [("c.txt", "application/octet-stream",
                                                   b"continued")] * 2


def test_an_upload_that_stalls_half_way_is_dropped_at_the_body_deadline(server):
    # Regression: the body deadline now moves on only when it falls due (not with every
    # piece); a body that made progress and then stalled must still be dropped, its spool
    # file with it, one deadline after its last piece.
    srv, spool, log, _ = server
    page = Page(srv.port)
    assert page.choose() == 200
    head = "".join(f"{k}: {v}\r\n" for k, v in page.headers().items())
    with socket.create_connection(("127.0.0.1", srv.port), timeout=10) as s:
        # From before the last piece is sent: the spool's thread makes the file later, by
        # as much as a loaded machine delays it.
        started = time.monotonic()
        s.sendall((f"POST /?request=upload&el={page.upload_id} HTTP/1.1\r\nHost: x\r\n"
                   f"Content-Length: 100000\r\n{head}\r\n").encode()
                  + part("data", "stalled.bin", b"z" * 1000))
        deadline = time.monotonic() + 10
        while not spooled(spool) and time.monotonic() < deadline:
            time.sleep(0.01)
        assert spooled(spool), "the first piece was spooled"
        assert s.recv(1) == b""  # closed by the server, with no answer
        waited = time.monotonic() - started
    assert BODY_DEADLINE_MS / 1000 - 0.1 < waited < BODY_DEADLINE_MS / 1000 + 5
    # The outcome is queued once the spool's thread has removed the file, which may be
    # after the socket closed.
    wait_until(lambda: files_of(log) == [[]], "the dropped upload's outcome")
    assert page.event() == 200 and spooled(spool) == []


def test_an_upload_the_program_did_not_start_is_not_taken(server):
    # With the right session and token but no upload() (a request the page was never asked
    # for), and a second request for one upload(): neither changes the widget.
    srv, spool, log, _ = server
    page = Page(srv.port)
    assert page.upload(body_of(part("data", "forged.txt", b"f")), choose=False) == 200
    assert page.event() == 200
    assert log == [] and spooled(spool) == []
    assert page.upload(body_of(part("data", "asked.txt", b"a"))) == 200
    assert page.upload(body_of(part("data", "again.txt", b"b")), choose=False) == 200
    assert [f[0][0] for f in files_of(log)] == ["asked.txt"]
    assert len(spooled(spool)) == 1


def test_a_large_file_arrives_whole_and_one_cut_off_leaves_nothing(large_server):
    # A spooled file is written by the spool's threads, the body read as they make room:
    # what the slot reads is every byte in order, and a body cut off while they write leaves
    # no file behind.
    srv, spool, log, _ = large_server
    page = Page(srv.port)
    data = os.urandom(6 * 1024 * 1024 + 12345)
    assert page.upload(body_of(part("data", "large.bin", data))) == 200
    [[(_, _, received, path)]] = files_of(log)
    assert received == data and spooled(spool) == [os.path.basename(path)]

    assert page.choose() == 200
    with socket.create_connection(("127.0.0.1", srv.port), timeout=10) as s:
        head = "".join(f"{k}: {v}\r\n" for k, v in page.headers().items())
        s.sendall((f"POST /?request=upload&el={page.upload_id} HTTP/1.1\r\nHost: x\r\n"
                   f"Content-Length: {12 * 1024 * 1024}\r\n{head}\r\n").encode()
                  + part("data", "cut.bin", data))
    deadline = time.monotonic() + 10
    while (len(files_of(log)) < 2 or spooled(spool)) and time.monotonic() < deadline:
        assert page.event() == 200
        time.sleep(0.01)
    # The first file went when the next upload began; the cut one with its sink.
    assert files_of(log)[1] == [] and spooled(spool) == []


@pytest.mark.parametrize("uploads", [1, 6], ids=["one upload", "six uploads"])
def test_other_users_are_answered_while_uploads_wait_on_a_stalled_disk(one_worker_server,
                                                                      stalled_disk, uploads):
    # Spool writes ran on the connection's thread for a file's first MiB, past the writer
    # threads and while waiting for a buffer: on a stalled disk that thread, here the only
    # one, stopped answering everybody. Now the spool's threads wait on the disk, and a
    # connection that finds no room stops reading its body until there is some.
    srv, _, log, _ = one_worker_server
    pages = [Page(srv.port) for _ in range(uploads)]
    other = Page(srv.port)
    data = [os.urandom(6 * 1024 * 1024 + i) for i in range(uploads)]
    statuses = [None] * uploads

    def send(i):
        statuses[i] = pages[i].upload(body_of(part("data", f"{i}.bin", data[i])))

    senders = [threading.Thread(target=send, args=(i,)) for i in range(uploads)]
    for sender in senders:
        sender.start()
    try:
        # Each of the spool's threads (at most four) holds a write of one of the uploads.
        wait_until(lambda: _korvel._spool_writes_held() == min(uploads, 4),
                   "every spool thread waiting on the disk")
        # A page loads for a new user and the other user's event is answered, while the
        # disk holds every write: no upload can have been answered.
        newcomer = Page(srv.port)
        assert newcomer.event() == 200 and other.event() == 200
        assert all(sender.is_alive() for sender in senders)
        # What the uploads' bodies brought so far is bounded: none was read whole.
        received = [e[1] for e in log if e[0] == "progress"]
        assert max(received, default=0) < min(len(d) for d in data)
    finally:
        _korvel._set_spool_write_hook()
        for sender in senders:
            sender.join(timeout=60)
    assert statuses == [200] * uploads
    assert sorted(f[0][2] for f in files_of(log)) == sorted(data)


@pytest.fixture
def file_size_limit():
    """Sets the process's file size limit (RLIMIT_FSIZE) for the test, as a full disk
    would stop a spool file: a write past it fails (EFBIG) while SIGXFSZ is ignored."""
    saved_limit = resource.getrlimit(resource.RLIMIT_FSIZE)
    saved_handler = signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
    yield lambda size: resource.setrlimit(resource.RLIMIT_FSIZE, (size, saved_limit[1]))
    resource.setrlimit(resource.RLIMIT_FSIZE, saved_limit)
    signal.signal(signal.SIGXFSZ, saved_handler)


@pytest.mark.parametrize("room", [
    256 * 1024,       # the first block's write fails
    1536 * 1024,      # a later block's
], ids=["at the first write", "at a later write"])
def test_a_failed_spool_write_logs_its_reason_and_the_file(large_server, file_size_limit,
                                                           capfd, room):
    """A full disk failed an upload with "the write failed" and nothing else: the log says
    why (the errno's text) and which spool file it was."""
    srv, spool, log, _ = large_server
    page = Page(srv.port)
    assert page.choose() == 200
    file_size_limit(room)
    try:
        status = page.upload(body_of(part("data", "big.bin", b"x" * (2 * 1024 * 1024))),
                             choose=False)
    finally:
        file_size_limit(resource.RLIM_INFINITY)
    assert status == 500
    assert page.event() == 200
    assert files_of(log) == [[]] and spooled(spool) == []
    err = capfd.readouterr().err
    assert re.search(rf"cannot spool an upload: cannot write the spool file "
                     rf"{re.escape(str(spool))}/korvel-upload-[0-9a-f]{{32}}: "
                     rf"{os.strerror(errno.EFBIG)}\n", err), err
