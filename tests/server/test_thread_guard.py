"""A session's widgets belong to the thread that holds the session.

Changing (or reading) them from any other thread used to race with the session's own work
and corrupt the server's memory; now such a call raises RuntimeError and changes nothing."""

import contextlib
import threading

import pytest

from korvel import (UpdateLock, WContainerWidget, WGridLayout, WPushButton, WText,
                    WVBoxLayout, chart)
from serving import serving_page


@pytest.fixture
def session():
    """A live session (opened by a page load) and the handles its factory kept."""
    held = {}

    def fill(app):
        box = app.root.add_widget(WContainerWidget())
        text = box.add_widget(WText("first"))
        button = app.root.add_widget(WPushButton("Go"))
        # A layout belongs to its container's session, whether it was set before the
        # container joined the session's tree or after.
        early, late = WContainerWidget(), app.root.add_widget(WContainerWidget())
        early.set_layout(early_layout := WVBoxLayout())
        app.root.add_widget(early)
        late.set_layout(late_layout := WGridLayout())
        # A chart's series and axes are no widgets: they belong to the chart's session.
        plot = chart.WCartesianChart()
        early_series = plot.add_series(chart.WDataSeries(0))
        app.root.add_widget(plot)
        late_series = plot.add_series(chart.WDataSeries(1))
        held.update(app=app, box=box, text=text, button=button, early_layout=early_layout,
                    late_layout=late_layout, early_series=early_series,
                    late_series=late_series, axis=plot.axis(chart.Axis.Y))

    with serving_page(fill) as srv:
        status, _, _ = srv.get("/", {"Accept": "text/html"})
        assert status == 200
        held["server"] = srv.server
        yield held
        held.clear()


@contextlib.contextmanager
def locked(app):
    """Holds the session's update lock for the block."""
    lock = UpdateLock(app)
    assert lock
    try:
        yield
    finally:
        del lock


def in_thread(function):
    """Runs function on a new Python thread; returns what it returned or raised."""
    out = {}

    def run():
        try:
            out["value"] = function()
        except BaseException as e:  # noqa: BLE001 - handed back to the test
            out["error"] = e

    t = threading.Thread(target=run)
    t.start()
    t.join(10)
    assert not t.is_alive()
    return out


REFUSED = {
    "set a text": lambda s: setattr(s["text"], "text", "changed"),
    "read a text": lambda s: s["text"].text,
    "add a widget": lambda s: s["box"].add_widget(WText("new")),
    "clear a container": lambda s: s["box"].clear(),
    "remove a widget": lambda s: s["box"].remove_widget(s["text"]),
    "connect a click": lambda s: s["button"].clicked.connect(lambda: None),
    "connect through a kept signal": lambda s: s["clicked"].connect(lambda: None),
    "hide the root": lambda s: s["app"].root.hide(),
    "set the title": lambda s: setattr(s["app"], "title", "t"),
    "add to a layout set before joining": lambda s: s["early_layout"].add_widget(WText("new")),
    "add to a layout set after joining": lambda s: s["late_layout"].add_widget(WText("n"), 0, 0),
    "change a series added before joining": lambda s: s["early_series"].set_hidden(True),
    "change a series added after joining": lambda s: s["late_series"].set_hidden(True),
    "read an axis's limit": lambda s: s["axis"].maximum,
    "set an axis's title": lambda s: s["axis"].set_title("t"),
}


@pytest.mark.parametrize("action", REFUSED.values(), ids=REFUSED.keys())
def test_a_foreign_thread_is_refused_and_nothing_changes(session, action):
    with locked(session["app"]):
        session["clicked"] = session["button"].clicked  # a wrapper kept from a session task
    out = in_thread(lambda: action(session))
    error = out.get("error")
    assert isinstance(error, RuntimeError), out
    assert "does not hold" in str(error) and "UpdateLock" in str(error)
    with locked(session["app"]):
        assert session["box"].count == 1
        assert session["text"].text == "first"


def test_the_error_names_the_class(session):
    out = in_thread(lambda: session["text"].text)
    assert str(out["error"]).startswith("this WText belongs to a session")


ALLOWED = {
    "session id": lambda s: s["app"].session_id,
    "environment": lambda s: s["app"].environment.user_agent,
    "bind_safe": lambda s: s["text"].bind_safe(lambda: None),
    "trigger_update": lambda s: s["app"].trigger_update(),
    "a widget of no session": lambda s: WText("free").text,
    "post": lambda s: s["server"].post(s["app"].session_id, lambda: None),
}


@pytest.mark.parametrize("action", ALLOWED.values(), ids=ALLOWED.keys())
def test_what_any_thread_may_do(session, action):
    assert "error" not in in_thread(lambda: action(session))


def test_an_update_lock_makes_the_thread_the_sessions(session):
    def changes():
        with locked(session["app"]):
            session["text"].text = "locked"
            session["box"].add_widget(WText("second"))
            return session["box"].count

    assert in_thread(changes) == {"value": 2}
    # Released: the thread is a stranger again.
    assert isinstance(in_thread(lambda: session["text"].text)["error"], RuntimeError)


def test_a_widget_leaves_the_session_with_its_subtree(session):
    with locked(session["app"]):
        box = session["app"].root.remove_widget(session["box"])
    # Owned by Python now, and by no session: any thread may use it and its children.
    out = in_thread(lambda: (box.add_widget(WText("mine")), session["text"].text)[1])
    assert out == {"value": "first"}
    with locked(session["app"]):
        session["app"].root.add_widget(box)
    assert isinstance(in_thread(lambda: session["text"].text)["error"], RuntimeError)


def test_another_sessions_lock_is_not_this_ones():
    apps = []

    def fill(app):
        app.root.add_widget(WText("x"))
        apps.append(app)

    with serving_page(fill) as srv:
        for _ in range(2):
            assert srv.get("/", {"Accept": "text/html"})[0] == 200
        first, second = apps

        def cross():
            with locked(first):
                return second.root.count

        assert isinstance(in_thread(cross)["error"], RuntimeError)
        apps.clear()
