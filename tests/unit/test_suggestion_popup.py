"""The suggestion popup's Python surface: its options record, trigger flags, the popup's
members and their argument checks."""

import enum
import gc

import pytest

from korvel import (Connection, IntFormWidgetSignal, Options, PopupTrigger, WLineEdit,
                    WStringListModel, WSuggestionPopup, WTextArea, WWidget)


@pytest.mark.parametrize("value, read", [
    ("", ""), ("\0", ""), (",", ","), (";", ";"), (" ", " "),
], ids=["empty", "nul", "comma", "semicolon", "space"])
def test_list_separator_keeps_one_ascii_character(value, read):
    o = Options()
    o.list_separator = value
    assert o.list_separator == read


@pytest.mark.parametrize("value, error", [
    (",;", ValueError), ("é", ValueError), ("€", ValueError), (None, TypeError),
    (44, TypeError), (b",", TypeError),
], ids=["two characters", "two-byte character", "three-byte character", "None", "int", "bytes"])
def test_list_separator_refuses_what_is_not_one_byte(value, error):
    # Storing the first byte of a longer character would leave half a UTF-8 sequence.
    o = Options()
    o.list_separator = ","
    with pytest.raises(error):
        o.list_separator = value
    assert o.list_separator == ","


TEXT_FIELDS = ["highlight_begin_tag", "highlight_end_tag", "whitespace", "word_separators",
               "append_replaced_text", "word_start_regexp"]


@pytest.mark.parametrize("name", TEXT_FIELDS)
def test_options_text_fields_start_empty_and_take_only_str(name):
    o = Options()
    assert getattr(o, name) == ""
    setattr(o, name, "<span class=\"é\">")
    assert getattr(o, name) == "<span class=\"é\">"
    for wrong in (None, 1, b"x"):
        with pytest.raises(TypeError):
            setattr(o, name, wrong)


def test_options_is_the_popups_options_and_a_value():
    assert WSuggestionPopup.Options is Options
    assert Options().list_separator == ""
    with pytest.raises(TypeError):
        Options(",")


def test_popup_trigger_is_a_flag():
    assert issubclass(PopupTrigger, enum.Flag)
    assert [(t.name, t.value) for t in PopupTrigger] == [("Editing", 1), ("DropDownIcon", 2)]
    assert (PopupTrigger.Editing | PopupTrigger.DropDownIcon).value == 3
    assert not isinstance(PopupTrigger.Editing, int)


def test_popup_is_a_widget_made_from_options():
    popup = WSuggestionPopup(Options())
    assert isinstance(popup, WWidget)
    with pytest.raises(TypeError):
        WSuggestionPopup()
    with pytest.raises(TypeError):
        WSuggestionPopup(None)


@pytest.mark.parametrize("triggers", [
    (), (1,), (2,), (3,), (0xff,), (-1,), (PopupTrigger.Editing,),
    (PopupTrigger.Editing | PopupTrigger.DropDownIcon,),
], ids=["default", "1", "2", "3", "stray bits", "all bits", "flag", "flags"])
def test_for_edit_takes_ints_and_flags(triggers):
    popup = WSuggestionPopup(Options())
    for edit in (WLineEdit(), WTextArea()):
        popup.for_edit(edit, *triggers)
        popup.show_at(edit)
        popup.remove_edit(edit)


@pytest.mark.parametrize("args", [(None,), ("edit",), (WLineEdit(), 1.0), (WLineEdit(), None),
                                  (WLineEdit(), 2 ** 40)],
                         ids=["None", "str", "float", "None triggers", "too large"])
def test_for_edit_refuses_wrong_arguments(args):
    with pytest.raises(TypeError):
        WSuggestionPopup(Options()).for_edit(*args)


def test_settings_read_back():
    popup = WSuggestionPopup(Options())
    assert (popup.filter_length, popup.default_index, popup.current_item) == (0, -1, -1)
    popup.filter_length = 2
    popup.default_index = 3
    assert (popup.filter_length, popup.default_index) == (2, 3)
    popup.set_drop_down_icon_unfiltered(True)
    popup.set_auto_select_enabled(False)
    for wrong in (1.5, None, "2"):
        with pytest.raises(TypeError):
            popup.filter_length = wrong
    with pytest.raises(TypeError):
        popup.set_auto_select_enabled(1)
    with pytest.raises(AttributeError):
        popup.current_item = 1


def test_suggestions_go_to_the_model():
    popup = WSuggestionPopup(Options())
    model = popup.model
    assert isinstance(model, WStringListModel)
    popup.add_suggestion("Apple")
    popup.add_suggestion("Alice", "alice@example.org")
    assert model.string_list == ["Apple", "Alice"]
    popup.clear_suggestions()
    assert model.row_count() == 0
    with pytest.raises(TypeError):
        popup.add_suggestion(None)


def test_model_is_the_one_given_and_kept_alive():
    popup = WSuggestionPopup(Options())
    model = WStringListModel(["a", "b"])
    popup.set_model(model)
    assert popup.model is model
    del model
    gc.collect()
    assert popup.model.string_list == ["a", "b"]  # the popup keeps it
    with pytest.raises(TypeError):
        popup.set_model(None)


def test_activated_is_a_signal_tied_to_the_popup():
    popup = WSuggestionPopup(Options())
    signal = popup.activated
    assert isinstance(signal, IntFormWidgetSignal)
    assert popup.activated is signal
    assert isinstance(signal.connect(lambda row, edit: None), Connection)
    assert isinstance(signal.connect(lambda: None), Connection)
    signal.disconnect_all_slots()
    with pytest.raises(TypeError):
        signal.connect(None)
    with pytest.raises(TypeError):
        IntFormWidgetSignal()


def test_a_destroyed_edit_leaves_the_popup_usable():
    popup = WSuggestionPopup(Options())
    edit = WLineEdit()
    popup.for_edit(edit)
    del edit
    gc.collect()
    popup.add_suggestion("still works")
    assert popup.model.string_list == ["still works"]
