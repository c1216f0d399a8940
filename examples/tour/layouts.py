"""Widgets put together: a form written as a template with places for its widgets, a stack
of cards that shows one at a time, and layouts that share out the room the window gives."""

import datetime
import html

from korvel import (LayoutPosition, ValidationState, WBorderLayout, WContainerWidget, WDateEdit,
                    WGridLayout, WHBoxLayout, WLineEdit, WPushButton, WStackedWidget, WTable,
                    WTemplate, WText, WTimeEdit, WVBoxLayout)


def build_planner(box):
    """A trip planner: the form is one template whose text has places for its widgets (a
    date edit with a calendar that pops up, a time edit, buttons), and the stops go into a
    table that grows and shrinks a row at a time."""
    box.add_style_class("planner")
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
    time.add_style_class("time-field")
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
        # The date and time edits come with validators of their own (the format, and no day
        # before today): act only on what they find valid, as the page shows it.
        checked = (day.validator.validate(day.text), time.validator.validate(time.text))
        if not town.text.strip() or any(r.state != ValidationState.Valid for r in checked):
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


CARDS = [
    ("Widgets", "Every widget is a Python object; its signals call your functions."),
    ("Changes", "A change in Python reaches the page as a small change, not a new page."),
    ("Threads", "The server runs sessions on its own threads; Python code runs one at a time."),
]


def build_cards(box):
    """A tour in three cards: a stacked widget shows one child at a time, and switching
    only hides one card and shows the next."""
    box.add_widget(WText("<h2>A stack of cards</h2>"))
    cards = box.add_widget(WStackedWidget())
    for title, text in CARDS:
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
