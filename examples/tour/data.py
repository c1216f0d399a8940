"""Data in views: a table of 100,000 stars that sorts by a header, and a tree whose branches
open on a click."""

from korvel import (ItemDataRole, SelectionMode, WLength, WSortFilterProxyModel, WStandardItem,
                    WStandardItemModel, WTableView, WText, WTreeView)

from .catalogue import SIZE, SORT_ROLE, Catalogue

SKY = [("Solar system", [("Inner planets", ["Mercury", "Venus", "Earth", "Mars"]),
                         ("Outer planets", ["Jupiter", "Saturn", "Uranus", "Neptune"]),
                         ("Dwarf planets", ["Ceres", "Pluto", "Eris"])]),
       ("Nearby stars", [("Alpha Centauri", ["Proxima", "Rigil Kentaurus", "Toliman"]),
                         ("Sirius", ["Sirius A", "Sirius B"])])]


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
    """A table view of 100,000 rows (the page holds only the rows near the ones in view and
    asks for more as you scroll; click a header to sort, drag its edge to resize, click a row
    to select it) and a tree view whose branches open on a click. The table's model is this
    session's own, seen through a proxy that sorts it."""
    box.add_widget(WText("<h2>Tables and trees of data</h2>"))
    box.add_widget(WText(f"<p class=\"hint\">{SIZE:,} stars, each cell worked out by Python "
                         "when it is needed: scroll to the end, sort by a header, "
                         "drag a header's edge, click a row.</p>"))
    table = box.add_widget(WTableView())
    table.set_height(260)
    stars = WSortFilterProxyModel()
    stars.source_model = Catalogue()
    stars.sort_role = ItemDataRole(SORT_ROLE)
    table.model = stars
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
