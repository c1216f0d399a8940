"""Date and time edits, the calendar, templates and tables in a real browser: what the user
does, what Python sees, and the signals it gets."""

import datetime as dt

import pytest

from korvel import (TextFormat, WApplication, WCalendar, WDateEdit, WPushButton, WTable,
                    WTemplate, WText, WTimeEdit)

HOSTILE = "<b onclick=\"window.ran = 1\">hi</b>"
from serving import serving


class Page:
    """One session's widgets; its slots record what Python sees (the test thread reads only
    these records, never the widgets, which belong to the session)."""

    def __init__(self, env):
        self.app = WApplication(env)
        self.signals = []
        self.reports = []
        root = self.app.root

        self.calendar = root.add_widget(WCalendar())
        self.calendar.id = "cal"
        self.calendar.select(dt.date(2024, 2, 1))  # the month shown, whatever today is
        self.calendar.selection_changed.connect(lambda: self.signals.append(("selection",)))
        self.calendar.clicked.connect(lambda d: self.signals.append(("clicked", d)))
        self.calendar.activated.connect(lambda d: self.signals.append(("activated", d)))

        self.european = root.add_widget(WDateEdit())
        self.european.id = "european"
        self.european.set_format("dd/MM/yyyy")

        self.bounded = root.add_widget(WDateEdit())
        self.bounded.id = "bounded"
        self.bounded.bottom = dt.date(2024, 1, 10)
        self.bounded.date = dt.date(2024, 1, 15)
        self.bounded.changed.connect(lambda: self.signals.append(("bounded.changed",)))

        self.time = root.add_widget(WTimeEdit())
        self.time.id = "time"
        self.time.set_format("HH:mm")

        self.presses = 0
        self.template = root.add_widget(WTemplate(
            "<p class='xhtml'>${x}</p><p class='plain'>${plain}</p><p class='unsafe'>${unsafe}</p>"
            "<p>${button} pressed <span class='count'>${count}</span> times"
            "${<pressed>}<i>, thank you</i>${</pressed>}</p>"))
        self.template.id = "tpl"
        self.template.bind_string("x", HOSTILE)
        self.template.bind_string("plain", HOSTILE, TextFormat.Plain)
        self.template.bind_string("unsafe", HOSTILE, TextFormat.UnsafeXHTML)
        self.template.bind_int("count", 0)
        button = self.template.bind_widget("button", WPushButton("Press"))
        button.clicked.connect(self.pressed)

        self.table = root.add_widget(WTable())
        self.table.id = "tbl"
        for r in range(3):
            for c in range(3):
                self.table.element_at(r, c).add_widget(WText(f"{r},{c}"))
        corner = self.table.element_at(0, 0)
        corner.row_span = corner.column_span = 2
        self.edited = None
        for label, slot in [("Add row", self.add_row), ("Remove row", self.remove_row),
                            ("Edit cell", self.edit_cell)]:
            root.add_widget(WPushButton(label)).clicked.connect(slot)

        self.status = root.add_widget(WText("ready"))
        report = root.add_widget(WPushButton("Report"))
        report.clicked.connect(self.report)

    def pressed(self):
        self.presses += 1
        self.signals.append(("pressed",))
        self.template.bind_int("count", self.presses)
        self.template.set_condition("pressed", True)

    def add_row(self):
        row = self.table.insert_row(self.table.row_count)
        row.element_at(0).add_widget(WText(f"new row {self.table.row_count}"))

    def remove_row(self):
        self.table.remove_row(self.table.row_count - 1)

    def edit_cell(self):
        self.edited = self.table.element_at(2, 2)
        self.edited.clear()
        self.edited.add_widget(WText("edited"))

    def report(self):
        self.reports.append({
            "month": (self.calendar.current_year, self.calendar.current_month),
            "european": self.european.date, "bounded": self.bounded.date,
            "time": self.time.time, "presses": self.presses, "rows": self.table.row_count,
        })
        self.status.text = f"reported {len(self.reports)}"


@pytest.fixture(scope="module")
def pages():
    sessions = []

    def factory(env):
        page = Page(env)
        sessions.append(page)
        return page.app

    with serving(entry_points=[("/", factory)]) as srv:
        yield srv, sessions


def click_day(calendar, date):
    def act(page):
        page.locator(f"#{calendar} [data-date='{date}']").click()
    return act


def double_click_day(page):
    page.locator("#cal [data-date='2024-02-20']").dblclick()


def next_month(page):
    page.locator("#cal [aria-label='Next month']").click()
    page.locator("#cal .Wt-cal-title").get_by_text("March 2024").wait_for()


def type_into(field, text, invalid=False):
    def act(page):
        box = page.locator(f"#{field}")
        box.fill(text)
        box.press("Tab")
        marked = page.locator(f"#{field}.Wt-invalid")
        marked.wait_for() if invalid else marked.wait_for(state="detached")
    return act


def pick_in_popup(page):
    page.locator("#bounded_in").click()
    popup = page.locator("#bounded .Wt-calendar")
    popup.wait_for()
    # Days before the bottom are shown disabled, and a click on one does nothing.
    day9 = popup.locator("[data-date='2024-01-09']")
    assert "Wt-cal-disabled" in day9.get_attribute("class")
    day9.click(force=True)  # what the user can still do: nothing must happen
    popup.locator("[data-date='2024-01-12']").click()
    popup.wait_for(state="hidden")
    assert page.locator("#bounded_in").input_value() == "2024-01-12"


def template_formats(page):
    xhtml = page.locator("#tpl .xhtml b")
    assert xhtml.inner_text() == "hi" and xhtml.get_attribute("onclick") is None
    assert page.locator("#tpl .plain").inner_text() == HOSTILE
    assert page.locator("#tpl .unsafe b").get_attribute("onclick") == "window.ran = 1"
    assert page.locator("#tpl").inner_text().count("??") == 0


def press_bound_button(page):
    page.get_by_role("button", name="Press").click()
    page.locator("#tpl .count").get_by_text("1").wait_for()
    page.locator("#tpl i").get_by_text(", thank you").wait_for()
    page.get_by_role("button", name="Press").click()
    page.locator("#tpl .count").get_by_text("2").wait_for()


def cells_per_row(page):
    return page.evaluate("""() => Array.from(document.querySelectorAll('#tbl tr'))
        .map(tr => tr.querySelectorAll('td').length)""")


def table_spans(page):
    assert cells_per_row(page) == [2, 1, 3]
    corner = page.locator("#tbl td").first
    assert (corner.get_attribute("rowspan"), corner.get_attribute("colspan")) == ("2", "2")
    assert corner.inner_text() == "0,0"


def remember_rows(page):
    page.evaluate("() => { window.rowsBefore = Array.from(document.querySelectorAll('#tbl tr')); }")


def rows_kept(page, count):
    # Rows that stay are the same elements: the page got the one row, not a new table.
    return page.evaluate("""n => window.rowsBefore.slice(0, n).every(
        (tr, i) => tr.isConnected && tr === document.querySelectorAll('#tbl tr')[i])""", count)


def grow_and_shrink(page):
    remember_rows(page)
    page.get_by_role("button", name="Add row").click()
    page.get_by_text("new row 4").wait_for()
    assert cells_per_row(page) == [2, 1, 3, 3] and rows_kept(page, 3)
    for expected in (3, 2):
        page.get_by_role("button", name="Remove row").click()
        page.wait_for_function("n => document.querySelectorAll('#tbl tr').length === n", arg=expected)
    assert rows_kept(page, 2)


def edit_cell_from_server(page):
    page.evaluate("() => { window.cellBefore = document.querySelectorAll('#tbl td')[5]; }")
    page.get_by_role("button", name="Edit cell").click()
    page.locator("#tbl").get_by_text("edited").wait_for()
    assert page.evaluate("() => window.cellBefore.isConnected && "
                         "window.cellBefore.textContent === 'edited'")


def step_time_with_keys(page):
    box = page.locator("#time")
    box.fill("10:30")  # the cursor at the end, in the minutes
    for key, shown in [("ArrowUp", "10:31"), ("ArrowUp", "10:32"), ("Home", "10:32"),
                       ("ArrowUp", "11:32"), ("ArrowDown", "10:32"), ("ArrowDown", "09:32")]:
        box.press(key)
        page.wait_for_function("v => document.querySelector('#time').value === v", arg=shown)


# (row, what the user does, what Python reads afterwards, the signals Python got)
ROWS = [
    ("calendar-click-leap-day", click_day("cal", "2024-02-29"), {"month": (2024, 2)},
     [("selection",), ("clicked", dt.date(2024, 2, 29))]),
    ("calendar-double-click", double_click_day, {},
     [("selection",), ("clicked", dt.date(2024, 2, 20)), ("clicked", dt.date(2024, 2, 20)),
      ("activated", dt.date(2024, 2, 20))]),
    ("calendar-next-month", next_month, {"month": (2024, 3)}, []),
    ("date-edit-typed", type_into("european_in", "14/02/2024"),
     {"european": dt.date(2024, 2, 14)}, []),
    ("date-edit-no-such-day", type_into("european_in", "31/02/2024", invalid=True),
     {"european": None}, []),
    # The page's check and the server's parser read the format alike.
    ("date-edit-not-a-leap-year", type_into("european_in", "29/02/2023", invalid=True),
     {"european": None}, []),
    ("date-edit-day-needs-two-digits", type_into("european_in", "1/02/2024", invalid=True),
     {"european": None}, []),
    ("date-edit-popup-pick", pick_in_popup, {"bounded": dt.date(2024, 1, 12)},
     [("bounded.changed",)]),
    ("time-edit-typed", type_into("time", "10:30"), {"time": dt.time(10, 30)}, []),
    ("time-edit-no-such-time", type_into("time", "24:10", invalid=True), {"time": None}, []),
    ("time-edit-arrow-keys", step_time_with_keys, {"time": dt.time(9, 32)}, []),
    ("template-formats", template_formats, {"presses": 0}, []),
    ("template-bound-button", press_bound_button, {"presses": 2}, [("pressed",), ("pressed",)]),
    ("table-spans", table_spans, {"rows": 3}, []),
    ("table-grows-and-shrinks", grow_and_shrink, {"rows": 2}, []),
    ("table-cell-edited-by-server", edit_cell_from_server, {"rows": 3}, []),
]


@pytest.mark.parametrize("act, values, signals", [r[1:] for r in ROWS], ids=[r[0] for r in ROWS])
def test_dates_templates_tables(pages, page, act, values, signals):
    srv, sessions = pages
    page.goto(srv.url)
    page.get_by_text("ready").wait_for()
    state = sessions[-1]
    act(page)
    page.get_by_role("button", name="Report").click()
    page.get_by_text("reported 1").wait_for()
    report = state.reports[0]
    assert {k: report[k] for k in values} == values
    assert state.signals == signals
