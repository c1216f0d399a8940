"""DialogCode, StandardButton, their signal wrappers, WDialog and WMessageBox: values,
conversions, errors, the dialog's parts and its result signal."""

import enum
import gc

import pytest

import _korvel
from korvel import (DialogCode, DialogCodeSignal, StandardButton, StandardButtonSignal,
                    WContainerWidget, WDialog, WMessageBox, WText, WWidget)


def test_dialog_code_is_a_plain_enum():
    assert issubclass(DialogCode, enum.Enum) and not issubclass(DialogCode, int)
    assert [(m.name, m.value) for m in DialogCode] == [("Rejected", 0), ("Accepted", 1)]
    assert not isinstance(DialogCode.Accepted, int)


def test_standard_buttons_are_int_flags_that_combine_into_ints():
    assert issubclass(StandardButton, enum.IntEnum)
    assert [(m.name, m.value) for m in StandardButton] == [
        ("None_", 0), ("Ok", 1), ("Cancel", 2), ("Yes", 4), ("No", 8), ("Abort", 16),
        ("Retry", 32), ("Ignore", 64), ("YesAll", 128), ("NoAll", 256)]
    assert StandardButton.Ok == 1
    combined = StandardButton.Ok | StandardButton.Cancel
    assert combined == 3 and type(combined) is int


@pytest.mark.parametrize("wrapper", [DialogCodeSignal, StandardButtonSignal])
def test_signal_wrappers_cannot_be_made_or_emitted(wrapper):
    with pytest.raises(TypeError):
        wrapper()
    assert not hasattr(wrapper, "emit")


def test_a_new_dialog_and_its_title():
    assert issubclass(WDialog, WWidget) and issubclass(WMessageBox, WDialog)
    assert WDialog("Settings").window_title == "Settings"
    dialog = WDialog()
    assert dialog.window_title == ""
    assert (dialog.modal, dialog.closable, dialog.result) == (True, False, DialogCode.Rejected)
    assert dialog.hidden
    dialog.window_title = "Élan ✓"
    assert dialog.window_title == "Élan ✓"


@pytest.mark.parametrize("name", ["modal", "closable"])
def test_flags_take_only_bools(name):
    dialog = WDialog()
    setattr(dialog, name, not getattr(dialog, name))
    for bad in (1, 0, None, "yes"):
        with pytest.raises(TypeError):
            setattr(dialog, name, bad)
    with pytest.raises(TypeError):
        dialog.set_resizable(1)
    dialog.set_resizable(True)


@pytest.mark.parametrize("name", ["contents", "title_bar_widget", "footer", "result",
                                  "finished", "button_result", "button_clicked"])
def test_read_only_members(name):
    box = WMessageBox()
    with pytest.raises(AttributeError):
        setattr(box, name, getattr(box, name))


@pytest.mark.parametrize("name", ["contents", "title_bar_widget", "footer"])
def test_parts_are_the_dialogs_own_containers(name):
    dialog = WDialog()
    first = getattr(dialog, name)
    assert isinstance(first, WContainerWidget)
    assert getattr(dialog, name) is first
    parts = [getattr(dialog, n) for n in ("contents", "title_bar_widget", "footer")]
    assert len({id(part) for part in parts}) == 3


def test_a_part_keeps_its_dialog_alive():
    gc.collect()
    before = _korvel._live_object_count()
    contents = WDialog("kept").contents
    gc.collect()
    text = contents.add_widget(WText("inside"))
    assert text.text == "inside"
    del contents, text
    gc.collect()
    assert _korvel._live_object_count() == before, "the dialog went with its last part"


@pytest.mark.parametrize("close, expected", [
    (lambda d: d.accept(), DialogCode.Accepted),
    (lambda d: d.reject(), DialogCode.Rejected),
    (lambda d: d.done(DialogCode.Accepted), DialogCode.Accepted),
    (lambda d: d.done(1), DialogCode.Accepted),
    (lambda d: d.done(0), DialogCode.Rejected),
], ids=["accept", "reject", "done-member", "done-int-1", "done-int-0"])
def test_closing_emits_finished_with_the_result(close, expected):
    dialog = WDialog()
    got, calls = [], []
    dialog.finished.connect(lambda code: got.append(code))
    dialog.finished.connect(lambda: calls.append("no arguments"))
    dialog.show()
    close(dialog)
    assert got == [expected] and calls == ["no arguments"]
    assert dialog.result is expected and dialog.hidden


@pytest.mark.parametrize("bad", [2, -1, None, 1.0, "Accepted"])
def test_done_takes_only_a_dialog_code(bad):
    with pytest.raises(TypeError):
        WDialog().done(bad)


def test_disconnecting_all_slots_of_finished():
    dialog = WDialog()
    got = []
    dialog.finished.connect(got.append)
    dialog.finished.disconnect_all_slots()
    dialog.accept()
    assert got == []


def test_reject_when_escape_pressed_takes_a_bool_and_defaults_to_true():
    dialog = WDialog()
    dialog.reject_when_escape_pressed()
    dialog.reject_when_escape_pressed(False)
    with pytest.raises(TypeError):
        dialog.reject_when_escape_pressed(1)
    assert "enable: bool = True" in WDialog.reject_when_escape_pressed.__doc__


@pytest.mark.parametrize("buttons", [StandardButton.Ok | StandardButton.Cancel, 3,
                                     StandardButton.Yes, 0, 1 << 20, -1],
                         ids=["members-or", "int", "member", "none", "unknown-bit", "all-bits"])
def test_set_standard_buttons_takes_32_bit_ints(buttons):
    WMessageBox().set_standard_buttons(buttons)


@pytest.mark.parametrize("bad", [2**40, -2**40, 1.0, None, "Ok"])
def test_set_standard_buttons_refuses_other_values(bad):
    with pytest.raises(TypeError):
        WMessageBox().set_standard_buttons(bad)


def test_message_box_text_and_result():
    box = WMessageBox()
    assert box.text == "" and box.button_result is StandardButton.None_
    box.text = "Delete <all> files?"
    assert box.text == "Delete <all> files?"
    box.set_standard_buttons(StandardButton.Yes | StandardButton.No)
    assert box.footer.count == 2
    got = []
    box.button_clicked.connect(got.append)
    box.finished.connect(got.append)
    box.show()
    box.reject()  # closed without a button: no button result, no click
    assert got == [DialogCode.Rejected] and box.button_result is StandardButton.None_
