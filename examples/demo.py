"""The korvel demo: a small application served on http://127.0.0.1:8080.

Run with `make demo`; stop with Ctrl-C. It shows a form, buttons, a text
that changes, internal paths with the back button, and a clock pushed from a
background thread.
"""

import sys
import threading
import time

from korvel import (EntryPointType, WAnchor, WApplication, WContainerWidget, WLineEdit,
                    WPushButton, WServer, WText, internal_path)

class Demo:
    def __init__(self, env):
        self.app = WApplication(env)
        self.app.title = "korvel demo"
        self.app.enable_updates(True)
        root = self.app.root

        root.add_widget(WText("<h1>korvel</h1>"))
        root.add_widget(WText("Your name: "))
        self.name = root.add_widget(WLineEdit())
        self.name.placeholder = "type a name"
        greet = root.add_widget(WPushButton("Greet me"))
        self.greeting = root.add_widget(WText(""))
        greet.clicked.connect(self.greet)
        self.name.enter_pressed.connect(self.greet)

        nav = root.add_widget(WContainerWidget())
        for page in ("about", "contact"):
            nav.add_widget(WAnchor(internal_path("/" + page), page.capitalize()))
            nav.add_widget(WText(" "))
        self.where = root.add_widget(WContainerWidget()).add_widget(WText(""))
        self.app.on_internal_path_changed(self.show_path)
        self.show_path(self.app.internal_path)

        self.clock = root.add_widget(WContainerWidget()).add_widget(WText(""))

    def greet(self):
        name = self.name.text.strip() or "stranger"
        self.greeting.text = f" Hello, {name}!"

    def show_path(self, path):
        self.where.text = f"You are at {path or '/'}"


apps = {}  # session id -> Demo, for the clock


def factory(env):
    demo = Demo(env)
    apps[demo.app.session_id] = demo
    return demo.app


def tick(server, stop):
    while not stop.wait(1.0):
        now = time.strftime("%H:%M:%S")
        for session_id, demo in list(apps.items()):
            def update(demo=demo):
                demo.clock.text = f"Server time: {now}"
                demo.app.trigger_update()
            server.post(session_id, update, lambda sid=session_id: apps.pop(sid, None))


def main(argv):
    server = WServer()
    server.set_server_configuration(
        [argv[0], "--http-address", "127.0.0.1", "--http-port", "8080", "--docroot", "."]
        + argv[1:])
    server.add_entry_point(EntryPointType.Application, factory, "/")
    stop = threading.Event()
    clock = threading.Thread(target=tick, args=(server, stop), daemon=True)
    clock.start()
    print("korvel demo on http://127.0.0.1:8080 (Ctrl-C stops it)", flush=True)
    server.run()
    stop.set()
    clock.join()
    apps.clear()


if __name__ == "__main__":
    main(sys.argv)
