import functools
import gc

import pytest

import korvel
from korvel import (BoolSignal, Connection, Coordinates, DoubleSignal, EventSignal, IntSignal,
                    JInt64Signal, JIntSignal, Key, KeyboardModifier, KeyEventSignal, MouseButton,
                    MouseEventSignal, Signal, StringSignal, Uint64PairSignal, WKeyEvent,
                    WMouseEvent)


class Recorder:
    def __init__(self):
        self.calls = []

    def method(self, value):
        self.calls.append(value)


def _emit(signal, args):
    signal.emit(*args)


# --- the arity rule ---------------------------------------------------------

@pytest.mark.parametrize(
    "make, args, callable_factory, expected",
    [
        (IntSignal, (5,), lambda got: (lambda: got.append("none")), ["none"]),
        (IntSignal, (5,), lambda got: (lambda v: got.append(v)), [5]),
        (IntSignal, (5,), lambda got: (lambda v=1: got.append(v)), [5]),
        (IntSignal, (5,), lambda got: (lambda *a: got.append(a)), [(5,)]),
        (IntSignal, (5,), lambda got: functools.partial(got.append, "bound"), ["bound"]),
        (IntSignal, (5,), lambda got: (lambda v, *, key=0: got.append((v, key))), [(5, 0)]),
        (Signal, (), lambda got: (lambda *a: got.append(a)), [()]),
        (BoolSignal, (True,), lambda got: got.append, [True]),
        (DoubleSignal, (2,), lambda got: (lambda v: got.append(v)), [2.0]),
        (StringSignal, ("Grüße ✓ 😀",), lambda got: (lambda v: got.append(v)), ["Grüße ✓ 😀"]),
    ],
    ids=["zero-params", "one-param", "default-param", "varargs", "partial-all-bound",
         "keyword-only-ignored",
         "no-args-signal", "builtin-method", "int-to-double", "unicode-string"],
)
def test_arity_rule(make, args, callable_factory, expected):
    got = []
    signal = make()
    signal.connect(callable_factory(got))
    _emit(signal, args)
    assert got == expected
    if make is DoubleSignal:
        assert type(got[0]) is float


def test_bound_python_method_is_counted_without_self():
    recorder = Recorder()
    signal = IntSignal()
    signal.connect(recorder.method)
    signal.emit(7)
    assert recorder.calls == [7]


def test_bound_method_of_bound_class_gets_no_arguments():
    target = Signal()
    got = []
    target.connect(lambda: got.append("target"))
    source = IntSignal()
    source.connect(target.emit)  # an nb_bound_method: called with no arguments
    source.emit(3)
    assert got == ["target"]


def test_too_few_parameters_reports_through_hook_and_others_run(unraisable):
    got = []
    signal = IntSignal()
    one = lambda a, b: got.append("never")  # noqa: E731
    signal.connect(one)
    signal.connect(lambda v: got.append(v))
    signal.emit(1)
    assert got == [1]
    assert len(unraisable) == 1
    assert unraisable[0].exc_type is TypeError
    assert unraisable[0].object is one


def test_raising_slot_goes_to_hook_and_emit_returns_normally(unraisable):
    got = []

    def boom(value):
        raise ValueError("bad " + value)

    signal = StringSignal()
    signal.connect(boom)
    signal.connect(got.append)
    assert signal.emit("x") is None
    assert got == ["x"]
    assert [(u.exc_type, str(u.exc_value), u.object) for u in unraisable] == [
        (ValueError, "bad x", boom)]


def test_a_slot_that_fails_again_the_same_way_is_reported_once_then_counted(unraisable,
                                                                            capfd):
    """A slot that raised on every emission filled the log (500 clicks, 2,500 lines): the
    first failure of a kind (its exception type and the line that raised it) goes to the
    hook, the same again within a while is counted, and the count is logged once."""
    def boom(value):
        if value == "type":
            raise TypeError(value)
        if value == "elsewhere":
            raise ValueError(value)
        raise ValueError(value)

    signal = StringSignal()
    signal.connect(boom)
    for value in ["a", "b", "type", "c", "elsewhere", "type", "d"]:
        signal.emit(value)
    assert [(u.exc_type, str(u.exc_value)) for u in unraisable] == [
        (ValueError, "a"), (TypeError, "type"), (ValueError, "elsewhere")]
    assert {u.object for u in unraisable} == {boom}
    assert {u.err_msg for u in unraisable} == {"Exception ignored in a slot on a StringSignal"}
    capfd.readouterr()
    korvel._flush_slot_error_repeats()
    counted = sorted(line for line in capfd.readouterr().err.splitlines() if "repeated" in line)
    assert counted == [
        f"[korvel] error: Exception ignored in a slot on a StringSignal: {name} at "
        f"{__file__}:{boom.__code__.co_firstlineno + line} repeated {times}"
        for name, line, times in [("TypeError", 2, "1 time"), ("ValueError", 5, "3 times")]]


# --- emit argument checking ---------------------------------------------------

@pytest.mark.parametrize(
    "make, bad",
    [
        (IntSignal, 2**31),
        (IntSignal, -(2**31) - 1),
        (IntSignal, 1.5),
        (IntSignal, None),
        (BoolSignal, 1),
        (BoolSignal, None),
        (DoubleSignal, "1.0"),
        (StringSignal, b"abc"),
        (StringSignal, None),
        (StringSignal, "\ud800"),
    ],
    ids=["int-overflow", "int-underflow", "int-float", "int-none", "bool-int", "bool-none",
         "double-str", "string-bytes", "string-none", "string-lone-surrogate"],
)
def test_emit_rejects_bad_arguments(make, bad):
    with pytest.raises(TypeError):
        make().emit(bad)


def test_int_signal_bounds_are_accepted():
    got = []
    signal = IntSignal()
    signal.connect(got.append)
    signal.emit(2**31 - 1)
    signal.emit(-(2**31))
    assert got == [2**31 - 1, -(2**31)]


def test_string_signal_accepts_str_subclass():
    class Name(str):
        pass

    got = []
    signal = StringSignal()
    signal.connect(got.append)
    signal.emit(Name("abc"))
    assert got == ["abc"] and type(got[0]) is str


@pytest.mark.parametrize("bad", [42, None, "not callable"], ids=["int", "none", "str"])
def test_connect_rejects_non_callables(bad):
    with pytest.raises(TypeError):
        Signal().connect(bad)


# --- connections and the registry --------------------------------------------

def test_registry_counts_per_signal():
    first, second = Signal(), Signal()
    got = []
    first.connect(lambda: got.append("a"))
    first.connect(lambda: got.append("b"))
    second.connect(lambda: got.append("c"))
    assert korvel._live_connection_count() == 3

    first.disconnect_all_slots()
    assert korvel._live_connection_count() == 1
    first.emit()
    second.emit()
    assert got == ["c"]


def test_disconnect_leaves_record_until_disconnect_all_slots():
    got = []
    signal = Signal()
    connection = signal.connect(lambda: got.append(1))
    assert isinstance(connection, Connection) and connection.is_connected()
    signal.emit()
    connection.disconnect()
    connection.disconnect()  # idempotent
    signal.emit()
    assert got == [1]
    assert not connection.is_connected()
    assert korvel._live_connection_count() == 1
    signal.disconnect_all_slots()
    assert korvel._live_connection_count() == 0
    signal.disconnect_all_slots()  # nothing recorded: does nothing


def test_cleanup_all_disconnects_everything():
    got = []
    signals = [IntSignal() for _ in range(3)]
    connections = [s.connect(got.append) for s in signals]
    korvel._cleanup_all_connections()
    assert korvel._live_connection_count() == 0
    assert not any(c.is_connected() for c in connections)
    for s in signals:
        s.emit(1)
    assert got == []
    korvel._cleanup_all_connections()


def test_dead_signal_keeps_its_record_and_releases_the_callable():
    import weakref

    class Slot:
        def __call__(self):
            pass

    slot = Slot()
    alive = weakref.ref(slot)
    signal = Signal()
    connection = signal.connect(slot)
    del slot, signal
    gc.collect()
    assert alive() is None  # the slot's reference went with the signal
    assert not connection.is_connected()
    assert korvel._live_connection_count() == 1
    korvel._cleanup_all_connections()
    assert korvel._live_connection_count() == 0


def test_slot_may_disconnect_itself_and_connect_others():
    got = []
    signal = Signal()
    holder = {}

    def once():
        got.append("once")
        holder["c"].disconnect()
        signal.connect(lambda: got.append("late"))

    holder["c"] = signal.connect(once)
    signal.emit()
    assert got == ["once"]  # a slot connected during emission waits for the next one
    signal.emit()
    assert got == ["once", "late"]


def test_wrapper_without_constructor_raises():
    for cls in (WMouseEvent, WKeyEvent, Connection, EventSignal, MouseEventSignal,
                KeyEventSignal, JIntSignal, JInt64Signal, Uint64PairSignal):
        with pytest.raises(TypeError):
            cls()


# --- events and enumerations --------------------------------------------------

def test_coordinates():
    c = Coordinates(3, -4)
    assert repr(c) == "Coordinates(x=3, y=-4)"
    c.x = 10
    assert (c.x, c.y) == (10, -4)
    with pytest.raises(TypeError):
        Coordinates(2**31, 0)


@pytest.mark.parametrize(
    "member, value",
    [(Key.A, 65), (Key.Z, 90), (Key.F1, 112), (Key.F12, 123), (Key.Enter, 13),
     (Key.Space, 32), (KeyboardModifier.Meta, 8), (KeyboardModifier.None_, 0),
     (MouseButton.Right, 4), (MouseButton.None_, 0)],
    ids=lambda v: str(v),
)
def test_enumeration_values(member, value):
    assert member == value and int(member) == value


def test_key_enumeration_is_complete_and_ordered():
    names = [k.name for k in Key]
    assert len(names) == 59
    assert names[:3] == ["Unknown", "Enter", "Tab"]
    assert names[-27:] == ["Space"] + [chr(c) for c in range(ord("A"), ord("Z") + 1)]
