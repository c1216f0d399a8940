"""Finding one's way: a menu whose pages follow the internal path, tabs, a collapsible panel
and a group box; a navigation bar with a popup menu, a tool bar with a split button and a
badge."""

import html
from functools import partial

from korvel import (AlignmentFlag, WBadge, WCheckBox, WContainerWidget, WGroupBox, WMenu, WMenuItem,
                    WNavigationBar, WPanel, WPopupMenu, WPushButton, WSplitButton, WStackedWidget,
                    WTabWidget, WText, WToolBar)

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
        # clicked carries the mouse event, and a slot that can take a parameter receives it:
        # `lambda name=name: ...` would get the event as its name. A partial that takes no
        # more parameters is called with none.
        bar.add_button(WPushButton(name)).clicked.connect(partial(tell, f"{name} pressed"))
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
