"""Forms: a line edit and a button, fields the server validates, inputs whose every change
Python sums up, and a pizza order made of choice widgets and a progress bar."""

from korvel import (WBreak, WButtonGroup, WComboBox, WContainerWidget, WDoubleSpinBox,
                    WEmailValidator, WIntValidator, WLabel, WLineEdit, WProgressBar, WPushButton,
                    WRadioButton, WSelectionBox, WSlider, WSpinBox, WText, WTextArea)

# One validator of each kind for every session: validation only reads them.
AGE = WIntValidator(0, 150)
AGE.mandatory = True
EMAIL = WEmailValidator()

CRUSTS = ["thin", "thick"]


def build_hello(box):
    """A line edit and a button: Python greets whoever types a name."""
    box.add_widget(WText("<h2>Hello</h2>"))
    name = WLineEdit()
    box.add_widget(WLabel("Your name: ")).set_buddy(name)
    box.add_widget(name)
    name.placeholder = "type a name"
    greet = box.add_widget(WPushButton("Greet me"))
    greeting = box.add_widget(WText(""))

    def say_hello():
        greeting.text = f" Hello, {name.text.strip() or 'stranger'}!"

    greet.clicked.connect(say_hello)
    name.enter_pressed.connect(say_hello)


def build_sign_up(box):
    """Fields with validators: the browser checks them as the user types, the server again
    when the form is sent."""
    box.add_widget(WText("<h2>Sign up</h2>"))
    box.add_widget(WText("<p class=\"hint\">Each field is checked as you type (hover a "
                         "red one for the reason), and again on the server when you "
                         "sign up.</p>"))
    fields = []
    for label, validator in (("Age: ", AGE), ("E-mail: ", EMAIL)):
        field = WLineEdit()
        box.add_widget(WLabel(label)).set_buddy(field)
        box.add_widget(field)
        field.set_validator(validator)
        fields.append(field)
    submit = box.add_widget(WPushButton("Sign up"))
    verdict = box.add_widget(WText(""))

    def sign_up():
        # The server checked each field the user changed as this click arrived; a field
        # left alone is checked here.
        problems = [f.validator.validate(f.text).message for f in fields if f.validator]
        problems = [p for p in problems if p]
        verdict.text = " " + ("; ".join(problems) if problems else "Signed up, thank you!")

    submit.clicked.connect(sign_up)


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

    # A slot that takes no parameters is called without the signal's arguments, so one
    # function serves signals that carry an int, a float or nothing.
    def summarise():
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


def build_pizza(box):
    """A pizza order: a combo box, a selection box, a radio group and a progress bar."""
    box.add_widget(WText("<h2>Order a pizza</h2>"))
    line = box.add_widget(WContainerWidget())
    pizza = WComboBox()
    line.add_widget(WLabel("Pizza: ")).set_buddy(pizza)
    line.add_widget(pizza)
    pizza.add_items(["Margherita", "Funghi", "Quattro formaggi", "Diavola"])
    # string_activated carries the text picked: a slot with a parameter receives it.
    pizza.string_activated.connect(
        lambda name: setattr(order, "text", f" A {name}, good choice."))

    line = box.add_widget(WContainerWidget())
    drink = WSelectionBox()
    line.add_widget(WLabel("Drink: ")).set_buddy(drink)
    line.add_widget(drink)
    drink.add_items(["Water", "Lemonade", "Espresso"])
    drink.vertical_size = 3

    line = box.add_widget(WContainerWidget())
    line.style_class = "choices"
    line.add_widget(WText("Crust: "))
    crust = WButtonGroup()  # a group lives while someone holds it: baked() below does
    for i, name in enumerate(CRUSTS):
        crust.add_button(line.add_widget(WRadioButton(name)), i)
    crust.selected_button_index = 0

    line = box.add_widget(WContainerWidget())
    bake = line.add_widget(WPushButton("Bake"))
    oven = line.add_widget(WProgressBar())
    oven.set_format("baking: %.0f %%")
    order = line.add_widget(WText(""))

    def bake_more():
        oven.value = 0 if oven.value >= oven.maximum else oven.value + 25

    def baked(value):
        if value < oven.maximum:
            order.text = " Press Bake again..." if value else ""
            return
        chosen = drink.current_index
        dough = CRUSTS[crust.checked_id] if crust.checked_id >= 0 else "no"
        order.text = (
            f" Your {pizza.item_text(pizza.current_index)} with a {dough} crust"
            + (f" and {drink.item_text(chosen).lower()}" if chosen >= 0 else "")
            + " is ready!")

    bake.clicked.connect(bake_more)
    oven.value_changed.connect(baked)
