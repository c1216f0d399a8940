"""Data in views: a table of a catalogue of stars that sorts by a header, and a tree whose
branches open on a click."""

from korvel import (SelectionMode, WLength, WStandardItem, WStandardItemModel, WTableView, WText,
                    WTreeView)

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
