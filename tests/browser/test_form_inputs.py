"""Labels, text areas, spin boxes and sliders in a real browser: what the user does, what
Python sees, and the signals it gets."""

import pytest

from korvel import (Key, Orientation, WApplication, WContainerWidget, WDoubleSpinBox, WLabel,
                    WLineEdit, WPushButton, WSlider, WSpinBox, WText, WTextArea)
from serving import serving


class Form:
    """One session's widgets; its slots record what Python sees (the test thread reads only
    these records, never the widgets, which belong to the session)."""

    def __init__(self, env):
        self.app = WApplication(env)
        self.signals = []
        self.reports = []
        root = self.app.root

        row = root.add_widget(WContainerWidget())
        self.label = row.add_widget(WLabel("Name"))
        self.name = row.add_widget(WLineEdit())
        self.label.set_buddy(self.name)

        self.area = root.add_widget(WTextArea())
        self.area.changed.connect(lambda: self.signals.append(("area.changed",)))
        self.area.key_went_down.connect(self.selection_on_escape)

        self.spin = root.add_widget(WSpinBox())
        self.spin.set_range(0, 10)
        self.spin.wrap_around = True
        self.spin.value_changed.connect(lambda v: self.signals.append(("spin", v)))

        self.price = root.add_widget(WDoubleSpinBox())
        self.price.decimals = 2
        self.price.single_step = 0.5
        self.price.value_changed.connect(lambda v: self.signals.append(("price", v)))

        self.slider = root.add_widget(WSlider())
        self.slider.set_width(200)
        self.slider.value_changed.connect(self.slider_changed)
        self.slider.slider_moved.connect(lambda v: self.signals.append(("moved", v)))

        self.vertical = root.add_widget(WSlider(Orientation.Vertical))
        self.vertical.tick_interval = 25

        self.status = root.add_widget(WText("ready"))
        report = root.add_widget(WPushButton("Report"))
        report.clicked.connect(self.report)
        from_server = root.add_widget(WPushButton("Set from server"))
        from_server.clicked.connect(self.set_from_server)

    def slider_changed(self, value):
        self.signals.append(("slider", value))
        self.status.text = f"slider at {value}"

    def selection_on_escape(self, event):
        try:
            key = event.key
        except ValueError:  # a key the Key enumeration does not name (a digit, a letter)
            return
        if key == Key.Escape:
            area = self.area
            self.signals.append(("selection", area.selection_start, area.has_selected_text,
                                 area.cursor_position))

    def report(self):
        self.reports.append({
            "name": self.name.text, "area": self.area.text, "spin": self.spin.value,
            "spin_text": self.spin.text, "price": self.price.value, "slider": self.slider.value,
            "selection": (self.area.selection_start, self.area.cursor_position),
        })
        self.status.text = f"reported {len(self.reports)}"

    def set_from_server(self):
        self.area.text = "from\nthe server"
        self.spin.value = 7
        self.price.value = 1.5
        self.slider.value = 60
        self.status.text = "set"


@pytest.fixture(scope="module")
def forms():
    sessions = []

    def factory(env):
        form = Form(env)
        sessions.append(form)
        return form.app

    with serving(entry_points=[("/", factory)]) as srv:
        yield srv, sessions


def type_in_area(page):
    page.locator("textarea").click()
    page.keyboard.type("line 1\nline 2 \U0001F600")


def select_in_area(page):
    # The page counts code points, as Python does: the emoji is one character.
    page.locator("textarea").click()
    page.keyboard.type("\U0001F600 hello world")
    page.keyboard.press("Escape")  # the cursor at the end
    for _ in range(5):
        page.keyboard.press("Shift+ArrowLeft")
    page.keyboard.press("Escape")  # "world" selected


def step_spin(page, key, times):
    def act(page):
        spin = page.locator("input[type=number]").first
        spin.focus()
        for _ in range(times):
            spin.press(key)
    return act


def type_in(locator, text):
    def act(page):
        field = locator(page)
        field.fill(text)
        field.press("Tab")
    return act


def slide_with_keys(page):
    slider = page.locator("input[type=range]").first
    slider.focus()
    # An event sends the form's values as they are when it leaves: each key waits for the
    # answer to the one before, so that each change carries its own value.
    for value in (1, 2, 3):
        slider.press("ArrowRight")
        page.get_by_text(f"slider at {value}").wait_for()


def drag_slider(page):
    box = page.locator("input[type=range]").first.bounding_box()
    y = box["y"] + box["height"] / 2
    page.mouse.move(box["x"] + 2, y)
    page.mouse.down()
    for step in range(1, 11):
        page.mouse.move(box["x"] + 2 + step * box["width"] / 20, y)
    page.mouse.up()


def click_label_then_type(page):
    page.get_by_text("Name", exact=True).click()
    page.keyboard.type("Ada")


def set_from_server(page):
    # The page's elements must be the same objects afterwards: changed, not re-rendered.
    page.evaluate("""() => { window.before = Array.from(
        document.querySelectorAll('textarea, input[type=number], input[type=range]')); }""")
    page.get_by_role("button", name="Set from server").click()
    page.get_by_text("set", exact=True).wait_for()
    assert page.locator("textarea").input_value() == "from\nthe server"
    assert page.locator("input[type=number]").first.input_value() == "7"
    assert page.locator("input[type=number]").nth(1).input_value() == "1.50"
    assert page.locator("input[type=range]").first.input_value() == "60"
    assert page.evaluate("""() => window.before.every(
        (e, i) => e.isConnected && e === document.querySelectorAll(
            'textarea, input[type=number], input[type=range]')[i])""")


def moved_then_released(signals):
    """A drag: moves on the way (the newest ones at least), one change at the end."""
    moves = [v for name, v in signals if name == "moved"]
    changes = [v for name, v in signals if name == "slider"]
    return len(changes) == 1 and moves and moves[-1] == changes[0] and 20 <= changes[0] <= 80


# (row, what the user does, what Python reads afterwards, the signals Python got)
ROWS = [
    ("text-area-multi-line-emoji", type_in_area, {"area": "line 1\nline 2 \U0001F600"},
     [("area.changed",)]),
    ("text-area-selection", select_in_area, {"selection": (-1, -1)},  # the button has the focus
     [("selection", -1, False, 13), ("selection", 8, True, 13), ("area.changed",)]),
    ("spin-box-arrow-up", step_spin(None, "ArrowUp", 2), {"spin": 2, "spin_text": "2"},
     [("spin", 1), ("spin", 2)]),
    ("spin-box-arrow-down-wraps", step_spin(None, "ArrowDown", 1), {"spin": 10},
     [("spin", 10)]),
    ("spin-box-typed", type_in(lambda p: p.locator("input[type=number]").first, "8"),
     {"spin": 8}, [("spin", 8)]),
    ("spin-box-typed-out-of-range", type_in(lambda p: p.locator("input[type=number]").first,
                                            "42"), {"spin": 0, "spin_text": "42"}, []),
    ("double-spin-box-decimals", type_in(lambda p: p.locator("input[type=number]").nth(1),
                                         "3.14"), {"price": 3.14}, [("price", 3.14)]),
    ("double-spin-box-arrow-steps", lambda page: page.locator("input[type=number]").nth(1)
     .press("ArrowUp"), {"price": 0.5}, [("price", 0.5)]),
    ("slider-keyboard", slide_with_keys, {"slider": 3},
     [("moved", 1), ("slider", 1), ("moved", 2), ("slider", 2), ("moved", 3), ("slider", 3)]),
    ("slider-drag", drag_slider, {}, moved_then_released),
    ("label-click-focuses-buddy", click_label_then_type, {"name": "Ada"}, []),
    ("server-side-change", set_from_server,
     {"area": "from\nthe server", "spin": 7, "price": 1.5, "slider": 60}, []),
]


@pytest.mark.parametrize("act, values, signals", [r[1:] for r in ROWS], ids=[r[0] for r in ROWS])
def test_form_inputs(forms, page, act, values, signals):
    srv, sessions = forms
    page.goto(srv.url)
    page.get_by_text("ready").wait_for()
    form = sessions[-1]
    act(page)
    page.get_by_role("button", name="Report").click()
    page.get_by_text("reported 1").wait_for()
    report = form.reports[0]
    assert {k: report[k] for k in values} == values
    got = [s for s in form.signals]
    if callable(signals):
        assert signals(got), got
    else:
        assert got == signals
