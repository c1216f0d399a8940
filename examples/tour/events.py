"""Events of the pointer and the page: fruit dragged into a basket, a list that reports its
scrolling, and a spot that counts the fingers on a touch screen."""

from korvel import WBreak, WContainerWidget, WText

FRUIT = ["apple", "pear", "plum", "cherry"]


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
