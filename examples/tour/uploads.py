"""Files from the browser: uploads of the files the user chooses, and a drop area that sends
the files dropped on it one after the other, each line following its file's progress."""

import html
import os
from functools import partial

from korvel import (WBreak, WContainerWidget, WFileDropWidget, WFileDropWidgetFile, WFileUpload,
                    WText)


def build_uploads(box):
    """Files chosen in the browser, uploaded as soon as they are chosen: the server spools
    each to a temporary file, and the slot reads its name and size."""
    box.add_widget(WText("<h2>Uploads</h2>"))
    box.add_widget(WText("<p class=\"hint\">Choose one or more files: they are sent at once "
                         "and the server tells you what arrived. The server takes requests "
                         "up to its max-request-size (128 KiB unless configured).</p>"))
    upload = box.add_widget(WFileUpload())
    upload.multiple = True
    progress = box.add_widget(WText(""))
    progress.style_class = "hint"
    report = box.add_widget(WContainerWidget())

    upload.changed.connect(upload.upload)
    upload.data_received.connect(
        lambda got, total: setattr(progress, "text", f" received {got} of {total} bytes"))
    upload.file_too_large.connect(
        lambda size: setattr(progress, "text", f" {size} bytes is too large for this server"))

    def uploaded():
        report.clear()
        for file in upload.uploaded_files:
            # The name is the browser's: shown (escaped), never used as a path. The bytes
            # are in the spool file, which the server removes with the next upload.
            size = os.path.getsize(file.spool_file_name)
            report.add_widget(WText(html.escape(f"{file.client_file_name}: {size} bytes")))
            report.add_widget(WBreak())

    upload.uploaded.connect(uploaded)


def build_file_drop(box):
    """A drop area: files dropped on it (or chosen in the dialog a click opens) are listed at
    once with what the browser says of them, then uploaded one after the other; each line
    follows its file's progress to the end."""
    box.add_widget(WText("<h2>File drop</h2>"))
    box.add_widget(WText("<p class=\"hint\">Drop files on the area, or click it to choose "
                         "some. Each is uploaded on its own, in turn; one past the server's "
                         "max-request-size is skipped and the next goes on.</p>"))
    area = box.add_widget(WFileDropWidget())
    area.add_style_class("drop-zone")
    area.add_widget(WText("Drop files here, or click to choose"))
    listing = box.add_widget(WContainerWidget())
    # Each record's line, by the record's Python object: kept here, it stays the one every
    # signal hands over for that record.
    lines: dict[WFileDropWidgetFile, WText] = {}

    def line(file, text):
        # The name is the browser's: shown escaped, never used as a path.
        lines[file].text = html.escape(f"{file.client_file_name}: {text}")

    def dropped(files):
        for file in files:
            lines[file] = listing.add_widget(WText(""))
            listing.add_widget(WBreak())
            line(file, f"{file.size} bytes, waiting")
            # data_received carries two numbers: the partial takes them after the file.
            file.data_received.connect(partial(progress, file))

    def progress(file, got, total):
        line(file, f"{got} of {total} bytes")

    def uploaded(file):
        size = os.path.getsize(file.uploaded_file.spool_file_name)
        line(file, f"{size} bytes arrived")

    area.drop.connect(dropped)
    area.new_upload.connect(lambda file: line(file, "uploading"))
    area.uploaded.connect(uploaded)
    area.too_large.connect(lambda file, size: line(file, f"{size} bytes is too large"))
    area.upload_failed.connect(lambda file: line(file, "failed"))
