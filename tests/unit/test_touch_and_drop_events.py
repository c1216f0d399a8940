"""The touch, gesture, scroll and drop event classes and the widget members that carry them:
construction refused, the enumeration's values, the signal properties and their refusals."""

import pytest
from korvel import (DropEventOriginalEventType, DropEventSignal, GestureEventSignal,
                    ScrollEventSignal, Touch, TouchEventSignal, WContainerWidget,
                    WDropEvent, WGestureEvent, WPushButton, WScrollEvent, WText, WTouchEvent)


@pytest.mark.parametrize("cls", [Touch, WTouchEvent, WGestureEvent, WScrollEvent, WDropEvent])
def test_events_are_not_made_from_python(cls):
    with pytest.raises(TypeError):
        cls()


def test_original_event_types():
    assert [(m.name, m.value) for m in DropEventOriginalEventType] == [("Mouse", 0), ("Touch", 1)]


@pytest.mark.parametrize("make, name, wrapper", [
    (WText, "touch_started", TouchEventSignal),
    (WText, "touch_moved", TouchEventSignal),
    (WText, "touch_ended", TouchEventSignal),
    (WPushButton, "gesture_started", GestureEventSignal),
    (WPushButton, "gesture_changed", GestureEventSignal),
    (WPushButton, "gesture_ended", GestureEventSignal),
    (WContainerWidget, "scrolled", ScrollEventSignal),
    (WContainerWidget, "dropped", DropEventSignal),
    (WText, "dropped", DropEventSignal),
])
def test_signal_properties_are_the_widgets_own(make, name, wrapper):
    widget = make()
    signal = getattr(widget, name)
    assert isinstance(signal, wrapper)
    assert getattr(widget, name) is signal
    connection = signal.connect(lambda: None)
    assert connection.is_connected()
    signal.disconnect_all_slots()
    assert not connection.is_connected()


@pytest.mark.parametrize("call, error", [
    (lambda w: w.set_draggable(""), ValueError),
    (lambda w: w.set_draggable("text/x card"), ValueError),
    (lambda w: w.set_draggable(None), TypeError),
    (lambda w: w.set_draggable("text/plain", source_widget="me"), TypeError),
    (lambda w: w.accept_drops(""), ValueError),
    (lambda w: w.accept_drops("a\nb"), ValueError),
    (lambda w: w.accept_drops(b"text/plain"), TypeError),
    (lambda w: w.accept_drops("text/plain", None), TypeError),
    (lambda w: w.scrolled.connect(3), TypeError),
], ids=["empty-drag", "space-drag", "none-drag", "bad-source", "empty-drop", "newline-drop",
        "bytes-drop", "none-hover", "not-callable"])
def test_refusals(call, error):
    with pytest.raises(error):
        call(WContainerWidget())


def test_dragging_and_dropping_can_be_undone():
    box = WContainerWidget()
    source = WText("source")
    box.set_draggable("text/plain", None, False, source)
    box.unset_draggable()
    box.accept_drops("text/plain", "over")
    box.accept_drops("text/plain")  # again: the hover class changes, nothing else
    box.stop_accept_drops("text/plain")
    box.stop_accept_drops("never/accepted")
