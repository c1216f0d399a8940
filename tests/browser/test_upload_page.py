"""WFileUpload in a real browser: the user chooses files, the changed slot calls upload(),
and what the upload brought reaches Python (names, types, bytes read from the spool files)
and the page; a file past max-request-size fires file_too_large, leaves no spool file and
the session goes on."""

import os

import pytest
from korvel import WFileUpload, WPushButton, WText
from playwright.sync_api import expect
from serving import serving_page, spool_and_config

LIMIT_KB = 64

SMALL = {"name": "notes.txt", "mimeType": "text/plain", "buffer": b"hello upload"}
OTHER = {"name": "data.csv", "mimeType": "text/csv", "buffer": b"a,b\n1,2\n"}
HUGE = {"name": "huge.bin", "mimeType": "application/octet-stream",
        "buffer": os.urandom(3 * LIMIT_KB * 1024)}
# A file past max-formdata-size (5 MiB) too, made in the test's folder: its request is
# refused from its head, the body never read.
PAST_FORMDATA = 20 * 1024 * 1024

# (multiple?, the files the user chooses, what the page then shows, what Python saw)
UPLOADS = [
    pytest.param(False, [SMALL], "uploaded notes.txt",
                 [("uploaded", [("notes.txt", "text/plain", b"hello upload")])], id="one-file"),
    pytest.param(True, [SMALL, OTHER], "uploaded notes.txt, data.csv",
                 [("uploaded", [("notes.txt", "text/plain", b"hello upload"),
                                ("data.csv", "text/csv", b"a,b\n1,2\n")])], id="two-files"),
    pytest.param(False, [HUGE], "too large",
                 [("too large",), ("uploaded", [])], id="too-large"),
    pytest.param(False, [PAST_FORMDATA], "too large",
                 [("too large",), ("uploaded", [])], id="past-max-formdata-size"),
]


def chosen(tmp_path, files):
    """The files as set_input_files takes them: a size stands for a file of that many bytes
    made in tmp_path, given by its path."""
    paths = []
    for f in files:
        if isinstance(f, int):
            path = tmp_path / f"big-{f}.bin"
            with open(path, "wb") as out:
                out.truncate(f)
            f = str(path)
        paths.append(f)
    return paths


@pytest.mark.parametrize("web_sockets", [True, False], ids=["websocket", "http"])
@pytest.mark.parametrize("multiple, files, shown, seen", UPLOADS)
def test_a_chosen_file_is_uploaded(page, tmp_path, monkeypatch, multiple, files, shown, seen,
                                   web_sockets):
    spool, config = spool_and_config(
        tmp_path, monkeypatch, LIMIT_KB,
        f"<web-sockets>{'true' if web_sockets else 'false'}</web-sockets>")
    log, sizes = [], []

    def fill(app):
        upload = app.root.add_widget(WFileUpload())
        upload.multiple = multiple
        upload.set_filters(".txt,.csv,.bin")
        status = app.root.add_widget(WText("ready"))
        clicks = app.root.add_widget(WText("clicks 0"))
        button = app.root.add_widget(WPushButton("Click"))
        button.clicked.connect(lambda: setattr(clicks, "text", "clicks 1"))
        upload.changed.connect(upload.upload)

        def uploaded():
            files_seen = []
            for f in upload.uploaded_files:
                with open(f.spool_file_name, "rb") as data:
                    files_seen.append((f.client_file_name, f.content_type, data.read()))
            log.append(("uploaded", files_seen))
            if files_seen:
                status.text = "uploaded " + ", ".join(name for name, _, _ in files_seen)

        def too_large(size):
            sizes.append(size)
            log.append(("too large",))
            status.text = "too large"

        upload.uploaded.connect(uploaded)
        upload.file_too_large.connect(too_large)

    with serving_page(fill, extra_args=["--config", str(config)]) as srv:
        page.goto(srv.url)
        page.get_by_text("ready").wait_for()
        chooser = page.locator("input[type=file]")
        expect(chooser).to_have_attribute("accept", ".txt,.csv,.bin")
        with page.expect_request(lambda r: "request=upload" in r.url) as sent:
            chooser.set_input_files(files=chosen(tmp_path, files))
        expect(page.get_by_text(shown)).to_be_visible()
        assert log == seen
        if sizes:
            # The size the request announced, which holds the file and its multipart framing.
            assert sizes == [int(sent.value.header_value("content-length"))]
            assert sizes[0] > LIMIT_KB * 1024
            assert os.listdir(spool) == []
        # The session goes on.
        page.get_by_role("button", name="Click").click()
        expect(page.get_by_text("clicks 1")).to_be_visible()


def test_the_demo_shows_the_name_and_size_of_an_uploaded_file(page, demo):
    page.goto(demo)
    page.get_by_role("heading", name="Uploads").wait_for()
    page.locator("input[type=file]").set_input_files(files=[
        {"name": "<b>x</b>.txt", "mimeType": "text/plain", "buffer": b"12345"}])
    expect(page.get_by_text("<b>x</b>.txt: 5 bytes")).to_be_visible()
