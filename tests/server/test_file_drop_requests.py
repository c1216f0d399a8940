"""A file drop area's requests against a live server, spoken as the runtime speaks: the drop
described by the page's signal, then each file POSTed on its own to ?request=upload with the
serial the server asked for. Which requests are taken, which are refused, the size limit
counted on the bytes received, and what hostile names and descriptions do."""

import contextlib
import json
import os
import threading
import urllib.parse
import warnings

import pytest

import _korvel
import korvel
from runtime_client import RuntimeClient
from serving import serving_page, spool_and_config

LIMIT_KB = 64
LIMIT = LIMIT_KB * 1024
BOUNDARY = "korvelDropBoundary"


def body_of(filename, data, content_type="text/plain"):
    """One file's upload body; the name and type are text, or bytes sent as they are."""
    as_bytes = (lambda t: t if isinstance(t, bytes) else t.encode())
    return (f"--{BOUNDARY}\r\nContent-Disposition: form-data; name=\"data\"; "
            "filename=\"").encode() + as_bytes(filename) + b"\"\r\nContent-Type: " + \
        as_bytes(content_type) + b"\r\n\r\n" + data + f"\r\n--{BOUNDARY}--\r\n".encode()


def entry(key, name, size, path="", mime="text/plain"):
    return {"k": key, "n": name, "p": path, "t": mime, "s": size}


class Page(RuntimeClient):
    """A page with a file drop area, and the requests its runtime makes."""

    def __init__(self, port):
        super().__init__(port, BOUNDARY)
        _, self.area = self.element(r'<div[^>]*data-wt-kind="filedrop"[^>]*>')

    def event(self, details=""):
        """An event; returns its status and the upload the answer asks for ((key, serial),
        or None)."""
        status, answer = self.post_event(details)
        asked = None
        if status == 200:
            for op in json.loads(answer).get("ops", []):
                if op[0] == "prop" and op[1] == self.area and op[2] == "upload" and op[3]:
                    key, serial = op[3].split(" ")
                    asked = (key, serial)
        return status, asked

    def drop(self, description):
        """A drop the page describes (JSON, or its text as str or raw bytes)."""
        text = description if isinstance(description, (str, bytes)) else \
            json.dumps(description, separators=(",", ":"))
        return self.event(f"&js=filesdropped&el={self.area}&a0={urllib.parse.quote(text)}")

    def upload(self, serial, body, query=None, **override):
        """POSTs one file; returns the status, or None when the server closed the connection
        before its answer could be read."""
        path = f"/?request=upload&el={self.area}&" + (query or f"f={serial}")
        return self.post_upload(path, body, **override)


class Served:
    """A server of drop areas: its pages' areas by session, and what their slots saw."""

    def __init__(self, srv, spool):
        self.srv, self.spool = srv, spool
        self.log, self.per_file, self.areas = [], [], {}

    def in_session(self, page, function):
        """Runs function(area) inside the page's session; returns what it returned."""
        done, result = threading.Event(), []
        area = self.areas[page.boot["sid"]]
        self.srv.server.post(page.boot["sid"], lambda: (result.append(function(area)), done.set()))
        assert done.wait(30)
        return result[0]


@contextlib.contextmanager
def drop_server(tmp_path, monkeypatch, configure=None):
    """A server with a file drop area per page, max-request-size LIMIT, spooling into its own
    directory (configure, if given, is called with the server before it starts)."""
    spool, config = spool_and_config(tmp_path, monkeypatch, LIMIT_KB)
    served = Served(None, spool)
    log, per_file = served.log, served.per_file

    def fill(app):
        area = app.root.add_widget(korvel.WFileDropWidget())
        area.set_accept_directories(True)
        served.areas[app.session_id] = area

        def follow(files):
            for f in files:
                name = f.client_file_name
                f.data_received.connect(
                    lambda got, total, name=name: per_file.append((name, got, total)))
                f.uploaded.connect(lambda name=name: per_file.append((name, "done")))

        area.drop.connect(follow)
        area.drop.connect(lambda files: log.append(
            ("drop", [(f.client_file_name, f.path, f.directory) for f in files])))
        area.drop.connect(lambda files: log.extend(
            ("contents", [(c.client_file_name, c.path, c.directory) for c in f.contents])
            for f in files if f.directory))

        def uploaded(f):
            with open(f.uploaded_file.spool_file_name, "rb") as data:
                log.append(("uploaded", f.client_file_name, data.read(),
                            os.path.basename(f.uploaded_file.spool_file_name)[:14]))

        area.uploaded.connect(uploaded)
        area.too_large.connect(lambda f, size: log.append(("too large", f.client_file_name,
                                                           size > LIMIT)))
        area.upload_failed.connect(lambda f: log.append(("failed", f.client_file_name)))

    with serving_page(fill, extra_args=["--config", str(config)],
                      configure=configure) as srv:
        served.srv = srv
        yield served


@pytest.fixture
def server(tmp_path, monkeypatch):
    """A drop_server; yields (page, spool directory, what the slots saw, what each record's
    own signals carried)."""
    with drop_server(tmp_path, monkeypatch) as served:
        yield Page(served.srv.port), served.spool, served.log, served.per_file


def test_the_files_of_a_drop_upload_one_after_the_other(server):
    page, spool, log, per_file = server
    status, asked = page.drop([entry("a", "one.txt", 3), entry("b", "two.txt", 3)])
    assert status == 200 and asked == ("a", "1")
    assert page.upload("1", body_of("one.txt", b"111")) == 200
    status, asked = page.event()
    assert asked == ("b", "2")
    assert page.upload("2", body_of("two.txt", b"222")) == 200
    page.event()
    assert log == [("drop", [("one.txt", "", False), ("two.txt", "", False)]),
                   ("uploaded", "one.txt", b"111", "korvel-upload-"),
                   ("uploaded", "two.txt", b"222", "korvel-upload-")]
    # Each record's own signals: its progress bounded by its size, then its end.
    assert per_file == [("one.txt", 3, 3), ("one.txt", "done"),
                        ("two.txt", 3, 3), ("two.txt", "done")]


# (the upload request's query and headers, its status, what Python saw after it)
REQUESTS = [
    pytest.param({}, 200, [("uploaded", "one.txt", b"111", "korvel-upload-")], id="taken"),
    pytest.param({"query": "f=2"}, 200, [], id="another-serial-changes-nothing"),
    pytest.param({"query": "f=0"}, 400, [], id="serial-zero"),
    pytest.param({"query": "f=abc"}, 400, [], id="serial-not-a-number"),
    pytest.param({"query": "f=1&f=1"}, 400, [], id="serial-repeated"),
    pytest.param({"query": "f=99999999999999999999999"}, 400, [], id="serial-overflows"),
    pytest.param({"X-Wt-Token": "0" * 32}, 403, [], id="wrong-token"),
    pytest.param({"X-Wt-Token": None}, 400, [], id="no-token"),
    pytest.param({"X-Wt-Session": "0" * 32}, 404, [], id="unknown-session"),
    pytest.param({"Cookie": None}, 403, [], id="no-browser-cookie"),
]


@pytest.mark.parametrize("request_args, status, seen", REQUESTS)
def test_only_the_asked_for_upload_of_the_session_is_taken(server, request_args, status, seen):
    page, spool, log, _ = server
    assert page.drop([entry("a", "one.txt", 3)])[1] == ("a", "1")
    assert page.upload("1", body_of("one.txt", b"111"), **request_args) == status
    page.event()
    assert log[1:] == seen
    if not seen:
        # Nothing was taken: the asked-for upload still works, and nothing is left spooled.
        assert os.listdir(spool) == []
        assert page.upload("1", body_of("one.txt", b"111")) == 200
        page.event()
        assert log[1:] == [("uploaded", "one.txt", b"111", "korvel-upload-")]


@pytest.mark.parametrize("declared", [None, 20 * 1024 * 1024],
                         ids=["sent", "declared-past-max-formdata-size"])
def test_a_file_past_the_limit_fires_too_large_and_the_queue_goes_on(server, declared):
    page, spool, log, _ = server
    # The page says the file is small: the request's size counts, not what the page says.
    # Declared: only the head is sent, and answered without waiting for the body.
    assert page.drop([entry("a", "big.bin", 10), entry("b", "small.txt", 2)])[1] == ("a", "1")
    if declared:
        assert page.post_upload_head(f"/?request=upload&el={page.area}&f=1", declared) == 413
    else:
        assert page.upload("1", body_of("big.bin", b"x" * (2 * LIMIT))) in (413, None)
    _, asked = page.event()
    assert asked == ("b", "2")
    assert os.listdir(spool) == []
    assert page.upload("2", body_of("small.txt", b"ok")) == 200
    page.event()
    assert log[1:] == [("too large", "big.bin", True),
                       ("uploaded", "small.txt", b"ok", "korvel-upload-")]


def test_an_empty_upload_fails_and_the_queue_goes_on(server):
    page, _, log, _ = server
    page.drop([entry("a", "gone.txt", 1), entry("b", "next.txt", 1)])
    assert page.upload("1", f"--{BOUNDARY}--\r\n".encode()) == 200
    _, asked = page.event()
    assert asked == ("b", "2")
    assert log[1:] == [("failed", "gone.txt")]


# (the drop's description as the page sends it, what drop() gave Python)
DESCRIPTIONS = [
    pytest.param("not json", None, id="not-json"),
    pytest.param({"k": "a"}, None, id="not-a-list"),
    pytest.param([entry("../x", "bad-key.txt", 1)], None, id="key-not-the-page's"),
    pytest.param([entry("a", "../../etc/passwd", 1, path="/abs/../x")],
                 [("../../etc/passwd", "/abs/../x", False)], id="hostile-names-are-data"),
    pytest.param([{"k": "a", "n": 5, "s": "big"}], [("", "", False)], id="wrong-types"),
    pytest.param(b'[{"k":"a","n":"\xff\xfe.txt","p":"d\xc0/x","t":"text/\xff","s":1}]',
                 [("\ufffd\ufffd.txt", "d\ufffd/x", False)], id="not-utf8-is-repaired"),
    pytest.param([{"n": "pics", "p": "pics", "d": [entry("a", "x.png", 1, path="pics/x.png"),
                                                   {"n": "sub", "p": "pics/sub", "d": []}]}],
                 [("pics", "pics", True)], id="folder"),
    pytest.param([{"n": "a", "p": "a", "d": [{"n": "b", "p": "a/b", "d": []}]}],
                 [("a", "a", True)], id="nested-folder-without-recursive"),
]


@pytest.mark.parametrize("description, dropped", DESCRIPTIONS)
def test_a_drop_description_is_data(server, description, dropped):
    page, _, log, _ = server
    assert page.drop(description)[0] == 200
    if dropped is None:
        assert log == []
        return
    assert log[0] == ("drop", dropped)
    if dropped[0][2]:
        folder = description[0]
        assert log[1] == ("contents", [(c["n"], c["p"], "d" in c) for c in folder["d"]
                                       if "d" not in c])


def test_a_drop_of_many_entries_is_bounded(server):
    page, _, log, _ = server
    # Within the 64 KiB a signal argument and this request may have.
    status, _ = page.drop([{"k": f"{i:x}"} for i in range(1500)])
    assert status == 200
    assert len(log[0][1]) == 1000


def test_records_removed_or_of_an_ended_session_raise_instead_of_reading_freed_memory(
        tmp_path, monkeypatch):
    """A record's Python object outlives the record: after remove() and once its widget is
    gone, using it raises TypeError, and the removed file's spool file is gone. A record
    belongs to its widget's session: refused to other threads while the widget is in the
    session's tree, free once it leaves."""
    monkeypatch.setenv("TMPDIR", str(tmp_path))
    seen, kept, sessions, taken = [], [], [], []

    def fill(app):
        area = app.root.add_widget(korvel.WFileDropWidget())

        def new_upload(f):
            try:
                f.uploaded_file
            except RuntimeError as e:
                seen.append(("not finished", f.upload_finished, "not finished" in str(e)))

        area.new_upload.connect(new_upload)

        sessions.append((app.session_id, lambda: taken.append(app.root.remove_widget(area)),
                         lambda: app.root.add_widget(taken.pop())))

        def uploaded(f):
            spool = f.uploaded_file
            kept.append(f)
            seen.append(("same object", area.uploads[0] is f))
            seen.append(("removed", area.remove(f), area.current_index, area.uploads == []))
            try:
                f.client_file_name
            except TypeError:
                seen.append(("stale handle raises",))
            seen.append(("spool removed", not os.path.exists(spool.spool_file_name)))

        area.uploaded.connect(uploaded)
        # The second file is dropped while the first uploads; it stays queued.
        area.drop.connect(lambda files: kept.extend(files))

    with serving_page(fill) as srv:
        page = Page(srv.port)
        page.drop([entry("a", "one.txt", 3), entry("b", "two.txt", 3)])
        assert page.upload("1", body_of("one.txt", b"111")) == 200
        page.event()
        assert seen == [("not finished", False, True), ("same object", True),
                        ("removed", True, 0, False),
                        ("stale handle raises",), ("spool removed", True),
                        ("not finished", False, True)]  # the second file's turn
        # Another thread than the session's is refused a live record of it.
        with pytest.raises(RuntimeError, match="UpdateLock"):
            kept[1].client_file_name
        # Taken out of the session's tree, the area and its records belong to no session.
        session_id, take_out, put_back = sessions[0]
        for step in (take_out, lambda: None, put_back):
            done = threading.Event()
            srv.server.post(session_id, lambda step=step: (step(), done.set()))
            assert done.wait(10)
            if step is take_out:
                assert kept[1].client_file_name == "two.txt"
        srv.server.stop()
    # Back in the tree, the area went with the session, and its records with it: the guard
    # of every toolkit object's handles says so, with no warning of nanobind's.
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        with pytest.raises(TypeError, match=r"^this WFileDropWidgetFile was deleted by the"):
            kept[1].client_file_name
    # kept: the first file twice (from drop and from uploaded), then the second.
    assert kept[0] is kept[2]


def test_an_uploaded_name_and_type_that_are_not_utf8_are_repaired(tmp_path, monkeypatch):
    """A file name of bytes that are not UTF-8 in the upload's head made the uploaded file's
    client_file_name raise UnicodeDecodeError: its name and type are repaired like any request
    text."""
    with drop_server(tmp_path, monkeypatch) as served:
        page = Page(served.srv.port)
        assert page.drop([entry("a", "one.txt", 1)])[1] == ("a", "1")
        assert page.upload("1", body_of(b"\xff\xfe.txt", b"x", b"text/\xc0")) == 200
        page.event()
        assert served.in_session(page, lambda area: [
            (f.uploaded_file.client_file_name, f.uploaded_file.content_type)
            for f in area.uploads]) == [("\ufffd\ufffd.txt", "text/\ufffd")]


def cancel_and_remove_all(area):
    for f in area.uploads:
        area.cancel_upload(f)
    return [area.remove(f) for f in area.uploads].count(False)


def test_drops_past_the_widget_bound_are_skipped_and_the_session_goes_on(
        tmp_path, monkeypatch, capfd):
    """The records a drop area kept across drops had no total bound (about 0.7 MB a drop,
    held until the session ended): past 10,000 a drop's entries are skipped, with one warning
    for the whole run of them, the page still answers, and once the application removed its
    files a drop works again."""
    with drop_server(tmp_path, monkeypatch) as served:
        page = Page(served.srv.port)
        for i in range(12):
            status, _ = page.drop([{"k": f"{i:x}x{j:x}"} for j in range(1000)])
            assert status == 200
        assert served.in_session(page, lambda area: len(area.uploads)) == 10_000
        warnings = capfd.readouterr().err.count("WFileDropWidget: the widget keeps 10000")
        assert warnings == 1
        assert page.event()[0] == 200

        assert served.in_session(page, cancel_and_remove_all) == 0
        assert served.in_session(page, lambda area: len(area.uploads)) == 0
        status, (key, serial) = page.drop([entry("a", "one.txt", 3)])
        assert (status, key) == (200, "a")
        assert page.upload(serial, body_of("one.txt", b"111")) == 200
        page.event()
        assert served.log[-1][:3] == ("uploaded", "one.txt", b"111")


def test_what_a_session_keeps_spooled_is_bounded(tmp_path, monkeypatch, capfd):
    """Uploads kept across drops had no total bound on the disk: past the session's spool
    bound (here 3 files of 100 KiB at most) an upload fails with a warning, what was kept
    stays, and once the application removed its files uploads work again."""
    def bounds(server):
        _korvel._set_spool_bounds(server, 3, 100 * 1024)

    with drop_server(tmp_path, monkeypatch, configure=bounds) as served:
        page = Page(served.srv.port)
        sizes = {"a": 40, "b": 40, "c": 40, "d": 10, "e": 1}  # KiB
        _, asked = page.drop([entry(k, f"{k}.bin", kib * 1024) for k, kib in sizes.items()])
        statuses = []
        while asked:
            key, serial = asked
            statuses.append(page.upload(serial, body_of(f"{key}.bin", b"x" * sizes[key] * 1024)))
            _, asked = page.event()
        # c would pass the bytes' bound, e the files'.
        assert [entry[:2] for entry in served.log[1:]] == [
            ("uploaded", "a.bin"), ("uploaded", "b.bin"), ("failed", "c.bin"),
            ("uploaded", "d.bin"), ("failed", "e.bin")]
        assert statuses[0] == statuses[1] == statuses[3] == 200
        assert statuses[2] in (413, None) and statuses[4] in (413, None)
        kept = os.listdir(served.spool)
        assert len(kept) == 3
        assert sum(os.path.getsize(served.spool / name) for name in kept) == 90 * 1024
        assert capfd.readouterr().err.count("an upload was refused: its session keeps") == 2

        assert served.in_session(page, cancel_and_remove_all) == 0
        assert os.listdir(served.spool) == []
        _, (_, serial) = page.drop([entry("f", "f.bin", 1)])
        assert page.upload(serial, body_of("f.bin", b"x" * 60 * 1024)) == 200
        page.event()
        assert served.log[-1][:2] == ("uploaded", "f.bin")
