"""WFileDropWidget in a real browser: files dropped on the area (a synthetic drop event
carrying a DataTransfer of File objects) reach Python with their names, types, sizes and
bytes, one upload after the other; a file past max-request-size fires too_large and the
queue carries on with the next; hostile names stay data."""

import os
import re

import pytest
from korvel import WApplication, WContainerWidget, WFileDropWidget, WPushButton, WText
from playwright.sync_api import expect
from serving import serving, spool_and_config

LIMIT_KB = 64

DROP = """([files]) => {
  const area = document.querySelector('.drop-area');
  const transfer = new DataTransfer();
  for (const f of files) {
    const bytes = f.fill ? new Uint8Array(f.fill).fill(120) : new TextEncoder().encode(f.text);
    transfer.items.add(new File([bytes], f.name, {type: f.type}));
  }
  for (const type of ['dragenter', 'dragover', 'drop'])
    area.dispatchEvent(new DragEvent(type, {bubbles: true, cancelable: true,
                                            dataTransfer: transfer}));
}"""

NOTES = {"name": "notes.txt", "type": "text/plain", "text": "hello drop"}
CSV = {"name": "data.csv", "type": "text/csv", "text": "a,b\n1,2\n"}
HOSTILE = {"name": "../../etc/<b>passwd</b>", "type": "text/html", "text": "<script>x</script>"}
HUGE = {"name": "huge.bin", "type": "application/octet-stream", "fill": 3 * LIMIT_KB * 1024}

# (the files dropped, what Python saw in order)
DROPS = [
    pytest.param([NOTES], [("drop", ["notes.txt"]),
                           ("uploaded", "notes.txt", "text/plain", 10, b"hello drop")],
                 id="one-file"),
    pytest.param([NOTES, CSV], [("drop", ["notes.txt", "data.csv"]),
                                ("uploaded", "notes.txt", "text/plain", 10, b"hello drop"),
                                ("uploaded", "data.csv", "text/csv", 8, b"a,b\n1,2\n")],
                 id="two-files-in-order"),
    pytest.param([HOSTILE], [("drop", ["../../etc/<b>passwd</b>"]),
                             ("uploaded", "../../etc/<b>passwd</b>", "text/html", 18,
                              b"<script>x</script>")],
                 id="hostile-name"),
    pytest.param([HUGE, NOTES], [("drop", ["huge.bin", "notes.txt"]),
                                 ("too large", "huge.bin"),
                                 ("uploaded", "notes.txt", "text/plain", 10, b"hello drop")],
                 id="too-large-then-next"),
]


@pytest.mark.parametrize("files, seen", DROPS)
def test_dropped_files_arrive_in_python(page, tmp_path, monkeypatch, files, seen):
    spool, config = spool_and_config(tmp_path, monkeypatch, LIMIT_KB)
    log, spooled, sizes = [], [], []

    def factory(env):
        app = WApplication(env)
        area = app.root.add_widget(WFileDropWidget())
        area.add_style_class("drop-area")
        area.add_widget(WText("drop here"))
        status = app.root.add_widget(WText("ready"))
        clicks = app.root.add_widget(WText("clicks 0"))
        button = app.root.add_widget(WPushButton("Click"))
        button.clicked.connect(lambda: setattr(clicks, "text", "clicks 1"))
        settled = []

        def settle():
            settled.append(1)
            status.text = f"settled {len(settled)}"

        def uploaded(f):
            path = f.uploaded_file.spool_file_name
            spooled.append(path)
            with open(path, "rb") as data:
                log.append(("uploaded", f.client_file_name, f.mime_type, f.size, data.read()))
            settle()

        def too_large(f, size):
            sizes.append(size)
            log.append(("too large", f.client_file_name))
            settle()

        area.drop.connect(lambda dropped: log.append(
            ("drop", [f.client_file_name for f in dropped])))
        area.uploaded.connect(uploaded)
        area.too_large.connect(too_large)
        return app

    with serving(entry_points=[("/", factory)], extra_args=["--config", str(config)]) as srv:
        page.goto(srv.url)
        page.get_by_text("ready").wait_for()
        page.evaluate(DROP, [files])
        expect(page.get_by_text(f"settled {len(files)}")).to_be_visible()
        assert log == seen
        # Spool files are the server's own names, never the client's.
        assert all(os.path.dirname(p) == str(spool) for p in spooled)
        assert all(os.path.basename(p).startswith("korvel-upload-") for p in spooled)
        if sizes:
            assert sizes[0] > LIMIT_KB * 1024
        area = page.locator(".drop-area")
        expect(area).to_have_class(re.compile(r"\bWt-filedropzone\b"))
        expect(area).not_to_have_class(re.compile(r"Wt-dropzone-hover"))
        # The session goes on.
        page.get_by_role("button", name="Click").click()
        expect(page.get_by_text("clicks 1")).to_be_visible()


def test_the_demo_lists_a_dropped_file_and_its_arrival(page, demo):
    page.goto(demo)
    page.get_by_role("heading", name="File drop").wait_for()
    page.evaluate(DROP.replace(".drop-area", ".drop-zone"),
                  [[{"name": "<i>a</i>.txt", "type": "text/plain", "text": "12345"}]])
    expect(page.get_by_text("<i>a</i>.txt: 5 bytes arrived")).to_be_visible()


@pytest.mark.parametrize("how", ["click", "server"])
def test_files_chosen_in_the_dialog_upload_as_a_drop_does(page, how):
    """A click on the area, or open_file_picker() from a slot, opens the browser's file
    dialog; the files chosen there go the same way as dropped ones."""
    log = []

    def factory(env):
        app = WApplication(env)
        area = app.root.add_widget(WFileDropWidget())
        area.add_style_class("drop-area")
        area.add_widget(WText("drop here"))
        area.set_filters(".txt")
        status = app.root.add_widget(WText("ready"))
        button = app.root.add_widget(WPushButton("Choose"))
        button.clicked.connect(area.open_file_picker)

        def uploaded(f):
            with open(f.uploaded_file.spool_file_name, "rb") as data:
                log.append((f.client_file_name, data.read()))
            status.text = "arrived"

        area.uploaded.connect(uploaded)
        return app

    with serving(entry_points=[("/", factory)]) as srv:
        page.goto(srv.url)
        page.get_by_text("ready").wait_for()
        with page.expect_file_chooser() as chooser:
            if how == "click":
                page.get_by_text("drop here").click()
            else:
                page.get_by_role("button", name="Choose").click()
        assert chooser.value.is_multiple()
        chooser.value.set_files(files=[{"name": "picked.txt", "mimeType": "text/plain",
                                        "buffer": b"chosen"}])
        expect(page.get_by_text("arrived")).to_be_visible()
    assert log == [("picked.txt", b"chosen")]


DRAG = """([selector, types]) => {
  const transfer = new DataTransfer();
  transfer.items.add(new File(['x'], 'x.txt', {type: 'text/plain'}));
  const target = document.querySelector(selector);
  for (const type of types)
    target.dispatchEvent(new DragEvent(type, {bubbles: true, cancelable: true,
                                              dataTransfer: transfer}));
}"""


def test_drag_feedback_and_a_global_drop(page):
    """Files dragged over the area mark it as hovered until they leave; with drop indication
    every drag of files on the page marks it; with global drop, files dropped elsewhere on
    the page come to it."""
    log = []

    def factory(env):
        app = WApplication(env)
        app.root.add_widget(WText("elsewhere")).add_style_class("elsewhere")
        area = app.root.add_widget(WFileDropWidget())
        area.add_style_class("drop-area")
        area.drop_indication_enabled = True
        area.global_drop_enabled = True
        status = app.root.add_widget(WText("ready"))

        def dropped(files):
            log.extend(f.client_file_name for f in files)
            status.text = "dropped"

        area.drop.connect(dropped)
        return app

    with serving(entry_points=[("/", factory)]) as srv:
        page.goto(srv.url)
        page.get_by_text("ready").wait_for()
        area = page.locator(".drop-area")
        page.evaluate(DRAG, [".drop-area", ["dragenter"]])
        expect(area).to_have_class(re.compile(r"\bWt-dropzone-hover\b"))
        page.evaluate(DRAG, [".drop-area", ["dragleave"]])
        expect(area).not_to_have_class(re.compile(r"Wt-dropzone-hover"))
        page.evaluate(DRAG, [".elsewhere", ["dragenter"]])
        expect(area).to_have_class(re.compile(r"\bWt-dropzone-indication\b"))
        page.evaluate(DRAG, [".elsewhere", ["dragover", "drop"]])
        expect(area).not_to_have_class(re.compile(r"Wt-dropzone-indication"))
        expect(page.get_by_text("dropped")).to_be_visible()
    assert log == ["x.txt"]


def test_a_drop_too_big_to_describe_in_one_event_sends_what_fits(page):
    """A drop of more files than one event can describe used to be refused whole (the event
    past its bounds); the page now sends the entries that fit, and the session goes on."""
    counts = []

    def factory(env):
        app = WApplication(env)
        area = app.root.add_widget(WFileDropWidget())
        area.add_style_class("drop-area")
        status = app.root.add_widget(WText("ready"))

        def dropped(files):
            for f in files:
                area.cancel_upload(f)  # nothing to upload here: only the description counts
            counts.append(len(files))
            status.text = f"dropped {len(files)}"

        area.drop.connect(dropped)
        return app

    files = [{"name": f"{i:04d}-" + "n" * 200 + ".txt", "type": "text/plain", "text": "x"}
             for i in range(400)]
    with serving(entry_points=[("/", factory)]) as srv:
        page.goto(srv.url)
        page.get_by_text("ready").wait_for()
        page.evaluate(DROP, [files])
        expect(page.get_by_text(re.compile(r"dropped \d+"))).to_be_visible()
        page.evaluate(DROP, [files[:1]])
        expect(page.get_by_text("dropped 1")).to_be_visible()
    assert 50 < counts[0] < 400 and counts[1] == 1


def test_an_area_moved_while_its_queue_runs_still_sends_every_file(page):
    """An area written anew (here moved to another container as its next upload is asked
    for) used to lose the request and the files dropped on it, and its queue stalled; the
    new element sends the waiting request, and the files stay the area's."""
    log = []

    def factory(env):
        app = WApplication(env)
        first = app.root.add_widget(WContainerWidget())
        second = app.root.add_widget(WContainerWidget())
        area = first.add_widget(WFileDropWidget())
        area.add_style_class("drop-area")
        status = app.root.add_widget(WText("ready"))

        def new_upload(f):
            if f.client_file_name == "data.csv":
                second.add_widget(first.remove_widget(area))

        def uploaded(f):
            with open(f.uploaded_file.spool_file_name, "rb") as data:
                log.append((f.client_file_name, data.read()))
            status.text = f"uploaded {len(log)}"

        area.new_upload.connect(new_upload)
        area.uploaded.connect(uploaded)
        return app

    with serving(entry_points=[("/", factory)]) as srv:
        page.goto(srv.url)
        page.get_by_text("ready").wait_for()
        page.evaluate(DROP, [[NOTES, CSV]])
        expect(page.get_by_text("uploaded 2")).to_be_visible()
    assert log == [("notes.txt", b"hello drop"), ("data.csv", b"a,b\n1,2\n")]
