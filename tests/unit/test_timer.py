import gc
import math
from datetime import timedelta

import pytest

from korvel import MouseEventSignal, WMouseEvent, WObject, WTimer


def test_new_timer_is_inactive_with_zero_interval():
    timer = WTimer()
    assert isinstance(timer, WObject)
    assert timer.interval == timedelta(0)
    assert not timer.is_active
    assert timer.single_shot is False


class TimedeltaSubclass(timedelta):
    pass


@pytest.mark.parametrize(
    "value, expected",
    [
        (timedelta(milliseconds=250), timedelta(microseconds=250000)),
        (1.2345, timedelta(milliseconds=1234)),
        (2.0, timedelta(seconds=2)),
        (timedelta(microseconds=999), timedelta(0)),
        (timedelta(seconds=1.5), timedelta(seconds=1, microseconds=500000)),
        (0.0001, timedelta(0)),
        (timedelta(days=3, seconds=7, milliseconds=5), timedelta(days=3, seconds=7, milliseconds=5)),
        # Sub-millisecond parts are dropped toward zero, also below zero.
        (timedelta(microseconds=-1500), timedelta(milliseconds=-1)),
        (-0.0025, timedelta(milliseconds=-2)),
        (TimedeltaSubclass(milliseconds=40), timedelta(milliseconds=40)),
        (timedelta(days=106_751), timedelta(days=106_751)),
    ],
    ids=["timedelta", "float-truncated", "float-whole", "sub-ms", "fraction", "tiny-float",
         "days", "negative-timedelta", "negative-float", "subclass", "near-limit"],
)
def test_interval_conversions(value, expected):
    timer = WTimer()
    timer.interval = value
    assert timer.interval == expected


@pytest.mark.parametrize(
    "value, error",
    [
        (2, TypeError),
        (True, TypeError),
        (None, TypeError),
        ("1s", TypeError),
        (math.nan, ValueError),
        (math.inf, ValueError),
        (-math.inf, ValueError),
        (1e17, OverflowError),
        (timedelta.max, OverflowError),
        (timedelta.min, OverflowError),
    ],
    ids=["int", "bool", "none", "str", "nan", "inf", "-inf", "huge-float", "timedelta-max",
         "timedelta-min"],
)
def test_interval_refusals_leave_it_unchanged(value, error):
    timer = WTimer()
    timer.interval = 0.5
    with pytest.raises(error):
        timer.interval = value
    assert timer.interval == timedelta(milliseconds=500)


def test_unreadable_timedelta_goes_to_the_unraisable_hook_then_type_error(monkeypatch):
    class Broken(timedelta):
        @property
        def days(self):
            raise RuntimeError("no days")

    seen = []
    monkeypatch.setattr("sys.unraisablehook", lambda info: seen.append(info))
    timer = WTimer()
    value = Broken(seconds=1)
    with pytest.raises(TypeError):
        timer.interval = value
    assert len(seen) == 1
    assert isinstance(seen[0].exc_value, RuntimeError)
    assert seen[0].object is value
    seen.clear()  # the hook's record holds frames that hold the timer


@pytest.mark.parametrize("value", [1, None, "yes"])
def test_single_shot_takes_only_bools(value):
    timer = WTimer()
    with pytest.raises(TypeError):
        timer.single_shot = value
    timer.single_shot = True
    assert timer.single_shot is True


def test_start_stop_and_the_timeout_signal_tied_to_the_timer():
    timer = WTimer()
    timer.interval = 3600.0
    timer.start()
    timer.start()  # already active: nothing changes
    assert timer.is_active
    timer.stop()
    assert not timer.is_active
    signal = timer.timeout
    assert isinstance(signal, MouseEventSignal)
    assert timer.timeout is signal


def test_timer_outside_a_session_fires_until_it_is_collected():
    import threading

    fired = threading.Event()
    calls = []

    def slot():
        calls.append(threading.get_ident())
        fired.set()

    timer = WTimer()
    timer.interval = 0.001
    timer.single_shot = True
    events = []
    timer.timeout.connect(lambda event: events.append(event))  # before slot sets fired
    timer.timeout.connect(slot)
    timer.start()
    assert fired.wait(5)
    assert calls[0] != threading.get_ident()
    assert events and isinstance(events[0], WMouseEvent)
    assert not timer.is_active

    # A repeating timer dropped while it runs stops: its slot runs no more.
    ticks = []
    repeating = WTimer()
    repeating.interval = 0.001
    repeating.timeout.connect(lambda: ticks.append(1))
    repeating.start()
    del repeating
    gc.collect()
    seen = len(ticks)
    threading.Event().wait(0.05)
    assert len(ticks) == seen


def test_dropping_a_timer_while_its_slot_runs_on_another_thread_waits_without_deadlock():
    """Regression: the destructor waited for the running slot while holding the interpreter
    lock the slot needed to finish; the drop must wait for the slot and then return."""
    import threading

    in_slot, done = threading.Event(), []

    def slot():
        in_slot.set()
        threading.Event().wait(0.05)  # lets go of the interpreter lock, as blocking calls do
        done.append(True)

    timer = WTimer()
    timer.interval = 0.001
    timer.timeout.connect(slot)
    timer.start()
    assert in_slot.wait(5)
    del timer
    gc.collect()
    assert done  # the slot finished before the drop returned
