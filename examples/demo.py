"""The korvel demo: a small application served on http://127.0.0.1:8080.

Run with `make demo`; stop with Ctrl-C. Options on the command line (the server's own:
--http-address, --http-port, --docroot, --threads, ...) replace the demo's defaults; the
demo's own `--tiles=URL_TEMPLATE` (with {z}, {x}, {y}) gives its Leaflet map another tile
source than the tiles it draws itself. The page is a border layout (a header with a clock
pushed from the server and a theme switcher, an index of the sections, the sections, a
footer) that follows the window; the header's menu switches the page's theme (the toolkit's
own style sheets, or Bootstrap 5, 3 or 2) while the page stays as it is.

The sections: a form, buttons and a text that changes; fields the server validates; a text
area, spin boxes and a slider; a pizza order made of choice widgets; a trip planner written
as a template (a date edit with its calendar, a time edit, a table of stops); a stack of
cards; layouts that follow the window; an HTTP request the server makes to itself; a
stopwatch and a reminder driven by timers; a menu whose pages follow the internal path (try
the back button), tabs, a collapsible panel and a group box; dialogs and a message box; a
sortable table view next to a tree view; a landscape painted by Python; fruit dragged into
a basket and a list that reports its scrolling; file uploads; planets on a canvas with
clickable areas and the same drawing as PDF; a Leaflet map with markers, a popup and a
button on the map, and a Google map (it needs a key of your own: the google_api_key
property of the server's configuration file); a QR code of the page's address; a bar chart
and a pie fed by one model; rich-text, in-place, colour and password editors; a media
player of a tune made in Python; a file drop area; suggestions as you type; a navigation
bar with a popup menu, a tool bar with a split button and a badge; icons, popups, a loading
indicator and a notification.
"""

import datetime
import html
import io
import math
import os
import signal
import socket
import sys
import threading
import time
import wave

from korvel import (AlignmentFlag, CallbackResource, DialogCode, EntryPointType,
                    ErrorCorrectionLevel, FontFamily, FontWeight, GoogleMapCoordinate,
                    GoogleMapsVersion, Http, IconType, Json, LayoutPosition, LeafletMapCoordinate,
                    MediaEncoding, MediaType, Options, PenStyle, PopupTrigger, RenderMethod,
                    SelectionMode, StandardButton, WAnchor, WApplication, WBadge, WBootstrap2Theme,
                    WBootstrap3Theme, WBootstrap5Theme, WBorderLayout, WBreak, WBrush, WButtonGroup,
                    WCanvasPaintDevice, WCheckBox, WCircleArea, WColor, WColorPicker, WComboBox,
                    WContainerWidget, WCssTheme, WDateEdit, WDefaultLoadingIndicator, WDialog,
                    WDoubleSpinBox, WEmailValidator, WFileDropWidget, WFileUpload, WFont,
                    WGoogleMap, WGradient, WGridLayout, WGroupBox, WHBoxLayout, WIcon, WIconPair,
                    WInPlaceEdit, WIntValidator, WLabel, WLeafletMap, WLeafletMapLeafletMarker,
                    WLeafletMapPopup, WLeafletMapTooltip, WLeafletMapWidgetMarker, WLength,
                    WLineEdit, WLink, WMeasurePaintDevice, WMediaPlayer, WMemoryResource, WMenu,
                    WMenuItem, WMessageBox, WNavigationBar, WNotification, WPaintedWidget, WPainter,
                    WPainterPath, WPanel, WPasswordEdit, WPdfImage, WPen, WPopupMenu, WPopupWidget,
                    WProgressBar, WPushButton, WQrCode, WRadioButton, WSelectionBox, WServer,
                    WShadow, WSlider, WSound, WSpinBox, WSplitButton, WStackedWidget, WStandardItem,
                    WStandardItemModel, WSuggestionPopup, WTabWidget, WTable, WTableView, WTemplate,
                    WText, WTextArea, WTextEdit, WTimeEdit, WTimer, WToolBar, WTreeView,
                    WVBoxLayout, chart, internal_path)

# One validator of each kind for every session: validation only reads them.
AGE = WIntValidator(0, 150)
AGE.mandatory = True
EMAIL = WEmailValidator()

CRUSTS = ["thin", "thick"]

# The sections of the page, in order, as the index on the left names them.
SECTION_TITLES = ["Hello", "Sign up", "Inputs", "Pizza", "Trip planner", "Stack of cards",
                  "Layouts", "HTTP client", "Timers", "Menus, tabs and panels", "Dialogs",
                  "Tables and trees of data", "Painting", "Drag, drop and scroll", "Uploads",
                  "Canvas and PDF", "Map", "QR code", "Charts", "Editors", "Media", "File drop",
                  "Suggestions", "Navigation", "Icons and popups"]

# The themes the header offers, by the name it shows. With "Demo" the page keeps the demo's
# own look for controls (the "plain" class below) over the toolkit's default sheet.
THEMES = {
    "Demo": lambda: WCssTheme("default"),
    "Polished": lambda: WCssTheme("polished"),
    "Bootstrap 5": WBootstrap5Theme,
    "Bootstrap 3": WBootstrap3Theme,
    "Bootstrap 2": WBootstrap2Theme,
}

FRUIT = ["apple", "pear", "plum", "cherry"]

# The page's look, served by the demo's own server at /demo.css.
STYLE = b"""
body { font: 15px/1.5 system-ui, sans-serif; margin: 0; color: #222; background: #f6f7f9; }
h1 { margin: 0; font-size: 1.6em; }
h2 { font-size: 1.15em; margin: 0 0 0.5em; }
.page { height: 100vh; box-sizing: border-box; }
.header { background: #24324a; color: #fff; border-radius: 8px; }
.sections { background: #fff; border: 1px solid #dde1e6; border-radius: 8px; }
.sections a { display: block; padding: 0.15em 0.4em; color: #24324a; text-decoration: none; }
.sections a:hover { background: #eef1f5; border-radius: 4px; }
.main { overflow: auto; scroll-behavior: smooth; }
.main > div { background: #fff; border: 1px solid #dde1e6; border-radius: 8px;
              padding: 0.8em 1em; margin: 0 0 1em; max-width: 48em; }
.footer { color: #556; }
input, textarea, select, button { font: inherit; margin: 0.15em 0.3em 0.15em 0; }
.plain button { padding: 0.2em 0.8em; border-radius: 4px; border: 1px solid #8a94a6;
                background: #eef1f5; cursor: pointer; }
.plain button:hover { background: #e1e6ee; }
.header select { width: auto; display: inline-block; margin-left: 0.5em; }
.fruit { display: inline-block; padding: 0.3em 0.8em; margin: 0 0.4em 0.4em 0;
         background: #fff3d6; border: 1px solid #e5c46b; border-radius: 999px; cursor: grab; }
.tip { padding: 0.6em 0.8em; max-width: 20em; }
.basket { min-height: 3em; padding: 0.5em; border: 2px dashed #8a94a6; border-radius: 8px; }
.basket.over { background: #e6f4ea; border-color: #3a3; }
.drop-zone { padding: 1.5em; text-align: center; border: 2px dashed #8a94a6;
             border-radius: 8px; cursor: pointer; color: #556; }
.drop-zone.Wt-dropzone-hover { background: #e6f4ea; border-color: #3a3; }
.long-list { height: 7em; overflow: auto; border: 1px solid #dde1e6; border-radius: 6px;
             padding: 0 0.6em; margin-top: 0.5em; }
.Wt-invalid { border: 1px solid #d33; background: #fff4f4; outline-color: #d33; }
.Wt-valid { border: 1px solid #3a3; }
.hint { color: #667; font-size: 0.9em; }
.invite { width: 28em; }
.landscape { cursor: pointer; border-radius: 6px; overflow: hidden; display: inline-block; }
.frame { border: 1px solid #ccd3dd; border-radius: 6px; background: #fafbfc; }
.bar { background: #e9eef6; border-radius: 4px; }
.tile { background: #dfe8f7; border-radius: 4px; padding: 0.3em 0.5em; }
.map { height: 320px; max-width: 640px; border-radius: 8px; border: 1px solid #dde1e6; }
.map.google { height: 200px; }
.Wt-gmap-nokey { display: flex; align-items: center; justify-content: center; padding: 1em;
                 background: #eef1f5; color: #556; text-align: center; }
.scroll { overflow: auto; }
.stops { border-collapse: collapse; margin-top: 0.5em; }
.stops td { border-bottom: 1px solid #dde1e6; padding: 0.2em 0.8em 0.2em 0; }
.Wt-calendar { box-shadow: 0 4px 12px rgba(0, 0, 0, 0.15); border-radius: 6px; }
.Wt-calendar button { padding: 0 0.5em; }
.Wt-cal-title { display: inline-block; min-width: 9em; text-align: center; font-weight: 600; }
.Wt-cal-day:not(.Wt-cal-disabled):hover { background: #e1e6ee; }
.Wt-menu:not(.Wt-popupmenu) { list-style: none; display: flex; gap: 0.3em; margin: 0 0 0.5em;
                              padding: 0; border-bottom: 1px solid #dde1e6; }
.Wt-menu:not(.Wt-popupmenu) .nav-link { display: block; padding: 0.25em 0.8em; color: #24324a;
                                        text-decoration: none; border: 1px solid transparent;
                                        border-radius: 4px 4px 0 0; margin-bottom: -1px; }
.Wt-menu:not(.Wt-popupmenu) .nav-link.active { border-color: #dde1e6 #dde1e6 #fff;
                                               background: #fff; font-weight: 600; }
.Wt-menu .nav-link.disabled { color: #aab; pointer-events: none; }
.Wt-closeicon { cursor: pointer; color: #889; margin-left: 0.2em; }
.Wt-closeicon:hover { color: #d33; }
.Wt-menu .nav-item { display: flex; align-items: center; }
.Wt-panel { border: 1px solid #ccd3dd; border-radius: 6px; margin: 0.8em 0; }
.Wt-panel-title { background: #e9eef6; padding: 0.3em 0.6em; font-weight: 600; }
.Wt-panel-title-text { cursor: pointer; }
.Wt-collapse-button { cursor: pointer; display: inline-block; width: 1.2em; }
.Wt-panel-body { padding: 0.5em 0.8em; }
fieldset { border: 1px solid #ccd3dd; border-radius: 6px; }
.Wt-in-place-text { border-bottom: 1px dashed #8a94a6; cursor: pointer; }
.Wt-in-place-empty { color: #889; }
fieldset > * { margin-right: 0.8em; }
"""

# The address the demo serves itself on, for its HTTP client (set by main()).
SELF_URL = "http://127.0.0.1:8080"

FORTUNES = ["You will write fewer callbacks.", "A widget tree grows in your future.",
            "The server answers before you finish the sentence."]

class Demo:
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
        index = WContainerWidget()
        index.style_class = "sections"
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

        hello = root.add_widget(WContainerWidget())
        hello.add_widget(WText("<h2>Hello</h2>"))
        self.name = WLineEdit()
        hello.add_widget(WLabel("Your name: ")).set_buddy(self.name)
        hello.add_widget(self.name)
        self.name.placeholder = "type a name"
        greet = hello.add_widget(WPushButton("Greet me"))
        self.greeting = hello.add_widget(WText(""))
        greet.clicked.connect(self.greet)
        self.name.enter_pressed.connect(self.greet)

        form = root.add_widget(WContainerWidget())
        form.add_widget(WText("<h2>Sign up</h2>"))
        form.add_widget(WText("<p class=\"hint\">Each field is checked as you type (hover a "
                              "red one for the reason), and again on the server when you "
                              "sign up.</p>"))
        self.fields = []
        for label, validator in (("Age: ", AGE), ("E-mail: ", EMAIL)):
            field = WLineEdit()
            form.add_widget(WLabel(label)).set_buddy(field)
            form.add_widget(field)
            field.set_validator(validator)
            self.fields.append(field)
        submit = form.add_widget(WPushButton("Sign up"))
        self.verdict = form.add_widget(WText(""))
        submit.clicked.connect(self.sign_up)

        build_inputs(root.add_widget(WContainerWidget()))
        self.order_section(root.add_widget(WContainerWidget()))
        build_planner(root.add_widget(WContainerWidget()))
        build_tour(root.add_widget(WContainerWidget()))
        build_layouts(root.add_widget(WContainerWidget()))
        self.fetch_section(root.add_widget(WContainerWidget()))
        build_timers(root.add_widget(WContainerWidget()))
        build_menus(root.add_widget(WContainerWidget()))
        build_dialogs(root.add_widget(WContainerWidget()))
        build_data_views(root.add_widget(WContainerWidget()))
        build_painting(root.add_widget(WContainerWidget()))
        build_drag_drop(root.add_widget(WContainerWidget()))
        build_uploads(root.add_widget(WContainerWidget()))
        build_canvas_and_pdf(root.add_widget(WContainerWidget()))
        build_map(root.add_widget(WContainerWidget()))
        build_qr_code(root.add_widget(WContainerWidget()), env)
        build_charts(root.add_widget(WContainerWidget()))
        build_editors(root.add_widget(WContainerWidget()))
        build_media(root.add_widget(WContainerWidget()))
        build_file_drop(root.add_widget(WContainerWidget()))
        build_suggestions(root.add_widget(WContainerWidget()))
        build_navigation(root.add_widget(WContainerWidget()))
        build_icons_and_popups(root.add_widget(WContainerWidget()))

        footer.add_widget(WText("Pages (internal paths, try the back button): "))
        for name in ("about", "contact"):
            footer.add_widget(WAnchor(internal_path("/" + name), name.capitalize()))
            footer.add_widget(WText(" "))
        self.where = footer.add_widget(WText(""))
        self.app.on_internal_path_changed(self.show_path)
        self.show_path(self.app.internal_path)

        # The index on the left: a link to each section, in the order they come.
        self.index.add_widget(WText("<b>Sections</b>"))
        for number in range(root.count):
            section = root.widget(number)
            section.id = f"section-{number}"
            self.index.add_widget(WAnchor(f"#section-{number}", SECTION_TITLES[number]))
        self.index.add_stretch(1)

    def choose_theme(self, name):
        self.app.theme = THEMES[name]()
        if name == "Demo":
            self.app.root.add_style_class("plain")
        else:
            self.app.root.remove_style_class("plain")

    def greet(self):
        name = self.name.text.strip() or "stranger"
        self.greeting.text = f" Hello, {name}!"

    def sign_up(self):
        # The server checked each field the user changed as this click arrived; a field
        # left alone is checked here.
        problems = [f.validator.validate(f.text).message for f in self.fields]
        problems = [p for p in problems if p]
        self.verdict.text = " " + ("; ".join(problems) if problems else "Signed up, thank you!")

    def order_section(self, box):
        """A pizza order: a combo box, a selection box, a radio group and a progress bar."""
        box.add_widget(WText("<h2>Order a pizza</h2>"))
        line = box.add_widget(WContainerWidget())
        line.add_widget(WText("Pizza: "))
        self.pizza = line.add_widget(WComboBox())
        self.pizza.add_items(["Margherita", "Funghi", "Quattro formaggi", "Diavola"])
        self.pizza.string_activated.connect(
            lambda name: setattr(self.order, "text", f" A {name}, good choice."))

        line = box.add_widget(WContainerWidget())
        line.add_widget(WText("Drink: "))
        self.drink = line.add_widget(WSelectionBox())
        self.drink.add_items(["Water", "Lemonade", "Espresso"])
        self.drink.vertical_size = 3

        line = box.add_widget(WContainerWidget())
        line.add_widget(WText("Crust: "))
        self.crust = WButtonGroup()  # the demo keeps it: a group lives while someone holds it
        for i, name in enumerate(CRUSTS):
            self.crust.add_button(line.add_widget(WRadioButton(name)), i)
        self.crust.selected_button_index = 0

        line = box.add_widget(WContainerWidget())
        bake = line.add_widget(WPushButton("Bake"))
        self.oven = line.add_widget(WProgressBar())
        self.oven.set_format("baking: %.0f %%")
        self.order = line.add_widget(WText(""))
        bake.clicked.connect(self.bake)
        self.oven.value_changed.connect(self.baked)

    def bake(self):
        self.oven.value = 0 if self.oven.value >= self.oven.maximum else self.oven.value + 25

    def baked(self, value):
        if value < self.oven.maximum:
            self.order.text = " Press Bake again..." if value else ""
            return
        drink = self.drink.current_index
        crust = CRUSTS[self.crust.checked_id] if self.crust.checked_id >= 0 else "no"
        self.order.text = (
            f" Your {self.pizza.item_text(self.pizza.current_index)} with a {crust} crust"
            + (f" and {self.drink.item_text(drink).lower()}" if drink >= 0 else "")
            + " is ready!")

    def fetch_section(self, box):
        """A request the server makes to its own /fortune resource with Http.Client."""
        box.add_widget(WText("<h2>Ask the server</h2>"))
        ask = box.add_widget(WPushButton("Fetch a fortune"))
        answer = box.add_widget(WText(""))
        # Made in the session, so on_done runs inside it and may change widgets. Kept by the
        # demo, since a client lives only as long as its Python object; its slot refers to the
        # text alone, not to the demo, so that no cycle runs through the client.
        self.client = client = Http.Client()
        client.set_timeout_seconds(5)
        client.on_done(lambda error, message: show_fortune(answer, error, message))

        def fetch():
            if client.get(SELF_URL + "/fortune"):
                answer.text = " asking..."

        ask.clicked.connect(fetch)

    def show_path(self, path):
        self.where.text = f" (you are at {path or '/'})"


def build_inputs(box):
    """A note, an order and a volume knob: each label is tied to its field (click it), and
    every change the user makes shows up in the summary below, computed in Python."""
    box.add_widget(WText("<h2>Inputs</h2>"))
    note = WTextArea()
    note.placeholder = "Write a few lines (emoji welcome)"
    note.rows = 3
    box.add_widget(WLabel("Note: ")).set_buddy(note)
    box.add_widget(note)
    box.add_widget(WBreak())

    cups = WSpinBox()
    cups.set_range(0, 12)
    cups.wrap_around = True  # up from 12 goes back to 0
    box.add_widget(WLabel("Cups of coffee: ")).set_buddy(cups)
    box.add_widget(cups)
    price = WDoubleSpinBox()
    price.set_range(0, 20)
    price.single_step = 0.25
    price.value = 2.5
    box.add_widget(WLabel(" at ")).set_buddy(price)
    box.add_widget(price)
    box.add_widget(WText(" each"))
    box.add_widget(WBreak())

    volume = WSlider()
    volume.tick_interval = 10
    volume.value = 30
    box.add_widget(WLabel("Volume: ")).set_buddy(volume)
    box.add_widget(volume)
    level = box.add_widget(WText(""))
    box.add_widget(WBreak())
    summary = box.add_widget(WText(""))
    reset = box.add_widget(WPushButton("Reset"))

    def show_level(value):
        level.text = f" {value}%"

    def summarise(*_):
        lines = len(note.text.splitlines())
        summary.text = (f"{cups.value} cups at {price.value:.2f} make {cups.value * price.value:.2f}"
                        f"; volume {volume.value}%; the note has {lines} line(s). ")

    def reset_all():
        note.text, cups.value, price.value, volume.value = "", 0, 2.5, 30
        show_level(volume.value)
        summarise()

    volume.slider_moved.connect(show_level)  # live, while dragging
    volume.value_changed.connect(show_level)
    for signal in (cups.value_changed, price.value_changed, volume.value_changed, note.changed):
        signal.connect(summarise)
    reset.clicked.connect(reset_all)
    show_level(volume.value)
    summarise()

def build_timers(box):
    """A stopwatch and a reminder: WTimers whose timeouts run in this session, their changes
    pushed to the page."""
    box.add_widget(WText("<h2>Timers</h2>"))
    shown = box.add_widget(WText("0.0 s "))
    toggle = box.add_widget(WPushButton("Start"))
    box.add_widget(WBreak())
    remind = box.add_widget(WPushButton("Remind me in 2 seconds"))
    note = box.add_widget(WText(""))

    # The buttons' slots keep the timers alive (they go with the page); the timers' own
    # slots refer only to texts, so nothing keeps a timer once its session has ended.
    watch = WTimer()
    watch.interval = datetime.timedelta(milliseconds=100)
    clock = {"since": 0.0, "before": 0.0}  # when the running stretch began; time before it

    def elapsed():
        return clock["before"] + (time.monotonic() - clock["since"])

    watch.timeout.connect(lambda: setattr(shown, "text", f"{elapsed():.1f} s "))

    def start_or_stop():
        if watch.is_active:
            watch.stop()
            clock["before"] = elapsed()
            toggle.text = "Start"
        else:
            clock["since"] = time.monotonic()
            watch.start()
            toggle.text = "Stop"

    toggle.clicked.connect(start_or_stop)

    reminder = WTimer()
    reminder.single_shot = True
    reminder.interval = 2.0  # a float is a number of seconds
    reminder.timeout.connect(lambda: setattr(note, "text", " Time's up!"))

    def remind_me():
        note.text = " Waiting..."
        reminder.stop()  # a second click starts the two seconds again
        reminder.start()

    remind.clicked.connect(remind_me)


def build_dialogs(box):
    """A modal dialog asking for a nickname, a message box with standard buttons, and a notes
    window that leaves the page usable. The dialogs belong to this function's slots; the
    slots connected in a session go when it ends, and the dialogs with them."""
    box.add_widget(WText("<h2>Dialogs</h2>"))
    box.add_widget(WText("<p class=\"hint\">The nickname dialog is modal: the page beneath "
                         "it is out of reach until you answer (Escape cancels). Drag a "
                         "dialog by its title bar; the notes window also resizes by its "
                         "corner.</p>"))
    nickname = box.add_widget(WText("Nickname: (none) "))
    rename = box.add_widget(WPushButton("Choose a nickname..."))
    open_notes = box.add_widget(WPushButton("Notes"))
    ask = box.add_widget(WPushButton("Clear the notes..."))
    answer = box.add_widget(WText(""))

    dialog = WDialog("Choose a nickname")
    dialog.closable = True
    dialog.reject_when_escape_pressed()
    field = dialog.contents.add_widget(WLineEdit())
    field.placeholder = "a nickname"
    ok = dialog.footer.add_widget(WPushButton("OK"))
    cancel = dialog.footer.add_widget(WPushButton("Cancel"))
    ok.clicked.connect(dialog.accept)
    field.enter_pressed.connect(dialog.accept)
    cancel.clicked.connect(dialog.reject)

    def chosen(code):
        name = field.text.strip()
        if code is DialogCode.Accepted and name:
            nickname.text = f"Nickname: {name} "

    dialog.finished.connect(chosen)
    rename.clicked.connect(dialog.show)

    notes = WDialog("Notes")
    notes.modal = False
    notes.closable = True
    notes.set_resizable(True)
    pad = notes.contents.add_widget(WTextArea("Write anything here; the page stays usable."))
    open_notes.clicked.connect(notes.show)

    question = WMessageBox()
    question.window_title = "Clear the notes?"
    question.text = "Throw away what the notes window holds?"
    question.set_standard_buttons(StandardButton.Yes | StandardButton.No)

    def answered(button):
        if button == StandardButton.Yes:
            pad.text = ""
            answer.text = " The notes are empty."
        else:
            answer.text = " The notes are kept."

    question.button_clicked.connect(answered)
    ask.clicked.connect(question.show)
# The hours the painted landscape shows, with its sky's top and bottom colours.
SKIES = [(6, (255, 153, 102), (255, 224, 178)), (9, (102, 170, 255), (204, 230, 255)),
         (12, (51, 136, 255), (170, 213, 255)), (15, (85, 153, 238), (204, 221, 255)),
         (18, (204, 85, 51), (255, 187, 119)), (21, (20, 24, 64), (60, 60, 110))]


def paint_landscape(painter, hour, sky_top, sky_bottom):
    """A landscape at the given hour: a sky, a sun (or the moon) on its arc, two hills and a
    house with a lit window at night."""
    w, h = 360, 180
    night = hour >= 21
    sky = WGradient()
    sky.set_linear_gradient(0, 0, 0, h)
    sky.add_color_stop(0, WColor(*sky_top))
    sky.add_color_stop(1, WColor(*sky_bottom))
    painter.set_pen(WPen(PenStyle.NoPen))
    painter.set_brush(WBrush(sky))
    painter.draw_rect(0, 0, w, h)

    # The sun climbs from the left at six to the top at noon and sets on the right at
    # eighteen; at night the moon stands high on the right.
    angle = math.radians((hour - 6) * 15)
    x, y = (300, 32) if night else (w / 2 - 150 * math.cos(angle), 100 - 80 * math.sin(angle))
    painter.save()
    painter.translate(x, y)
    painter.set_shadow(WShadow(0, 0, WColor(255, 230, 120, 200), 12))
    painter.set_brush(WBrush(WColor(250, 250, 220) if night else WColor(255, 204, 0)))
    painter.draw_ellipse(-14, -14, 28, 28)
    painter.restore()

    for colour, left, top in (((76, 153, 76), -60, 110), ((51, 128, 51), 150, 125)):
        hill = WPainterPath()
        hill.add_ellipse(left, top, 320, 160)
        painter.set_brush(WBrush(WColor(*colour)))
        painter.draw_path(hill)

    painter.set_pen(WPen(WColor(90, 60, 40)))
    painter.set_brush(WBrush(WColor(230, 210, 180)))
    painter.draw_rect(250, 115, 40, 30)
    roof = WPainterPath()
    roof.move_to(244, 115)
    roof.line_to(270, 95)
    roof.line_to(296, 115)
    roof.close_sub_path()
    painter.set_brush(WBrush(WColor(170, 60, 50)))
    painter.draw_path(roof)
    painter.set_brush(WBrush(WColor(255, 220, 90) if night else WColor(120, 150, 190)))
    painter.draw_rect(262, 123, 14, 12)

    font = WFont(FontFamily.SansSerif)
    font.set_size(WLength(14))
    font.set_weight(FontWeight.Bold)
    painter.set_font(font)
    painter.set_pen(WPen(WColor(255, 255, 255)))
    painter.draw_text(10, 8, 120, 20, AlignmentFlag.Left | AlignmentFlag.Top, f"{hour:02d}:00")


def build_painting(box):
    """A landscape painted by Python: a WPaintedWidget whose paint callable draws with a
    WPainter; a click moves the hour on and update() repaints it in place."""
    box.add_widget(WText("<h2>Painting</h2>"))
    box.add_widget(WText("<p class=\"hint\">Drawn by a Python function with a WPainter, on a "
                         "canvas in your browser. Click the picture to let the hours pass.</p>"))
    state = {"sky": 0}

    def paint(painter):
        paint_landscape(painter, *SKIES[state["sky"]])

    picture = box.add_widget(WPaintedWidget(paint))
    picture.set_width(360)
    picture.set_height(180)
    picture.add_style_class("landscape")

    def later():
        state["sky"] = (state["sky"] + 1) % len(SKIES)
        picture.update()

    picture.clicked.connect(later)
    box.add_widget(WBreak())
    box.add_widget(WPushButton("Later")).clicked.connect(later)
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
    lines = {}

    def line(file, text):
        # The name is the browser's: shown escaped, never used as a path.
        lines[file].text = html.escape(f"{file.client_file_name}: {text}")

    def dropped(files):
        for file in files:
            lines[file] = listing.add_widget(WText(""))
            listing.add_widget(WBreak())
            line(file, f"{file.size} bytes, waiting")
            file.data_received.connect(
                lambda got, total, f=file: line(f, f"{got} of {total} bytes"))

    def uploaded(file):
        size = os.path.getsize(file.uploaded_file.spool_file_name)
        line(file, f"{size} bytes arrived")

    area.drop.connect(dropped)
    area.new_upload.connect(lambda file: line(file, "uploading"))
    area.uploaded.connect(uploaded)
    area.too_large.connect(lambda file, size: line(file, f"{size} bytes is too large"))
    area.upload_failed.connect(lambda file: line(file, "failed"))


# The planets of the canvas drawing: name, distance from the sun, radius, colour.
PLANETS = [("Mercury", 40, 4, (160, 150, 140)), ("Venus", 62, 7, (230, 190, 120)),
           ("Earth", 88, 8, (70, 130, 220)), ("Mars", 112, 6, (210, 90, 50)),
           ("Jupiter", 150, 14, (210, 170, 130)), ("Saturn", 196, 12, (220, 200, 150))]


def paint_planets(painter):
    """The solar system in a row, as the canvas, the measuring device and the PDF draw it."""
    painter.set_pen(WPen(PenStyle.NoPen))
    painter.set_brush(WBrush(WColor(16, 20, 40)))
    painter.draw_rect(0, 0, 230, 120)
    painter.set_brush(WBrush(WColor(255, 200, 60)))
    painter.draw_ellipse(-30, 30, 60, 60)  # the sun, half out of the picture
    orbit = WPen(WColor(255, 255, 255, 60))
    painter.set_brush(WBrush())
    for _, distance, _, _ in PLANETS:
        painter.set_pen(orbit)
        painter.draw_arc(-distance, 60 - distance, 2 * distance, 2 * distance, -25 * 16, 50 * 16)
    painter.set_pen(WPen(PenStyle.NoPen))
    for name, distance, radius, colour in PLANETS:
        painter.set_brush(WBrush(WColor(*colour)))
        painter.draw_ellipse(distance - radius, 60 - radius, 2 * radius, 2 * radius)
    painter.set_pen(WPen(WColor(200, 210, 230)))
    font = WFont()
    font.set_size(WLength(12))
    painter.set_font(font)
    painter.draw_text(0, 100, 226, 18, int(AlignmentFlag.Right | AlignmentFlag.Middle),
                      "The solar system, roughly")


def build_canvas_and_pdf(box):
    """The same drawing three ways: on an HTML canvas the browser paints from the
    server's operations (with a clickable area on each planet), measured by
    WMeasurePaintDevice, and written to a PDF the link downloads."""
    box.add_widget(WText("<h2>Canvas and PDF</h2>"))
    box.add_widget(WText("<p class=\"hint\">Drawn on a canvas in your browser; each planet is "
                         "a clickable area (hover one for its name). The link downloads the "
                         "same drawing as a PDF.</p>"))
    sky = box.add_widget(WPaintedWidget(paint_planets))
    sky.set_preferred_method(RenderMethod.HtmlCanvas)
    sky.set_width(230)
    sky.set_height(120)
    sky.add_style_class("landscape")
    chosen = WText(" Click a planet.")
    for name, distance, radius, _ in PLANETS:
        area = sky.add_area(WCircleArea(distance, 60, radius + 3))
        area.set_tool_tip(name)
        area.clicked.connect(lambda e, name=name: setattr(chosen, "text", f" That is {name}."))
    box.add_widget(WBreak())

    measure = WMeasurePaintDevice(WCanvasPaintDevice(WLength(230), WLength(120)))
    painter = WPainter(measure)
    paint_planets(painter)
    del painter  # painting ends with the painter
    r = measure.bounding_rect
    box.add_widget(WText(f"Measured, what is painted spans {r.width:.0f} \u00d7 {r.height:.0f} px "
                         "(the sun and the orbits run off the picture). "))

    pdf = WPdfImage(WLength(230), WLength(120))
    painter = WPainter(pdf)
    paint_planets(painter)
    del painter
    pdf.suggest_file_name("solar-system.pdf")
    box.add_widget(WAnchor(WLink(pdf), "Download it as PDF"))
    box.add_widget(chosen)


MONTHS = ["Jan", "Feb", "Mar", "Apr", "May", "Jun"]
SOLD = ["Apples", "Pears", "Plums"]


def build_charts(box):
    """Charts drawn from one item model: a bar chart of a fruit stall's sales, with a line of
    their total, and a pie of the last month. A button sells some more: the model changes,
    and both charts repaint themselves."""
    box.add_widget(WText("<h2>Charts</h2>"))
    box.add_widget(WText("<p class=\"hint\">Both charts read the same model. Sell some fruit: "
                         "the model changes and the charts follow it, with no call to "
                         "update().</p>"))
    model = WStandardItemModel()
    sales = [[12, 7, 4], [15, 9, 6], [11, 12, 8], [18, 10, 9], [21, 14, 7], [17, 16, 11]]
    for month, row in zip(MONTHS, sales):
        model.append_row([WStandardItem(month)] + [WStandardItem(str(v)) for v in row] +
                         [WStandardItem(str(sum(row)))])
    for column, header in enumerate(["Month"] + SOLD + ["Total"]):
        model.set_header_data(column, header)

    bars = chart.WCartesianChart()
    bars.set_model(model)
    bars.x_series_column = 0
    bars.set_title("Fruit sold")
    for column in range(1, 4):
        bars.add_series(chart.WDataSeries(column, chart.SeriesType.Bar))
    total = bars.add_series(chart.WDataSeries(4, chart.SeriesType.Curve))
    total.set_marker(chart.MarkerType.Circle)
    bars.axis(chart.Axis.Y).set_title("crates")
    bars.legend_enabled = True
    bars.auto_layout_enabled = True
    bars.set_width(460)
    bars.set_height(260)
    box.add_widget(bars)

    pie = chart.WPieChart()
    pie.set_model(model)
    pie.set_title("June")
    pie.set_labels_column(0)
    pie.set_data_column(4)
    pie.set_display_labels(chart.LabelOption.Outside | chart.LabelOption.TextLabel |
                           chart.LabelOption.TextPercentage)
    pie.set_explode(len(MONTHS) - 1, 0.1)
    pie.set_width(460)
    pie.set_height(260)
    box.add_widget(pie)

    state = {"sold": 0}

    def sell():
        # Another crate of each fruit in a month that turns with every click.
        row = state["sold"] % len(MONTHS)
        state["sold"] += 1
        values = [int(model.display_data(model.index(row, c))) + 2 for c in range(1, 4)]
        for column, value in enumerate(values, start=1):
            model.set_data(model.index(row, column), str(value))
        model.set_data(model.index(row, 4), str(sum(values)))
        sold.text = f" Sold more in {MONTHS[row]}."

    box.add_widget(WBreak())
    box.add_widget(WPushButton("Sell some fruit")).clicked.connect(sell)
    sold = box.add_widget(WText(""))
def build_editors(box):
    """Editors that do more than a line edit: a rich-text editor (TinyMCE, served by the
    toolkit) whose content Python reads back, a text edited in place, the browser's colour
    picker, and a password edit with rules checked as you type."""
    box.add_widget(WText("<h2>Editors</h2>"))
    box.add_widget(WText("<p class=\"hint\">Format some text and press Preview: Python reads "
                         "the editor's HTML and shows it again, through the toolkit's XHTML "
                         "filter, since what the browser sends back is untrusted.</p>"))
    editor = box.add_widget(WTextEdit("<p>Try <strong>bold</strong>, <em>italic</em> and a "
                                      "list.</p>"))
    editor.set_configuration_setting("height", 220)
    editor.set_tool_bar(0, "undo redo | bold italic underline | bullist numlist | link")
    preview = box.add_widget(WPushButton("Preview"))
    shown = box.add_widget(WText(""))
    preview.clicked.connect(lambda: setattr(shown, "text", editor.text))

    box.add_widget(WBreak())
    box.add_widget(WText("Your nickname (click it to change it): "))
    nickname = box.add_widget(WInPlaceEdit("Captain Korvel"))
    nickname.placeholder_text = "(click to choose one)"
    heard = box.add_widget(WText(""))
    nickname.value_changed.connect(lambda text: setattr(heard, "text", f" Saved: {text}"))

    box.add_widget(WBreak())
    box.add_widget(WText("A colour: "))
    picker = box.add_widget(WColorPicker(WColor(36, 50, 74)))
    picked = box.add_widget(WText(""))

    def show_colour():
        c = picker.color
        picked.text = f" red {c.red}, green {c.green}, blue {c.blue}"

    picker.changed.connect(show_colour)

    box.add_widget(WBreak())
    password = WPasswordEdit()
    password.min_length = 8
    password.pattern = ".*[0-9].*"
    password.invalid_no_match_text = "Put a digit in it"
    password.placeholder = "8 characters, one digit"
    box.add_widget(WLabel("A password: ")).set_buddy(password)
    box.add_widget(password)


def show_fortune(text, error, message):
    if error:
        text.text = f" The request failed: {error}"
    else:
        text.text = f" The server says ({message.status}): {message.body}"


def build_layouts(box):
    """A small application window made of layouts: a border layout with a tool bar (a
    horizontal box) on top, a menu (a vertical box) on the left, a grid of tiles in the
    centre and a status line at the bottom. Make the browser window narrower or wider:
    everything follows it."""
    box.add_widget(WText("<h2>Layouts</h2>"))
    box.add_widget(WText("<p class=\"hint\">Resize the window: the centre takes the room the "
                         "edges leave, the tool bar's search field stretches, and the tiles "
                         "keep their 2:1 columns.</p>"))
    frame = box.add_widget(WContainerWidget())
    frame.style_class = "frame"
    frame.set_height(300)
    border = WBorderLayout()

    toolbar = WContainerWidget()
    toolbar.style_class = "bar"
    tools = WHBoxLayout()
    tools.add_widget(WText("<b>Notes</b>"))
    search = tools.add_widget(WLineEdit(), 1)
    search.placeholder = "a note to add"
    add = tools.add_widget(WPushButton("Add"))
    toolbar.set_layout(tools)
    border.add_widget(toolbar, LayoutPosition.North)

    menu = WContainerWidget()
    items = WVBoxLayout()
    items.add_widgets([WText("Inbox"), WText("Today"), WText("Later")])
    items.add_stretch(1)  # keeps the entries at the top
    menu.set_layout(items)
    border.add_widget(menu, LayoutPosition.West)

    center = WContainerWidget()
    center.style_class = "scroll"
    grid = WGridLayout()
    grid.set_column_stretch(0, 2)
    grid.set_column_stretch(1, 1)
    grid.add_widget(tile("Buy basil"), 0, 0)
    grid.add_widget(tile("Call the bakery"), 0, 1)
    grid.add_widget(tile("This one spans both columns"), 1, 0, column_span=2)
    center.set_layout(grid)
    border.add_widget(center, LayoutPosition.Center)

    status = border.add_widget(WText("3 notes"), LayoutPosition.South)
    frame.set_layout(border)
    notes = [3]  # how many tiles there are; new ones fill rows two by two from row 2

    def add_note():
        text = search.text.strip()
        if not text:
            return
        added = notes[0] - 3
        grid.add_widget(tile(text), 2 + added // 2, added % 2)  # the page gets just the tile
        notes[0] += 1
        search.text = ""
        status.text = f"{notes[0]} notes"

    add.clicked.connect(add_note)
    search.enter_pressed.connect(add_note)


def tile(text):
    widget = WText(text)
    widget.style_class = "tile"
    return widget


def build_planner(box):
    """A trip planner: the form is one template whose text has places for its widgets (a
    date edit with a calendar that pops up, a time edit, buttons), and the stops go into a
    table that grows and shrinks a row at a time."""
    box.add_widget(WText("<h2>Plan a trip</h2>"))
    form = box.add_widget(WTemplate(
        "<p class='hint'>This form is a template: its text has places for the widgets. "
        "Click the date for a calendar; days before today cannot be picked.</p>"
        "<p>Stop in ${town} on ${day} at ${time} ${add} ${remove}</p>"
        "${<empty>}<p class='hint'>No stops yet.</p>${</empty>}"
        "<p>${summary}</p>"))
    town = form.bind_widget("town", WLineEdit())
    town.placeholder = "a town"
    today = datetime.date.today()
    day = form.bind_widget("day", WDateEdit())
    day.set_format("dd/MM/yyyy")
    day.bottom = today
    day.date = today
    time = form.bind_widget("time", WTimeEdit())
    time.set_format("HH:mm")
    time.set_width(60)
    time.time = datetime.time(9, 0)
    add = form.bind_widget("add", WPushButton("Add stop"))
    remove = form.bind_widget("remove", WPushButton("Remove last"))

    # A bound widget changes on its own; changing the text around it (a condition, a bound
    # string) writes the template again.
    summary = form.bind_widget("summary", WText(""))
    stops = box.add_widget(WTable())
    stops.style_class = "stops"

    def show_count(message=None):
        count = stops.row_count
        form.set_condition("empty", count == 0)
        text = message or (f"{count} stop{'s' if count != 1 else ''} planned." if count else "")
        summary.text = html.escape(text)

    def add_stop():
        if not town.text.strip() or day.date is None or time.time is None:
            show_count("Give a town, a day from today on and a time (HH:mm) first.")
            return
        when = datetime.datetime.combine(day.date, time.time)
        row = stops.insert_row(stops.row_count)
        for column, text in enumerate([town.text.strip(), when.strftime("%a %d %b %Y"),
                                       when.strftime("%H:%M")]):
            row.element_at(column).add_widget(WText(html.escape(text)))
        town.text = ""
        show_count()

    def remove_stop():
        if stops.row_count:
            stops.remove_row(stops.row_count - 1)
        show_count()

    add.clicked.connect(add_stop)
    remove.clicked.connect(remove_stop)
    show_count()


TOUR = [
    ("Widgets", "Every widget is a Python object; its signals call your functions."),
    ("Changes", "A change in Python reaches the page as a small change, not a new page."),
    ("Threads", "The server runs sessions on its own threads; Python code runs one at a time."),
]


def build_tour(box):
    """A tour in three cards: a stacked widget shows one child at a time, and switching
    only hides one card and shows the next."""
    box.add_widget(WText("<h2>A stack of cards</h2>"))
    cards = box.add_widget(WStackedWidget())
    for title, text in TOUR:
        card = cards.add_widget(WContainerWidget())
        card.style_class = "tile"
        card.add_widget(WText(f"<b>{title}</b>: {html.escape(text)}"))
    back = box.add_widget(WPushButton("Back"))
    forward = box.add_widget(WPushButton("Next"))
    where = box.add_widget(WText(""))
    where.style_class = "hint"

    def show(step):
        cards.current_index = (cards.current_index + step) % cards.count
        where.text = f"card {cards.current_index + 1} of {cards.count}"

    back.clicked.connect(lambda: show(-1))
    forward.clicked.connect(lambda: show(1))
    show(0)


GUIDE = [
    ("Overview", "A menu is a list of links; the one you pick shows its page in a stack."),
    ("Paths", "Each page has an internal path: look at the address bar, then press Back."),
    ("Loading", "A page's widgets are made when it is first shown, not before."),
]


def build_menus(box):
    """A menu over a stack that follows internal paths, tabs that switch and close, a panel
    that collapses and a group box."""
    box.add_widget(WText("<h2>Menus, tabs and panels</h2>"))
    pages = WStackedWidget()
    menu = box.add_widget(WMenu(pages))
    box.add_widget(pages)
    for title, text in GUIDE:
        page = WContainerWidget()
        page.style_class = "tile"
        page.add_widget(WText(html.escape(text)))
        menu.add_item(WMenuItem(title, page))
    menu.set_internal_path_enabled("/guide")
    picked = box.add_widget(WText(""))
    picked.style_class = "hint"
    menu.item_selected.connect(lambda item: setattr(picked, "text", f"you picked {item.text}"))

    tabs = box.add_widget(WTabWidget())
    for name, text in (("Python", "Write the whole application in Python."),
                       ("Browser", "The page updates itself from the server's changes."),
                       ("Closeable", "This tab has a close icon: try it.")):
        tabs.add_tab(WText(text), name)
    tabs.set_tab_closeable(2, True)
    shown = box.add_widget(WText(""))
    shown.style_class = "hint"
    tabs.current_changed.connect(
        lambda index: setattr(shown, "text", f"tab {tabs.tab_text(index)} is shown"))

    panel = box.add_widget(WPanel())
    panel.title = "Options (click to fold)"
    panel.collapsible = True
    options = WGroupBox("Toppings")
    for name in ("Olives", "Capers", "Basil"):
        options.add_widget(WCheckBox(name))
    panel.set_central_widget(options)
STAR_NAMES = ["Altair", "Betelgeuse", "Capella", "Deneb", "Electra", "Fomalhaut", "Gacrux",
              "Hadar", "Izar", "Jabbah", "Kochab", "Lesath", "Mizar", "Nunki", "Okab",
              "Polaris", "Rigel", "Sirius", "Thuban", "Vega"]
CATALOGUE_SIZE = 3000

SKY = [("Solar system", [("Inner planets", ["Mercury", "Venus", "Earth", "Mars"]),
                         ("Outer planets", ["Jupiter", "Saturn", "Uranus", "Neptune"]),
                         ("Dwarf planets", ["Ceres", "Pluto", "Eris"])]),
       ("Nearby stars", [("Alpha Centauri", ["Proxima", "Rigil Kentaurus", "Toliman"]),
                         ("Sirius", ["Sirius A", "Sirius B"])])]


def catalogue_model():
    """A catalogue of made-up stars: a name, a distance and a magnitude per row, the numbers
    written right-aligned to a fixed width, so that sorting the text sorts the numbers."""
    model = WStandardItemModel(CATALOGUE_SIZE, 3)
    for column, title in enumerate(("Star", "Distance (ly)", "Magnitude")):
        model.set_header_data(column, title)
    for row in range(CATALOGUE_SIZE):
        name = f"{STAR_NAMES[row % len(STAR_NAMES)]} {row // len(STAR_NAMES) + 1:03d}"
        distance = (row * 7919) % 10000 / 10
        magnitude = (row * 104729) % 1500 / 100
        model.set_item(row, 0, WStandardItem(name))
        model.set_item(row, 1, WStandardItem(f"{distance:7.1f}"))
        model.set_item(row, 2, WStandardItem(f"{magnitude:5.2f}"))
    return model


def sky_model():
    """A tree: groups of objects in the sky, two levels deep."""
    model = WStandardItemModel()
    for name, groups in SKY:
        top = WStandardItem(name)
        for group, members in groups:
            node = WStandardItem(group)
            for member in members:
                node.append_row([WStandardItem(member)])
            top.append_row([node])
        model.append_row([top])
    model.set_header_data(0, "Objects in the sky")
    return model


def build_data_views(box):
    """A table view of a few thousand rows (the page holds only the rows near the ones in
    view and asks for more as you scroll; click a header to sort, drag its edge to resize,
    click a row to select it) and a tree view whose branches open on a click."""
    box.add_widget(WText("<h2>Tables and trees of data</h2>"))
    box.add_widget(WText(f"<p class=\"hint\">{CATALOGUE_SIZE:,} stars: scroll, sort by a "
                         "header, drag a header's edge, click a row.</p>"))
    table = box.add_widget(WTableView())
    table.set_height(260)
    table.model = catalogue_model()
    table.selection_mode = SelectionMode.Single
    table.set_column_width(0, WLength(180))
    picked = box.add_widget(WText("Click a star."))
    picked.style_class = "hint"

    def pick(index, event):
        star = table.model.display_data(table.model.index(index.row, 0))
        picked.text = f"Selected: {star} (row {index.row + 1} as sorted)"

    table.clicked.connect(pick)

    tree = box.add_widget(WTreeView())
    tree.set_height(220)
    tree.model = sky_model()
    tree.set_column_width(0, WLength(260))
    opened = box.add_widget(WText("Open a branch with its arrow."))
    opened.style_class = "hint"

    def clicked(index, event):
        opened.text = f"You clicked {tree.model.display_data(index)}."

    tree.clicked.connect(clicked)
def build_drag_drop(box):
    """Fruit dragged into a basket (each drop reaches Python with its source and type), a list
    that tells how far it is scrolled, and a spot that counts touches on a touch screen."""
    box.add_widget(WText("<h2>Drag, drop and scroll</h2>"))
    box.add_widget(WText("<p class=\"hint\">Drag a fruit into the basket.</p>"))
    shelf = box.add_widget(WContainerWidget())
    for name in FRUIT:
        fruit = shelf.add_widget(WText(name))
        fruit.style_class = "fruit"
        fruit.set_draggable("text/x-fruit")
    basket = box.add_widget(WContainerWidget())
    basket.style_class = "basket"
    basket.accept_drops("text/x-fruit", "over")
    content = basket.add_widget(WText("The basket is empty."))
    picked = []

    def dropped(event):
        fruit = event.source
        picked.append(fruit.text)
        fruit.hidden = True  # it is in the basket now
        content.text = "In the basket: " + ", ".join(picked)

    basket.dropped.connect(dropped)

    listing = box.add_widget(WContainerWidget())
    listing.style_class = "long-list"
    for n in range(1, 31):
        listing.add_widget(WText(f"Line {n} of a list that scrolls"))
        listing.add_widget(WBreak())
    where = box.add_widget(WText("Scroll the list."))
    where.style_class = "hint"
    listing.scrolled.connect(lambda e: setattr(
        where, "text", f"Scrolled {e.scroll_y} px of {e.viewport_height} px visible."))

    touches = box.add_widget(WText(" On a touch screen, tap here."))
    touches.touch_started.connect(lambda e: setattr(
        touches, "text", f" {len(e.touches)} finger(s) down."))
# Where the map's tiles come from: the demo's own, unless --tiles names another source.
TILES = "tiles/{z}/{x}/{y}.svg"
LEUVEN = LeafletMapCoordinate(50.8798, 4.7005)


def build_map(box):
    """A Leaflet map: a pin with a popup, a tooltip, and a push button placed on the map."""
    box.add_widget(WText("<h2>A map</h2>"))
    leaflet = box.add_widget(WLeafletMap())
    leaflet.style_class = "map"
    leaflet.add_tile_layer(TILES, Json.Object({"maxZoom": 18, "attribution": "tiles: the demo"}))
    leaflet.pan_to(LEUVEN)
    leaflet.zoom_level = 14
    pin = leaflet.add_marker(WLeafletMapLeafletMarker(LEUVEN))
    pin.add_popup(WLeafletMapPopup("Hello from Python! Click the pin to close me.")).open()
    pin.add_tooltip(WLeafletMapTooltip("A pin placed by the server"))
    button = WPushButton("Clicked 0 times")
    clicks = [0]

    def clicked():
        clicks[0] += 1
        button.text = f"Clicked {clicks[0]} times"

    button.clicked.connect(clicked)
    leaflet.add_marker(WLeafletMapWidgetMarker(LeafletMapCoordinate(50.8760, 4.7100), button))
    status = box.add_widget(WText(""))
    status.style_class = "hint"
    leaflet.zoom_level_changed.connect(lambda zoom: setattr(status, "text", f"zoom level {zoom}"))

    # Google's maps need a key of your own: without one the map says where it goes.
    box.add_widget(WText("<h3>Google Maps</h3>"))
    google = box.add_widget(WGoogleMap(GoogleMapsVersion.v3))
    google.style_class = "map google"
    google.set_center(GoogleMapCoordinate(LEUVEN.latitude, LEUVEN.longitude), 13)
    google.add_marker(GoogleMapCoordinate(LEUVEN.latitude, LEUVEN.longitude))


def build_qr_code(box, env):
    """The QR code of this page's address: point a phone at it."""
    box.add_widget(WText("<h2>A QR code of this page</h2>"))
    address = f"{env.url_scheme}://{env.host_name}/"
    code = box.add_widget(WQrCode(address, ErrorCorrectionLevel.Medium, 4.0))
    line = box.add_widget(WContainerWidget())
    line.add_widget(WText(f"{html.escape(address)} "))
    colors = [(36, 50, 74), (180, 40, 60), (0, 0, 0)]
    turn = [0]

    def tint():
        brush = code.brush
        brush.set_color(WColor(*colors[turn[0] % len(colors)]))
        turn[0] += 1
        code.brush = brush

    line.add_widget(WPushButton("Change its colour")).clicked.connect(tint)


def melody_wav(notes, beat=0.3, rate=8000):
    """A WAV of a little tune: each note (a frequency in Hz, 0 for a rest) a beat long, with
    a soft start and end so the notes do not click."""
    frames = bytearray()
    length = int(beat * rate)
    for hertz in notes:
        for i in range(length):
            envelope = min(1.0, i / 200, (length - i) / 400)
            sample = math.sin(2 * math.pi * hertz * i / rate) if hertz else 0.0
            frames += int(9000 * envelope * sample).to_bytes(2, "little", signed=True)
    out = io.BytesIO()
    with wave.open(out, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(bytes(frames))
    return out.getvalue()


# Made once, as the server starts: a short tune for the player and a chime for the sound.
TUNE = melody_wav([392, 440, 494, 523, 494, 440, 392, 0, 330, 392, 440, 392, 330, 294, 262, 0])
CHIME = melody_wav([1046, 1318], beat=0.15)


def build_media(box):
    """A media player of a tune generated in Python (a WAV made with the wave module): its
    controls act in the page at once, while Python hears where it is and can pause it or
    jump; and a sound the page plays on its own, without an element of its own."""
    box.add_widget(WText("<h2>Media</h2>"))
    player = box.add_widget(WMediaPlayer(MediaType.Audio))
    player.add_source(MediaEncoding.WAV, WMemoryResource("audio/wav", TUNE))
    player.set_title("A tune made by Python")
    heard = box.add_widget(WContainerWidget()).add_widget(
        WText("Press play: Python hears where the tune is."))
    player.time_updated.connect(lambda t: setattr(heard, "text", f"Python heard: {t:.1f} s"))
    player.ended.connect(lambda: setattr(heard, "text", "Python heard: the end."))
    line = box.add_widget(WContainerWidget())
    line.add_widget(WPushButton("Pause from Python")).clicked.connect(player.pause)
    line.add_widget(WPushButton("Back to the start")).clicked.connect(lambda: player.seek(0))
    chime = WSound()
    chime.add_source(MediaEncoding.WAV, WMemoryResource("audio/wav", CHIME))
    line.add_widget(WPushButton("Ring the chime")).clicked.connect(chime.play)
# A few hundred people to invite: every first name with every family name.
FIRST_NAMES = ["Ada", "Alan", "Anna", "Barbara", "Bjarne", "Claude", "Donald", "Edsger",
               "Emmy", "Frances", "Grace", "Guido", "Hedy", "Ivan", "Jean", "John", "Karen",
               "Ken", "Linus", "Margaret", "Niklaus", "Radia", "Sophie", "Tim"]
FAMILY_NAMES = ["Lovelace", "Turing", "Liskov", "Shannon", "Knuth", "Dijkstra", "Noether",
                "Hopper", "Lamarr", "Ritchie", "Wirth", "Hamilton", "Perlman", "van Rossum"]
PEOPLE = sorted(f"{first} {family}" for first in FIRST_NAMES for family in FAMILY_NAMES)


def build_suggestions(box):
    """A line edit that suggests people to invite, several of them, comma separated."""
    box.add_widget(WText("<h2>Suggestions</h2>"))
    box.add_widget(WText(f"Type the start of a first or family name: {len(PEOPLE)} people "
                         "are suggested, filtered in the page as you type. Up, Down and "
                         "Enter choose one, or a click; the arrow at the right shows them all."))
    options = Options()
    options.highlight_begin_tag = "<b>"
    options.highlight_end_tag = "</b>"
    options.list_separator = ","
    options.whitespace = " "
    options.word_separators = " -"
    options.append_replaced_text = ", "
    line = box.add_widget(WContainerWidget())
    line.add_widget(WText("Invite: "))
    invite = line.add_widget(WLineEdit())
    invite.placeholder = "a person"
    invite.style_class = "invite"
    popup = box.add_widget(WSuggestionPopup(options))
    for person in PEOPLE:
        popup.add_suggestion(person)
    popup.set_drop_down_icon_unfiltered(True)
    popup.for_edit(invite, PopupTrigger.Editing | PopupTrigger.DropDownIcon)
    invited = box.add_widget(WText(""))
    invited.style_class = "hint"

    def chose(row, edit):
        names = [n.strip() for n in edit.text.split(",") if n.strip()]
        invited.text = f"Picked {PEOPLE[row]}; invited so far: {len(names)}."

    popup.activated.connect(chose)
def build_navigation(box):
    """A navigation bar with a popup menu, a tool bar with a split button, and a badge."""
    box.add_widget(WText("<h2>Navigation</h2>"))
    said = WText("")
    said.style_class = "hint"

    def tell(text):
        said.text = text

    nav = box.add_widget(WNavigationBar())
    nav.set_title("korvel", "#section-0")
    nav.set_responsive(True)
    places = nav.add_menu(WMenu())
    for name in ("Home", "Guide"):
        places.add_item(name)
    places.item_selected.connect(lambda item: tell(f"you went to {item.text}"))
    more = nav.add_widget(WPushButton("More \u25be"), AlignmentFlag.Right)
    extras = WPopupMenu()
    for name in ("Settings", "Help", "Sign out"):
        extras.add_item(name)
    extras.set_button(more)
    extras.triggered.connect(lambda item: tell(f"you picked {item.text} from the popup"))
    # The popup floats above the page and stays the program's: this slot keeps it alive.
    more.clicked.connect(lambda: tell("" if extras.hidden else "pick one, or press Escape"))

    bar = box.add_widget(WToolBar())
    for name in ("Bold", "Italic"):
        bar.add_button(WPushButton(name)).clicked.connect(
            lambda name=name: tell(f"{name} pressed"))
    bar.add_separator()
    save = bar.add_button(WSplitButton("Save"))
    save_menu = WPopupMenu()
    for name in ("Save as...", "Save a copy"):
        save_menu.add_item(name)
    save.set_menu(save_menu)
    save.action_button.clicked.connect(lambda: tell("saved"))
    save_menu.triggered.connect(lambda item: tell(f"{item.text} chosen"))
    inbox = bar.add_widget(WBadge("3"), AlignmentFlag.Right)

    line = box.add_widget(WContainerWidget())
    line.add_widget(WText("Right-click-free context menu: "))
    here = line.add_widget(WPushButton("Open at the pointer"))
    at_pointer = WPopupMenu()
    for name in ("Cut", "Copy", "Paste"):
        at_pointer.add_item(name)
    at_pointer.triggered.connect(lambda item: tell(f"{item.text} (at the pointer)"))
    here.clicked.connect(lambda event: at_pointer.popup(event))
    read = line.add_widget(WPushButton("Read a message"))

    def read_one():
        left = max(0, int(inbox.text or "0") - 1)
        inbox.text = str(left)
        tell(f"{left} unread")

    read.clicked.connect(read_one)
    box.add_widget(said)
def build_icons_and_popups(box):
    """Icons from the icon font the toolkit serves, a star that switches, a popup at its
    button, a loading message during a slow answer, and a notification of the browser."""
    box.add_widget(WText("<h2>Icons and popups</h2>"))
    icons = box.add_widget(WContainerWidget())
    for name, size in (("gear", 1.0), ("music", 1.5), ("rocket", 2.0), ("heart", 2.5)):
        icons.add_widget(WIcon(name)).size = size
        icons.add_widget(WText(" "))

    line = box.add_widget(WContainerWidget())
    star = line.add_widget(WIconPair("star-o", "star"))
    star.set_icons_type(IconType.IconName)
    liked = line.add_widget(WText(" Click the star to keep this section."))
    star.icon1_clicked.connect(lambda: setattr(liked, "text", " Kept: it is your favourite."))
    star.icon2_clicked.connect(lambda: setattr(liked, "text", " Not kept any more."))

    line = box.add_widget(WContainerWidget())
    helper = line.add_widget(WPushButton("What is this?"))
    tip = WContainerWidget()
    tip.add_widget(WText("A popup: it floats below its button and goes away when you "
                         "click anywhere else."))
    tip.style_class = "tip"
    popup = line.add_widget(WPopupWidget(tip))
    popup.set_anchor_widget(helper)
    popup.transient = True
    helper.clicked.connect(lambda: setattr(popup, "hidden", False))

    # The page shows the indicator only while an answer is late, here the slow button's.
    box.add_widget(WDefaultLoadingIndicator()).set_message("Working on it...")
    line = box.add_widget(WContainerWidget())
    slow = line.add_widget(WPushButton("Think for a second"))
    thought = line.add_widget(WText(""))

    def think():
        time.sleep(1.0)
        thought.text = " Done: the answer is 42."

    slow.clicked.connect(think)

    line = box.add_widget(WContainerWidget())
    notify = line.add_widget(WPushButton("Send me a notification"))
    heard = line.add_widget(WText(""))
    notification = WNotification("Hello from korvel", "This came from Python.")
    notification.clicked.connect(lambda: setattr(heard, "text", " You clicked it."))
    notification.error.connect(
        lambda: setattr(heard, "text", " The browser did not allow notifications."))
    notification.shown.connect(lambda: setattr(heard, "text", " Sent: look for it."))
    notify.clicked.connect(notification.send)  # the slot keeps the notification alive


def map_tile(request, response):
    """A tile of the demo's own map: a soft colour per tile, a grid, and its address."""
    parts = request.path_info.strip("/").removesuffix(".svg").split("/")
    z, x, y = (int(p) if p.isdigit() else 0 for p in (parts + ["0", "0", "0"])[:3])
    hue = (x * 47 + y * 83 + z * 29) % 360
    response.set_mime_type("image/svg+xml")
    response.write(
        f'<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256">'
        f'<rect width="256" height="256" fill="hsl({hue},45%,88%)"/>'
        f'<path d="M0 128H256M128 0V256" stroke="hsl({hue},30%,75%)" stroke-dasharray="4 4"/>'
        f'<rect width="256" height="256" fill="none" stroke="hsl({hue},25%,70%)"/>'
        f'<text x="8" y="20" font-family="sans-serif" font-size="12" fill="#667">'
        f'{z}/{x}/{y}</text></svg>'.encode())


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
    host = option(arguments, "--http-address")
    host = f"[{host}]" if ":" in host else host
    return f"http://{host}:{option(arguments, '--http-port')}"


def fortune(request, response):
    response.set_mime_type("text/plain; charset=utf-8")
    response.write(FORTUNES[int(time.time()) % len(FORTUNES)])


def main(argv):
    global SELF_URL, TILES
    tiles = option(argv, "--tiles")
    if tiles:
        TILES = tiles
    argv = [arg for i, arg in enumerate(argv)
            if not (arg.startswith("--tiles=") or arg == "--tiles"
                    or (i > 0 and argv[i - 1] == "--tiles"))]
    arguments = configuration(argv)
    SELF_URL = served_address(arguments).replace("://0.0.0.0:", "://127.0.0.1:").replace(
        "://[::]:", "://127.0.0.1:")
    server = WServer()
    server.set_server_configuration(arguments)
    server.add_entry_point(EntryPointType.Application, factory, "/")
    server.add_resource(WMemoryResource("text/css", STYLE), "/demo.css")
    server.add_resource(CallbackResource(fortune), "/fortune")
    server.add_resource(CallbackResource(map_tile), "/tiles")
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
