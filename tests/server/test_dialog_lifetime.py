"""Dialogs live in their session's page but belong to the Python program: one kept past the
end of its session stays usable, then goes cleanly when the program drops it; the slots
connected in the session go with the session; one dropped on a thread that does not hold its
session is destroyed by the session, and leaves the page."""

import gc
import itertools
import threading
import warnings

import pytest

import _korvel
from korvel import (DialogCode, LeafletMapCoordinate, Options, StandardButton, WApplication,
                    WDialog, WLeafletMapPopup, WLeafletMapWidgetMarker, WLineEdit, WMenuItem,
                    WMessageBox, WNavigationBar, WPanel, WPoint, WPopupMenu, WPopupWidget,
                    WPushButton, WSuggestionPopup, WTabWidget, WTemplate, WText, WToolBar,
                    WVBoxLayout, WVideo)
from runtime_client import RuntimeClient
from serving import serving, serving_page


def test_a_dialog_kept_past_its_session_is_usable_then_destroyed_cleanly():
    gc.collect()
    objects_before = _korvel._live_object_count()
    handles_before = _korvel._guarded_handle_count()
    held, finished = {}, []

    def fill(app):
        app.root.add_widget(WText("beneath"))
        dialog = WDialog("Kept dialog")
        dialog.contents.add_widget(WText("inside the dialog"))
        dialog.finished.connect(finished.append)
        dialog.show()
        box = WMessageBox()
        box.text = "kept box"
        box.set_standard_buttons(StandardButton.Ok)
        held.update(dialog=dialog, box=box)

    with serving_page(fill) as srv:
        status, _, body = srv.get("/", {"Accept": "text/html"})
        assert status == 200
        page = body.decode()
        # The dialog is in the page, after the root's content and outside it.
        assert page.index("beneath") < page.index("Kept dialog") < page.index("</body>")
        assert 'data-wt-kind="dialog"' in page
        # While the session lives, its dialog is the session's, as its other widgets are.
        with pytest.raises(RuntimeError, match="UpdateLock"):
            held["dialog"].window_title

    # The server stopped and the application is gone; the program still has its dialogs.
    dialog, box = held.pop("dialog"), held.pop("box")
    assert dialog.window_title == "Kept dialog"
    assert dialog.contents.count == 1
    # The session's slots went with it; the program may connect its own.
    dialog.finished.connect(finished.append)
    dialog.accept()
    assert finished == [DialogCode.Accepted] and dialog.hidden
    assert box.text == "kept box" and box.footer.count == 1
    box.show()
    del dialog, box
    gc.collect()
    assert _korvel._live_object_count() == objects_before
    assert _korvel._guarded_handle_count() == handles_before


def test_a_suggestion_popup_kept_past_its_session_is_usable_then_destroyed_cleanly():
    gc.collect()
    objects_before = _korvel._live_object_count()
    held, chosen = {}, []

    def fill(app):
        popup = WSuggestionPopup(Options())
        popup.add_suggestion("kept suggestion")
        popup.for_edit(app.root.add_widget(WLineEdit()))
        popup.activated.connect(lambda row, edit: chosen.append(row))
        held["popup"] = popup

    with serving_page(fill) as srv:
        status, _, body = srv.get("/", {"Accept": "text/html"})
        assert status == 200
        assert 'data-wt-kind="suggest"' in body.decode()
        assert "kept suggestion" in body.decode()
        with pytest.raises(RuntimeError, match="UpdateLock"):
            held["popup"].filter_length

    popup = held.pop("popup")
    popup.add_suggestion("added later")
    popup.filter_length = 2
    assert popup.filter_length == 2 and popup.model.row_count() == 2
    del popup
    gc.collect()
    assert _korvel._live_object_count() == objects_before
    assert chosen == []


def test_a_dialog_whose_slots_refer_to_it_goes_with_its_session():
    # Regression test: a dialog's buttons connected to its own accept(), or a finished slot
    # that uses the dialog, kept it alive through the toolkit's signals after its session
    # ended, one dialog per session; the session's slots must go when it ends.
    gc.collect()
    objects_before = _korvel._live_object_count()
    connections_before = _korvel._live_connection_count()

    def fill(app):
        dialog = WDialog("cycle")
        ok = dialog.footer.add_widget(WPushButton("OK"))
        ok.clicked.connect(dialog.accept)
        dialog.finished.connect(lambda code: setattr(dialog, "window_title", code.name))
        app.root.add_widget(WPushButton("Open")).clicked.connect(dialog.show)

    with serving_page(fill) as srv:
        for _ in range(3):
            assert srv.get("/", {"Accept": "text/html"})[0] == 200
    gc.collect()
    assert _korvel._live_object_count() == objects_before
    assert _korvel._live_connection_count() == connections_before


def test_adding_a_sessions_dialog_to_a_container_is_refused_and_leaves_it_usable():
    # Regression test: the dialog (in its application's dialog layer) was handed over, the
    # toolkit refused it, and the program's handle was left pointing at nothing.
    seen = []

    def fill(app):
        dialog = WDialog("stays mine")
        with pytest.raises(RuntimeError, match="already has a parent"):
            app.root.add_widget(dialog)
        seen.append((dialog.window_title, app.root.count))

    with serving_page(fill) as srv:
        assert srv.get("/", {"Accept": "text/html"})[0] == 200
    assert seen == [("stays mine", 0)]


HERE = LeafletMapCoordinate(51.5, -0.12)


# Each member that takes a widget over, given a session's dialog (which its application's
# dialog layer holds as its parent, while the program owns it).
@pytest.mark.parametrize("hand_over", [
    lambda app, d: app.root.add_widget(WTemplate("${x}")).bind_widget("x", d),
    lambda app, d: app.root.add_widget(WTabWidget()).add_tab(d, "t"),
    lambda app, d: app.root.add_widget(WPanel()).set_central_widget(d),
    lambda app, d: app.root.add_widget(WVideo()).set_alternative_content(d),
    lambda app, d: app.root.add_widget(WToolBar()).add_widget(d),
    lambda app, d: app.root.add_widget(WNavigationBar()).add_widget(d),
    lambda app, d: WVBoxLayout().add_widget(d),
    lambda app, d: WMenuItem("a", d),
    lambda app, d: WPopupWidget(d),
    lambda app, d: WLeafletMapPopup(HERE).set_content(d),
    lambda app, d: WLeafletMapPopup(HERE, d),
    lambda app, d: WLeafletMapWidgetMarker(HERE, d),
], ids=["bind_widget", "add_tab", "set_central_widget", "set_alternative_content",
        "tool_bar.add_widget", "navigation_bar.add_widget", "layout.add_widget", "WMenuItem",
        "WPopupWidget", "set_content", "WLeafletMapPopup", "WLeafletMapWidgetMarker"])
def test_a_sessions_dialog_given_to_another_owner_is_refused_and_stays_usable(hand_over):
    seen = []

    def fill(app):
        dialog = WDialog("stays mine")
        with warnings.catch_warnings():
            warnings.simplefilter("error")  # nanobind's, on a handle Python let go of
            with pytest.raises(RuntimeError, match="already has a parent"):
                hand_over(app, dialog)
            seen.append(dialog.window_title)

    with serving_page(fill) as srv:
        assert srv.get("/", {"Accept": "text/html"})[0] == 200
    assert seen == ["stays mine"]


# What the program shows in its application's dialog layer, held by Python alone; modeless, so
# that the buttons beneath them still get their clicks.
def shown_dialog():
    dialog = WDialog("dropped dialog")
    dialog.modal = False
    dialog.contents.add_widget(WText("inside"))
    dialog.show()
    return dialog


def shown_message_box():
    box = WMessageBox()
    box.modal = False
    box.text = "dropped box"
    box.set_standard_buttons(StandardButton.Ok)
    box.show()
    return box


def popped_up_menu():
    menu = WPopupMenu()
    menu.add_item("dropped item")
    menu.popup(WPoint(5, 5))
    return menu


def suggesting_popup():
    popup = WSuggestionPopup(Options())
    popup.add_suggestion("dropped suggestion")
    popup.for_edit(WApplication.instance().root.add_widget(WLineEdit()))
    return popup


LAYER_OBJECTS = {"dialog": shown_dialog, "message box": shown_message_box,
                 "popup menu": popped_up_menu, "suggestion popup": suggesting_popup}


def drop_reference(held):
    held.pop("object")


def drop_cycle(held):
    cycle = [held.pop("object")]
    cycle.append(cycle)
    del cycle
    gc.collect()  # the collector frees it, on this thread


DROPS = {"last reference": drop_reference, "collected cycle": drop_cycle}


def removes(ops, element_id):
    return ["remove", element_id] in ops


def recording(errors, function, *args):
    """Runs function(*args), appending what it raises to errors."""
    try:
        function(*args)
    except BaseException as e:  # noqa: BLE001 - handed back to the test
        errors.append(e)


def on_thread(function, *args):
    """Runs function on a Python thread of its own, to its end; returns what it raised."""
    errors = []
    thread = threading.Thread(target=recording, args=(errors, function, *args))
    thread.start()
    thread.join(10)
    assert not thread.is_alive()
    return errors


def click_until_removed(page, element_id, ops=()):
    """Clicks Tick until an answer takes element_id off the page (a few answers at most);
    returns whether one did and every status seen."""
    statuses, gone = [], removes(ops, element_id)
    for _ in range(20):
        if gone:
            break
        status, ops = page.click("tick")
        statuses.append(status)
        gone = removes(ops, element_id)
    return gone, statuses


def layer_page(make=None):
    """A factory whose page has a Hold and a Tick button (and, with make, a layer object
    held by Python alone), and what it keeps: the object, the ids of those made, the slot
    that Hold calls."""
    held = {"ids": [], "slots": {}}

    def factory(env):
        app = WApplication(env)
        status = app.root.add_widget(WText("ready"))
        ticks = itertools.count()
        hold = app.root.add_widget(WPushButton("Hold"))
        hold.id = "hold"
        hold.clicked.connect(lambda: held["slots"]["hold"]())
        tick = app.root.add_widget(WPushButton("Tick"))
        tick.id = "tick"
        tick.clicked.connect(lambda: setattr(status, "text", f"tick {next(ticks)}"))
        if make:
            held["object"] = make()
            held["ids"].append(held["object"].id)
        return app

    return factory, held


@pytest.mark.parametrize("drop", DROPS.values(), ids=DROPS.keys())
@pytest.mark.parametrize("make", LAYER_OBJECTS.values(), ids=LAYER_OBJECTS.keys())
def test_a_layer_object_dropped_on_another_thread_is_destroyed_by_its_session(make, drop,
                                                                               unraisable):
    # Regression test: the destructor ran on the dropping thread, without the session's lock,
    # and took the object out of the session's tree while the session's own work ran (a data
    # race, a crash). It must wait for the session: not while a slot holds it, right after.
    factory, held = layer_page(make)
    seen = []

    def hold():  # a slot: this worker holds the session while another thread drops the object
        before = _korvel._live_object_count()
        seen.append(on_thread(drop, held))
        seen.append(before - _korvel._live_object_count())

    held["slots"]["hold"] = hold
    gc.collect()
    objects_before = _korvel._live_object_count()
    with serving(entry_points=[("/", factory)]) as srv:
        page = RuntimeClient(srv.port)
        object_id = held["ids"][0]
        assert f'id="{object_id}"' in page.html
        status, ops = page.click("hold")
        assert status == 200
        assert seen == [[], 0]  # dropped without an error, and nothing destroyed meanwhile
        gone, statuses = click_until_removed(page, object_id, ops)
        assert gone and set(statuses) <= {200}
    gc.collect()
    assert _korvel._live_object_count() == objects_before
    assert unraisable == []


def test_layer_objects_dropped_on_threads_while_events_arrive_leave_the_page(capfd, unraisable):
    # Many objects of each kind, each dropped (or collected) on a thread of its own while the
    # page's events run: the server answers every event, every object leaves the page, and
    # nothing is left behind or logged.
    factory, held = layer_page()
    makes, drops = list(LAYER_OBJECTS.values()), list(DROPS.values())
    errors = []

    def open_next():  # the Hold button's slot here: shows the next object
        n = len(held["ids"])
        held["object"] = makes[n % len(makes)]()
        held["ids"].append(held["object"].id)

    held["slots"]["hold"] = open_next
    gc.collect()
    objects_before = _korvel._live_object_count()
    with serving(entry_points=[("/", factory)]) as srv:
        page = RuntimeClient(srv.port)
        for n in range(36):
            status, _ = page.click("hold")
            assert status == 200
            object_id = held["ids"][-1]
            drop = drops[n // len(makes) % len(drops)]
            dropper = threading.Thread(target=recording, args=(errors, drop, held))
            dropper.start()
            answers = []
            while dropper.is_alive() or len(answers) < 3:  # events arrive meanwhile
                answers.append(page.click("tick"))
            dropper.join()
            gone, more = click_until_removed(page, object_id,
                                             [op for _, ops in answers for op in ops])
            assert gone, (n, object_id)
            assert {status for status, _ in answers} | set(more) == {200}
    gc.collect()
    assert errors == []
    assert _korvel._live_object_count() == objects_before
    assert unraisable == []
    assert "[korvel] error" not in capfd.readouterr().err
