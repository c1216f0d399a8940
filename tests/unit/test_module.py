import datetime
import os
import subprocess
import sys
import textwrap

import pytest

import _korvel
import korvel

CORE_CLASSES = [
    "Coordinates", "MouseButton", "KeyboardModifier", "Key", "WMouseEvent", "WKeyEvent",
    "Connection", "Signal", "IntSignal", "BoolSignal", "DoubleSignal", "StringSignal",
    "EventSignal", "MouseEventSignal", "KeyEventSignal", "JIntSignal", "JInt64Signal",
    "Uint64PairSignal", "LengthUnit", "WLength", "AnimationEffect", "TimingFunction",
    "WAnimation",
]


def test_import_sets_doc_and_registers_groups():
    assert "Wt" in _korvel.__doc__
    missing = [name for name in CORE_CLASSES if not hasattr(_korvel, name)]
    assert missing == []
    assert korvel.WLength is _korvel.WLength


def test_registry_starts_empty_and_cleanup_is_idempotent():
    assert _korvel._live_connection_count() == 0
    for _ in range(3):
        assert _korvel._cleanup_all_connections() is None
    assert _korvel._live_connection_count() == 0


@pytest.mark.parametrize(
    "function, value, expected",
    [
        (_korvel._round_trip_date, None, None),
        (_korvel._round_trip_time, None, None),
        (_korvel._round_trip_datetime, None, None),
        (_korvel._round_trip_date, datetime.date(2024, 2, 29), datetime.date(2024, 2, 29)),
        (_korvel._round_trip_date, datetime.datetime(2024, 5, 6, 7, 8), datetime.date(2024, 5, 6)),
        (_korvel._round_trip_date, datetime.date(1, 1, 1), datetime.date(1, 1, 1)),
        (_korvel._round_trip_date, datetime.date(9999, 12, 31), datetime.date(9999, 12, 31)),
        (_korvel._round_trip_time, datetime.time(1, 2, 3, 456789), datetime.time(1, 2, 3, 456000)),
        (_korvel._round_trip_time, datetime.time(23, 59, 59, 999999), datetime.time(23, 59, 59, 999000)),
        (_korvel._round_trip_datetime, datetime.datetime(2024, 5, 6, 7, 8, 9, 1999),
         datetime.datetime(2024, 5, 6, 7, 8, 9, 1000)),
    ],
    ids=["date-none", "time-none", "datetime-none", "leap-day", "datetime-as-date",
         "min-date", "max-date", "micro-to-milli", "end-of-day", "datetime-truncates"],
)
def test_round_trips(function, value, expected):
    assert function(value) == expected


def test_aware_datetime_keeps_wall_clock_and_comes_back_naive():
    tz = datetime.timezone(datetime.timedelta(hours=5))
    result = _korvel._round_trip_datetime(datetime.datetime(2024, 1, 2, 3, 4, 5, tzinfo=tz))
    assert result == datetime.datetime(2024, 1, 2, 3, 4, 5)
    assert result.tzinfo is None


def test_time_ignores_tzinfo_and_fold():
    tz = datetime.timezone.utc
    assert _korvel._round_trip_time(datetime.time(4, 5, tzinfo=tz, fold=1)) == datetime.time(4, 5)


@pytest.mark.parametrize(
    "function, value",
    [
        (_korvel._round_trip_date, "2024-01-01"),
        (_korvel._round_trip_date, datetime.time(1, 2)),
        (_korvel._round_trip_time, datetime.datetime(2024, 1, 1)),
        (_korvel._round_trip_datetime, datetime.date(2024, 1, 1)),
        (_korvel._round_trip_time, 3),
    ],
    ids=["str", "time-as-date", "datetime-as-time", "date-as-datetime", "int"],
)
def test_round_trip_rejects_other_types(function, value):
    with pytest.raises(TypeError):
        function(value)


def test_signatures_show_none():
    assert "datetime.date | None" in _korvel._round_trip_date.__doc__


def _run(code):
    env = dict(os.environ)
    paths = [os.path.dirname(_korvel.__file__), os.path.dirname(os.path.dirname(korvel.__file__))]
    env["PYTHONPATH"] = os.pathsep.join(paths)
    return subprocess.run(
        [sys.executable, "-c", textwrap.dedent(code)],
        capture_output=True, text=True, env=env, timeout=60,
    )


def test_exit_leaves_no_leak_report():
    # Slots still connected at exit are disconnected by the package's exit
    # hook; nothing of the binding runtime may be reported as leaked (no other
    # thread runs at exit, so nanobind's report is on: it would show a leak).
    result = _run(
        """
        import korvel
        from korvel import Http, Json
        keep = korvel.IntSignal()
        keep.connect(lambda v: None)
        korvel.Signal().connect(print)
        length = korvel.WLength(3)
        client = Http.Client()
        client.on_done(lambda error, message: (client, settings))
        settings = Json.Object({"a": [1, 2]})
        parsed = Json.parse_value('[{"a": [1, "x"]}]')  # holds Python objects, never handed over
        """
    )
    assert result.returncode == 0, result.stderr
    assert "leak" not in result.stderr.lower(), result.stderr


def test_exit_hook_empties_registry():
    # atexit runs hooks last-registered first, so a hook registered before
    # korvel is imported runs after korvel's own cleanup.
    result = _run(
        """
        import atexit, sys
        atexit.register(lambda: print("count", sys.modules["_korvel"]._live_connection_count()))
        import korvel
        s = korvel.Signal()
        s.connect(lambda: None)
        assert korvel._live_connection_count() == 1
        """
    )
    assert result.returncode == 0, result.stderr
    assert result.stdout.strip() == "count 0"


def _writable_properties(module, seen):
    for value in vars(module).values():
        if isinstance(value, type(module)) and value not in seen:
            seen.add(value)
            yield from _writable_properties(value, seen)
        elif isinstance(value, type):
            for name, prop in vars(value).items():
                if isinstance(prop, property) and prop.fset is not None:
                    yield value, name, prop.fset


def test_a_refused_assignment_names_the_property():
    """An assignment of the wrong type read "(): incompatible function arguments": every
    property's setter carries the property's name, and the error says it."""
    unnamed = [f"{cls.__name__}.{name}"
               for cls, name, setter in _writable_properties(_korvel, {_korvel})
               if setter.__name__ != name and
               not setter.__nb_signature__[0][0].startswith(f"def {name}(")]
    assert unnamed == []
    text = korvel.WText("x")
    with pytest.raises(TypeError, match=r"^text\(\): incompatible function arguments"):
        text.text = 5
