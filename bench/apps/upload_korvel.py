"""The compared upload, on korvel: a page with a WFileUpload whose uploaded slot reads the
size of each spooled file. The load client posts to ?request=upload as the runtime does.

    python bench/apps/upload_korvel.py PORT
"""

import os
import signal
import sys
import tempfile

from korvel import EntryPointType, WApplication, WFileUpload, WServer

MAX_REQUEST_KB = 1024 * 1024  # 1 GiB: the benchmark's files all fit


def factory(env):
    app = WApplication(env)
    upload = app.root.add_widget(WFileUpload())

    def uploaded():
        for file in upload.uploaded_files:
            os.path.getsize(file.spool_file_name)

    upload.uploaded.connect(uploaded)
    return app


def main():
    port = sys.argv[1]
    with tempfile.NamedTemporaryFile("w", suffix=".xml") as config:
        config.write('<server><application-settings location="*">'
                     f"<max-request-size>{MAX_REQUEST_KB}</max-request-size>"
                     "</application-settings></server>")
        config.flush()
        server = WServer()
        server.set_server_configuration(
            [sys.argv[0], "--http-address", "127.0.0.1", "--http-port", port, "--docroot", ".",
             "--threads", "4", "--config", config.name])
        server.add_entry_point(EntryPointType.Application, factory, "/")
        signal.signal(signal.SIGTERM, lambda *_: server.stop())
        server.run()


if __name__ == "__main__":
    main()
