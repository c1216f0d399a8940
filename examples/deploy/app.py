"""The application each process of the deployment serves: its page says which process made
the session, the address and scheme the browser came with, and links a session-private
resource that names the process again. Clicking "Where am I?" (an event) or following the
internal path answers with the process too, so every kind of request shows where it went.

Run by deploy.sh with the server's own options (--http-address, --http-port, --docroot,
--config, ...); stop it with SIGINT or SIGTERM.
"""

import os
import sys

from korvel import (EntryPointType, WAnchor, WApplication, WBreak, WLink, WMemoryResource,
                    WPushButton, WServer, WText, WTimer)

PROCESS = f"process {os.getpid()}"


def application(env):
    app = WApplication(env)
    app.title = "korvel behind a balancer"
    app.use_style_sheet(WLink("style.css"))  # from the docroot, served by the balancer
    root = app.root
    root.add_widget(WText(f"Served by {PROCESS}"))
    root.add_widget(WBreak())
    root.add_widget(WText(f"client {env.client_address} over {env.url_scheme}"))
    root.add_widget(WBreak())
    resource = WMemoryResource("text/plain", PROCESS.encode())
    root.add_widget(WAnchor(WLink(resource), "this process's resource"))
    root.add_widget(WBreak())
    button = root.add_widget(WPushButton("Where am I?"))
    answer = root.add_widget(WText(""))

    # Following /push answers at once and pushes a second text a moment later, which reaches
    # the page over its WebSocket or its long poll.
    push = WTimer()
    push.single_shot = True
    push.interval = 0.1
    push.timeout.connect(lambda: setattr(answer, "text", f" pushed by {PROCESS}"))

    def answered(path=None):
        # The slot holds the resource, so that it lives as long as the session.
        assert resource is not None
        answer.text = f" {path or ''} answered by {PROCESS}"
        if path == "/push":
            push.start()

    button.clicked.connect(lambda *_: answered())
    app.on_internal_path_changed(answered)
    app.enable_updates(True)
    return app


def main(argv):
    server = WServer()
    server.set_server_configuration(argv)
    server.add_entry_point(EntryPointType.Application, application, "/")
    server.run()


if __name__ == "__main__":
    main(sys.argv)
