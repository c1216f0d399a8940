"""WFileDropWidget's Python surface without a browser: its classes and their links, the
settings and their defaults, and the errors of each member. Drops and uploads are in
tests/server/test_file_drop_requests.py and tests/browser/test_file_drop_page.py."""

import pytest

from korvel import (FileListSignal, FilePickerType, FileSignal, FileSizeSignal,
                    WContainerWidget, WFileDropWidget, WFileDropWidgetDirectory,
                    WFileDropWidgetFile, WObject)


def test_the_classes_and_their_links():
    assert WFileDropWidget.File is WFileDropWidgetFile
    assert WFileDropWidget.Directory is WFileDropWidgetDirectory
    assert issubclass(WFileDropWidget, WContainerWidget)
    assert issubclass(WFileDropWidgetDirectory, WFileDropWidgetFile)
    assert issubclass(WFileDropWidgetFile, WObject)
    assert [(m.name, m.value) for m in FilePickerType] == [
        ("None_", 0), ("FileSelection", 1), ("DirectorySelection", 2)]


@pytest.mark.parametrize("cls", [WFileDropWidgetFile, WFileDropWidgetDirectory, FileSignal,
                                 FileListSignal, FileSizeSignal])
def test_records_and_wrappers_cannot_be_made_from_python(cls):
    with pytest.raises(TypeError):
        cls()


def test_a_new_widget():
    w = WFileDropWidget()
    assert w.uploads == []
    assert w.uploads is not w.uploads  # a new list each time
    assert w.current_index == 0
    assert w.on_click_file_picker is FilePickerType.FileSelection
    assert w.drop_indication_enabled is False
    assert w.global_drop_enabled is False
    assert "Wt-filedropzone" in w.style_class


# (signal property, wrapper class)
SIGNALS = [("drop", FileListSignal), ("new_upload", FileSignal), ("uploaded", FileSignal),
           ("too_large", FileSizeSignal), ("upload_failed", FileSignal)]


@pytest.mark.parametrize("name, cls", SIGNALS)
def test_signal_properties_are_the_widgets_own(name, cls):
    w = WFileDropWidget()
    signal = getattr(w, name)
    assert isinstance(signal, cls)
    assert getattr(w, name) is signal
    connection = signal.connect(lambda *args: None)
    assert connection.is_connected()
    signal.disconnect_all_slots()
    assert not connection.is_connected()


@pytest.mark.parametrize("value", [FilePickerType.None_, FilePickerType.DirectorySelection,
                                   FilePickerType.FileSelection, 0, 2])
def test_the_click_picker_round_trips(value):
    w = WFileDropWidget()
    w.set_on_click_file_picker(value)
    assert w.on_click_file_picker == FilePickerType(int(value) if isinstance(value, int)
                                                    else value.value)


@pytest.mark.parametrize("name", ["drop_indication_enabled", "global_drop_enabled"])
def test_flags_round_trip(name):
    w = WFileDropWidget()
    setattr(w, name, True)
    assert getattr(w, name) is True
    setattr(w, name, False)
    assert getattr(w, name) is False


# (member, arguments that match no overload)
BAD_CALLS = [
    ("set_accept_drops", (1,)),
    ("set_accept_drops", (None,)),
    ("set_accept_directories", (1,)),
    ("set_accept_directories", (True, "yes")),
    ("set_filters", (b".png",)),
    ("set_filters", (None,)),
    ("set_on_click_file_picker", (7,)),
    ("set_on_click_file_picker", ("FileSelection",)),
    ("cancel_upload", (None,)),
    ("cancel_upload", (WContainerWidget(),)),
    ("remove", (None,)),
]


@pytest.mark.parametrize("member, args", BAD_CALLS)
def test_wrong_arguments_raise_type_error(member, args):
    with pytest.raises(TypeError):
        getattr(WFileDropWidget(), member)(*args)


def test_settings_are_rendered_for_the_page():
    fixture = pytest.importorskip("_korvel_fixture")
    w = WFileDropWidget()
    w.set_accept_directories(True)
    w.set_filters("image/png,.csv")
    w.set_on_click_file_picker(FilePickerType.None_)
    w.global_drop_enabled = True
    html = fixture.render_html(w)
    assert 'data-wt-kind="filedrop"' in html
    assert 'data-wt-dirs="1"' in html  # recursive stays off by default
    assert 'data-wt-accept="image/png,.csv"' in html
    assert 'data-wt-picker="0"' in html
    assert 'data-wt-global="1"' in html
    w.set_accept_directories(True, True)
    w.set_accept_drops(False)
    html = fixture.render_html(w)
    assert 'data-wt-dirs="2"' in html and 'data-wt-drops="0"' in html


def test_methods_that_need_a_page_do_nothing_without_one():
    w = WFileDropWidget()
    w.open_file_picker()
    w.open_directory_picker()
    w.clean_directory_resources()
    assert w.uploads == []
