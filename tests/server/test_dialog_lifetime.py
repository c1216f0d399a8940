"""Dialogs live in their session's page but belong to the Python program: one kept past the
end of its session stays usable, then goes cleanly when the program drops it; the slots
connected in the session go with the session."""

import gc

import pytest

import _korvel
from korvel import (DialogCode, StandardButton, WApplication, WDialog, WMessageBox, WPushButton,
                    WText)
from serving import serving


def test_a_dialog_kept_past_its_session_is_usable_then_destroyed_cleanly():
    gc.collect()
    objects_before = _korvel._live_object_count()
    handles_before = _korvel._guarded_handle_count()
    held, finished = {}, []

    def factory(env):
        app = WApplication(env)
        app.root.add_widget(WText("beneath"))
        dialog = WDialog("Kept dialog")
        dialog.contents.add_widget(WText("inside the dialog"))
        dialog.finished.connect(finished.append)
        dialog.show()
        box = WMessageBox()
        box.text = "kept box"
        box.set_standard_buttons(StandardButton.Ok)
        held.update(dialog=dialog, box=box)
        return app

    with serving(entry_points=[("/", factory)]) as srv:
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


def test_a_dialog_whose_slots_refer_to_it_goes_with_its_session():
    # Regression test: a dialog's buttons connected to its own accept(), or a finished slot
    # that uses the dialog, kept it alive through the toolkit's signals after its session
    # ended, one dialog per session; the session's slots must go when it ends.
    gc.collect()
    objects_before = _korvel._live_object_count()
    connections_before = _korvel._live_connection_count()

    def factory(env):
        app = WApplication(env)
        dialog = WDialog("cycle")
        ok = dialog.footer.add_widget(WPushButton("OK"))
        ok.clicked.connect(dialog.accept)
        dialog.finished.connect(lambda code: setattr(dialog, "window_title", code.name))
        app.root.add_widget(WPushButton("Open")).clicked.connect(dialog.show)
        return app

    with serving(entry_points=[("/", factory)]) as srv:
        for _ in range(3):
            assert srv.get("/", {"Accept": "text/html"})[0] == 200
    gc.collect()
    assert _korvel._live_object_count() == objects_before
    assert _korvel._live_connection_count() == connections_before


def test_adding_a_sessions_dialog_to_a_container_is_refused_and_leaves_it_usable():
    # Regression test: the dialog (in its application's dialog layer) was handed over, the
    # toolkit refused it, and the program's handle was left pointing at nothing.
    seen = []

    def factory(env):
        app = WApplication(env)
        dialog = WDialog("stays mine")
        with pytest.raises(RuntimeError, match="already has a parent"):
            app.root.add_widget(dialog)
        seen.append((dialog.window_title, app.root.count))
        return app

    with serving(entry_points=[("/", factory)]) as srv:
        assert srv.get("/", {"Accept": "text/html"})[0] == 200
    assert seen == [("stays mine", 0)]
