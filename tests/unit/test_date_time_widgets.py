"""Date and time edits, the calendar, the date signal and the date and time validators."""

import datetime as dt

import pytest

import _korvel
from korvel import (DateSignal, SelectionMode, ValidationState, WCalendar, WDateEdit,
                    WDateValidator, WLineEdit, WRegExpValidator, WTimeEdit, WTimeValidator,
                    WValidator, WWidget)


@pytest.mark.parametrize("cls, base", [
    (WDateEdit, WLineEdit), (WTimeEdit, WLineEdit), (WCalendar, WWidget),
    (WDateValidator, WValidator), (WTimeValidator, WRegExpValidator),
])
def test_classes_derive_from_their_bases(cls, base):
    assert issubclass(cls, base)
    assert isinstance(cls(), base)


# --- WDateEdit ----------------------------------------------------------------

@pytest.mark.parametrize("value, expected", [
    (dt.date(2024, 2, 29), dt.date(2024, 2, 29)),
    (dt.datetime(2024, 3, 1, 23, 59), dt.date(2024, 3, 1)),  # the date part
    (None, None),
    (dt.date(1, 1, 1), dt.date(1, 1, 1)),
], ids=["leap-day", "datetime", "none", "year-one"])
def test_date_edit_date_round_trips(value, expected):
    edit = WDateEdit()
    edit.date = value
    assert edit.date == expected


@pytest.mark.parametrize("fmt, date, text", [
    ("yyyy-MM-dd", dt.date(2024, 2, 3), "2024-02-03"),
    ("dd/MM/yyyy", dt.date(2024, 2, 3), "03/02/2024"),
    ("d MMM yy", dt.date(2024, 2, 3), "3 Feb 24"),
    ("dddd d MMMM yyyy", dt.date(2024, 2, 3), "Saturday 3 February 2024"),
    ("'week of' d.M.", dt.date(2024, 2, 3), "week of 3.2."),
], ids=["default", "european", "short-names", "long-names", "literal"])
def test_date_edit_writes_and_reads_its_format(fmt, date, text):
    edit = WDateEdit()
    edit.set_format(fmt)
    edit.date = date
    assert (edit.format(), edit.text) == (fmt, text)
    if "yyyy" in fmt:
        edit.text = text
        assert edit.date == date


@pytest.mark.parametrize("text", ["31/02/2024", "2024-02-03", "3/2/2024x", "", "00/01/2024"])
def test_date_edit_reads_text_that_is_no_date_as_none(text):
    edit = WDateEdit()
    edit.set_format("dd/MM/yyyy")
    edit.text = text
    assert edit.date is None


def test_date_edit_format_change_rewrites_the_date():
    edit = WDateEdit()
    edit.date = dt.date(2024, 2, 3)
    edit.set_format("dd.MM.yyyy")
    assert edit.text == "03.02.2024"


def test_date_edit_bounds_go_to_its_validator():
    edit = WDateEdit()
    edit.bottom, edit.top = dt.date(2024, 1, 10), dt.date(2024, 1, 20)
    assert (edit.bottom, edit.top) == (dt.date(2024, 1, 10), dt.date(2024, 1, 20))
    assert isinstance(edit.validator, WDateValidator)
    assert edit.validator.bottom == dt.date(2024, 1, 10)
    assert edit.validator.validate("2024-01-09").state == ValidationState.Invalid
    edit.bottom = None
    assert edit.bottom is None
    assert edit.validator.validate("2024-01-09").state == ValidationState.Valid


@pytest.mark.parametrize("member", ["date", "bottom", "top"])
@pytest.mark.parametrize("bad", ["2024-01-01", 20240101, dt.time(1, 2)])
def test_date_properties_refuse_what_is_no_date(member, bad):
    with pytest.raises(TypeError):
        setattr(WDateEdit(), member, bad)


# --- WTimeEdit ----------------------------------------------------------------

@pytest.mark.parametrize("fmt, value, expected, text", [
    ("HH:mm:ss", dt.time(10, 30, 15), dt.time(10, 30, 15), "10:30:15"),
    # Microseconds become whole milliseconds, truncated; the format must show them.
    ("HH:mm:ss.zzz", dt.time(10, 30, 15, 999999), dt.time(10, 30, 15, 999000), "10:30:15.999"),
    ("HH:mm:ss", dt.time(10, 30, 15, 999999), dt.time(10, 30, 15), "10:30:15"),
    ("h:mm AP", dt.time(22, 5), dt.time(22, 5), "10:05 PM"),
    ("HH:mm", None, None, ""),
], ids=["default", "milliseconds", "milliseconds-not-shown", "12-hour", "none"])
def test_time_edit_keeps_what_its_format_shows(fmt, value, expected, text):
    edit = WTimeEdit()
    edit.set_format(fmt)
    edit.time = value
    assert (edit.time, edit.text) == (expected, text)


def test_time_edit_has_no_format_reader_but_its_validator_has():
    edit = WTimeEdit()
    assert not hasattr(edit, "format")
    edit.set_format("HH:mm")
    assert edit.validator.format() == "HH:mm"


def test_time_edit_ignores_the_time_zone():
    edit = WTimeEdit()
    edit.time = dt.time(8, 0, tzinfo=dt.timezone(dt.timedelta(hours=5)))
    assert edit.time == dt.time(8, 0)


@pytest.mark.parametrize("bad", ["10:00", dt.date(2024, 1, 1), 3600])
def test_time_properties_refuse_what_is_no_time(bad):
    with pytest.raises(TypeError):
        WTimeEdit().time = bad


# --- WCalendar ----------------------------------------------------------------

@pytest.mark.parametrize("step, year, month", [
    ("browse_to_previous_month", 2024, 1), ("browse_to_next_month", 2024, 3),
    ("browse_to_previous_year", 2023, 2), ("browse_to_next_year", 2025, 2),
])
def test_calendar_browses(step, year, month):
    calendar = WCalendar()
    calendar.select(dt.date(2024, 2, 29))
    getattr(calendar, step)()
    assert (calendar.current_year, calendar.current_month) == (year, month)


def test_calendar_months_wrap_over_the_year():
    calendar = WCalendar()
    calendar.select(dt.date(2024, 12, 1))
    calendar.browse_to_next_month()
    assert (calendar.current_year, calendar.current_month) == (2025, 1)


def test_calendar_select_none_clears_and_stays():
    calendar = WCalendar()
    calendar.select(dt.date(2024, 2, 29))
    calendar.select(None)
    assert (calendar.current_year, calendar.current_month) == (2024, 2)


def test_calendar_bounds_and_signals():
    calendar = WCalendar()
    calendar.bottom, calendar.top = dt.date(2024, 1, 1), None
    assert (calendar.bottom, calendar.top) == (dt.date(2024, 1, 1), None)
    assert calendar.clicked is calendar.clicked
    assert isinstance(calendar.activated, DateSignal)
    assert type(calendar.selection_changed).__name__ == "Signal"


@pytest.mark.parametrize("mode", [SelectionMode.Extended, SelectionMode.None_, 1])
def test_calendar_takes_a_selection_mode(mode):
    WCalendar().set_selection_mode(mode)


@pytest.mark.parametrize("mode", [2, "Single", None])
def test_calendar_refuses_what_is_no_selection_mode(mode):
    with pytest.raises(TypeError):
        WCalendar().set_selection_mode(mode)


# --- DateSignal ---------------------------------------------------------------

def test_date_signal_calls_slots_by_their_arity():
    signal, seen = DateSignal(), []
    signal.connect(lambda d: seen.append(d))
    signal.connect(lambda: seen.append("none"))
    signal.emit(dt.date(2020, 1, 2))
    signal.emit(None)
    assert seen == [dt.date(2020, 1, 2), "none", None, "none"]


def test_date_signal_emit_is_positional_only_and_takes_dates():
    signal = DateSignal()
    with pytest.raises(TypeError):
        signal.emit(value=dt.date(2020, 1, 2))
    with pytest.raises(TypeError):
        signal.emit("2020-01-02")
    with pytest.raises(TypeError):
        signal.connect(42)


def test_date_signal_slot_that_raises_does_not_stop_emit(unraisable):
    signal, seen = DateSignal(), []

    def bad(_):
        raise ValueError("no")

    signal.connect(bad)
    signal.connect(seen.append)
    signal.emit(dt.date(2020, 1, 2))
    assert seen == [dt.date(2020, 1, 2)]
    assert [r.exc_type for r in unraisable] == [ValueError]


def test_date_signal_disconnect_all_slots_drops_its_connections():
    signal, seen = DateSignal(), []
    before = _korvel._live_connection_count()
    signal.connect(seen.append)
    signal.connect(seen.append)
    assert _korvel._live_connection_count() == before + 2
    signal.disconnect_all_slots()
    signal.emit(dt.date(2020, 1, 2))
    assert seen == [] and _korvel._live_connection_count() == before


# --- validators ---------------------------------------------------------------

def test_date_validator_constructors():
    assert WDateValidator().format() == "yyyy-MM-dd"
    v = WDateValidator(dt.date(2024, 1, 1), dt.date(2024, 12, 31))
    assert (v.bottom, v.top) == (dt.date(2024, 1, 1), dt.date(2024, 12, 31))
    assert WDateValidator("dd/MM/yyyy").format() == "dd/MM/yyyy"
    assert WDateValidator(None, None).bottom is None


def test_time_validator_constructors():
    assert WTimeValidator().format() == "HH:mm:ss"
    v = WTimeValidator("HH:mm", None, None)
    assert (v.format(), v.bottom, v.top) == ("HH:mm", None, None)
    v.bottom = dt.time(9, 0)
    assert v.bottom == dt.time(9, 0)


@pytest.mark.parametrize("validator, text, state", [
    (WDateValidator("dd/MM/yyyy"), "29/02/2024", ValidationState.Valid),
    (WDateValidator("dd/MM/yyyy"), "29/02/2023", ValidationState.Invalid),
    (WDateValidator(dt.date(2024, 1, 10), None), "2024-01-09", ValidationState.Invalid),
    (WDateValidator(None, dt.date(2024, 1, 10)), "2024-01-10", ValidationState.Valid),
    (WTimeValidator("HH:mm"), "23:59", ValidationState.Valid),
    (WTimeValidator("HH:mm"), "24:00", ValidationState.Invalid),
    (WTimeValidator("hh:mm ap", dt.time(9), dt.time(17)), "05:00 pm", ValidationState.Valid),
    (WTimeValidator("hh:mm ap", dt.time(9), dt.time(17)), "05:01 pm", ValidationState.Invalid),
], ids=["leap", "not-leap", "too-early", "top-included", "time", "no-such-time",
        "12-hour-top", "12-hour-late"])
def test_validators_check_format_and_range(validator, text, state):
    assert validator.validate(text).state == state
