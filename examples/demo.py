"""The korvel demo: a small application served on http://127.0.0.1:8080.

Run with `make demo`; stop with Ctrl-C. Options on the command line (the server's own:
--http-address, --http-port, --docroot, --threads, ...) replace the demo's defaults; the
demo's own `--tiles=URL_TEMPLATE` (with {z}, {x}, {y}) gives its Leaflet map another tile
source than the tiles it draws itself. The page is a border layout (a header with a clock
pushed from the server and a theme switcher, an index of the sections, the sections, a
footer) that follows the window: in a window narrower than 768 px (a phone's) the index folds
into the header's Sections button. The header's menu switches the page's theme (the toolkit's
own style sheets, or Bootstrap 5, 3 or 2) while the page stays as it is.

The sections: a form, buttons and a text that changes; fields the server validates; a text
area, spin boxes and a slider; a pizza order made of choice widgets; a trip planner written
as a template (a date edit with its calendar, a time edit, a table of stops); a stack of
cards; layouts that follow the window; an HTTP request the server makes to itself; a
stopwatch and a reminder driven by timers; a menu whose pages follow the internal path (try
the back button), tabs, a collapsible panel and a group box; dialogs and a message box; a
sortable table view of 100,000 rows next to a tree view; a landscape painted by Python;
fruit dragged into a basket and a list that reports its scrolling; file uploads; planets on
a canvas with clickable areas and the same drawing as PDF; a Leaflet map with markers, a
popup and a button on the map, and a Google map (it needs a key of your own: the
google_api_key property of the server's configuration file); a QR code of the page's
address; a bar chart and a pie fed by one model; rich-text, in-place, colour and password
editors; a media player of a tune made in Python; a file drop area; suggestions as you
type; a navigation bar with a popup menu, a tool bar with a split button and a badge;
icons, popups, a loading indicator and a notification.

Each section is a function of the tour package beside this file, one module per group of
sections (tour/forms.py, tour/painting.py, ...); SECTIONS below lists them in page order.
"""

import signal
import socket
import sys
import threading
import time

from korvel import (CallbackResource, EntryPointType, LayoutPosition, WAnchor, WApplication,
                    WBootstrap2Theme, WBootstrap3Theme, WBootstrap5Theme, WBorderLayout,
                    WComboBox, WContainerWidget, WCssTheme, WHBoxLayout, WMemoryResource,
                    WPushButton, WServer, WText, WVBoxLayout, internal_path)
from tour import (data, dialogs, editors, events, forms, layouts, maps, media, menus, painting,
                  server_side, uploads)
from tour.style import STYLE

# The sections of the page, in order: the title the index on the left gives each, and the
# function that builds it into an empty container.
SECTIONS = [
    ("Hello", forms.build_hello),
    ("Sign up", forms.build_sign_up),
    ("Inputs", forms.build_inputs),
    ("Pizza", forms.build_pizza),
    ("Trip planner", layouts.build_planner),
    ("Stack of cards", layouts.build_cards),
    ("Layouts", layouts.build_layouts),
    ("HTTP client", server_side.build_http_client),
    ("Timers", server_side.build_timers),
    ("Menus, tabs and panels", menus.build_menus),
    ("Dialogs", dialogs.build_dialogs),
    ("Tables and trees of data", data.build_data_views),
    ("Painting", painting.build_painting),
    ("Drag, drop and scroll", events.build_drag_drop),
    ("Uploads", uploads.build_uploads),
    ("Canvas and PDF", painting.build_canvas_and_pdf),
    ("Map", maps.build_map),
    ("QR code", painting.build_qr_code),
    ("Charts", painting.build_charts),
    ("Editors", editors.build_editors),
    ("Media", media.build_media),
    ("File drop", uploads.build_file_drop),
    ("Suggestions", editors.build_suggestions),
    ("Navigation", menus.build_navigation),
    ("Icons and popups", dialogs.build_icons_and_popups),
]

# The themes the header offers, by the name it shows. With "Demo" the page keeps the demo's
# own look for controls (the "plain" class of its style sheet) over the toolkit's default.
THEMES = {
    "Demo": lambda: WCssTheme("default"),
    "Polished": lambda: WCssTheme("polished"),
    "Bootstrap 5": WBootstrap5Theme,
    "Bootstrap 3": WBootstrap3Theme,
    "Bootstrap 2": WBootstrap2Theme,
}


class Demo:
    """One session's page: the frame around the sections, its clock and theme switcher."""

    def __init__(self, env):
        self.app = WApplication(env)
        self.app.title = "korvel demo"
        self.app.enable_updates(True)
        self.app.use_style_sheet("demo.css")
        # The page is a border layout: a header with the clock on top, the sections' index on
        # the left, the sections in the centre (scrolling), the internal-path links below.
        # Make the window narrower or wider: the centre takes what the edges leave.
        page = self.app.root
        page.style_class = "page"
        frame = WBorderLayout()
        header = WContainerWidget()
        header.style_class = "header"
        top = WHBoxLayout()
        # Below 768 px the index folds away (demo.css): this button shows and hides it.
        menu = top.add_widget(WPushButton("\u2630 Sections"))
        menu.style_class = "menu-button"
        menu.clicked.connect(self.toggle_index)
        top.add_widget(WText("<h1>korvel</h1>"), 1)
        self.clock = top.add_widget(WText("The server's clock shows up here within a second."))
        # The theme switcher: the page keeps its widgets; only sheets and classes change.
        switcher = WContainerWidget()
        switcher.add_widget(WText("Theme:"))
        self.themes = switcher.add_widget(WComboBox())
        self.themes.add_items(list(THEMES))
        self.themes.string_activated.connect(self.choose_theme)
        top.add_widget(switcher)
        header.set_layout(top)
        self.app.theme = THEMES["Demo"]()
        page.add_style_class("plain")
        frame.add_widget(header, LayoutPosition.North)
        index = self.index_box = WContainerWidget()
        index.style_class = "sections"
        self.index_open = False
        self.index = WVBoxLayout()
        index.set_layout(self.index)
        frame.add_widget(index, LayoutPosition.West)
        root = WContainerWidget()  # the sections, one after the other
        root.style_class = "main"
        frame.add_widget(root, LayoutPosition.Center)
        footer = WContainerWidget()
        footer.style_class = "footer"
        frame.add_widget(footer, LayoutPosition.South)
        page.set_layout(frame)

        # The sections, and on the left a link to each, in the order they come.
        self.index.add_widget(WText("<b>Sections</b>"))
        for number, (title, build) in enumerate(SECTIONS):
            section = root.add_widget(WContainerWidget())
            section.id = f"section-{number}"
            build(section)
            link = self.index.add_widget(WAnchor(f"#section-{number}", title))
            link.clicked.connect(self.close_index)  # the browser scrolls to it meanwhile
        self.index.add_stretch(1)

        footer.add_widget(WText("Pages (internal paths, try the back button): "))
        for name in ("about", "contact"):
            footer.add_widget(WAnchor(internal_path("/" + name), name.capitalize()))
            footer.add_widget(WText(" "))
        self.where = footer.add_widget(WText(""))
        self.app.on_internal_path_changed(self.show_path)
        self.show_path(self.app.internal_path)

    def toggle_index(self):
        self.index_open = not self.index_open
        if self.index_open:
            self.index_box.add_style_class("open")
        else:
            self.close_index()

    def close_index(self):
        self.index_open = False
        self.index_box.remove_style_class("open")

    def choose_theme(self, name):
        self.app.theme = THEMES[name]()
        if name == "Demo":
            self.app.root.add_style_class("plain")
        else:
            self.app.root.remove_style_class("plain")

    def show_path(self, path):
        self.where.text = f" (you are at {path or '/'})"


apps: dict[str, Demo] = {}  # session id -> Demo, for the clock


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


SHUTDOWN_SIGNALS = {signal.SIGINT, signal.SIGTERM, signal.SIGHUP}

# What the demo serves unless the command line says otherwise.
DEFAULTS = {"--http-address": "127.0.0.1", "--http-port": "8080", "--docroot": "."}


def configuration(argv):
    """The server's arguments: argv, with each default it does not set itself."""
    given = {arg.split("=", 1)[0] for arg in argv[1:] if arg.startswith("--")}
    if "--http-listen" in given:  # replaces the address and the port
        given |= {"--http-address", "--http-port"}
    defaults = [part for name, value in DEFAULTS.items() if name not in given
                for part in (name, value)]
    arguments = [argv[0], *defaults, *argv[1:]]
    if option(arguments, "--http-port") == "0":  # any free port: choose it now, to name it
        with socket.socket() as probe:
            probe.bind((option(arguments, "--http-address") or "127.0.0.1", 0))
            port = str(probe.getsockname()[1])
        arguments = [port if arg == "0" and arguments[i - 1] == "--http-port" else
                     "--http-port=" + port if arg == "--http-port=0" else arg
                     for i, arg in enumerate(arguments)]
    return arguments


def option(arguments, name):
    """The value the arguments give an option (its last one), or None."""
    value = None
    for i, arg in enumerate(arguments):
        if arg == name and i + 1 < len(arguments):
            value = arguments[i + 1]
        elif arg.startswith(name + "="):
            value = arg.split("=", 1)[1]
    return value


def served_address(arguments):
    listen = option(arguments, "--http-listen")
    if listen is not None:
        return f"http://{listen}"
    host = option(arguments, "--http-address") or "127.0.0.1"
    host = f"[{host}]" if ":" in host else host
    return f"http://{host}:{option(arguments, '--http-port')}"


def main(argv):
    tiles = option(argv, "--tiles")
    if tiles:
        maps.TILES = tiles
    argv = [arg for i, arg in enumerate(argv)
            if not (arg.startswith("--tiles=") or arg == "--tiles"
                    or (i > 0 and argv[i - 1] == "--tiles"))]
    arguments = configuration(argv)
    server_side.SELF_URL = served_address(arguments).replace(
        "://0.0.0.0:", "://127.0.0.1:").replace("://[::]:", "://127.0.0.1:")
    server = WServer()
    try:
        server.set_server_configuration(arguments)  # --help: the usage, and SystemExit(0)
    except SystemExit as done:
        if done.code == 0:
            print("\nThe demo's own option:\n"
                  "      --tiles URL_TEMPLATE      the map's tiles ({z}, {x}, {y} in it)")
        raise
    server.add_entry_point(EntryPointType.Application, factory, "/")
    server.add_resource(WMemoryResource("text/css", STYLE), "/demo.css")
    server.add_resource(CallbackResource(server_side.fortune), "/fortune")
    server.add_resource(CallbackResource(maps.map_tile), "/tiles")
    stop = threading.Event()
    clock = threading.Thread(target=tick, args=(server, stop), daemon=True)
    # As run() does: the shutdown signals are blocked here and in the clock thread (which
    # inherits the mask), so that they wait for wait_for_shutdown() instead of reaching a
    # thread that would only set Python's flag.
    saved = signal.pthread_sigmask(signal.SIG_BLOCK, SHUTDOWN_SIGNALS)
    try:
        server.start()  # raises, with the reason, when it cannot listen
        clock.start()
        print(f"korvel demo on {served_address(arguments)} (Ctrl-C stops it)",
              flush=True)
        WServer.wait_for_shutdown()
    finally:
        server.stop()
        stop.set()
        if clock.is_alive():
            clock.join()
        apps.clear()
        signal.pthread_sigmask(signal.SIG_SETMASK, saved)


if __name__ == "__main__":
    main(sys.argv)
