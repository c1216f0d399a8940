"""UploadedFile and WFileUpload in-process: values, the rendered input, and refusals. What
an upload brings is tested against a live server (tests/server/test_upload_requests.py) and in
a browser (tests/browser/test_upload_page.py)."""

import pytest

import _korvel_fixture
from korvel import (EventSignal, JInt64Signal, Uint64PairSignal, UploadedFile,
                    WContainerWidget, WFileUpload)


def rendered(upload):
    root = WContainerWidget()
    root.add_widget(upload)
    return _korvel_fixture.render_html(root)


def test_uploaded_file_cannot_be_made_from_python():
    with pytest.raises(TypeError):
        UploadedFile()


def test_a_new_upload_control_has_nothing_uploaded():
    u = WFileUpload()
    assert (u.uploaded_files, u.empty, u.can_upload, u.spool_file_name) == ([], True, False, "")
    assert (u.multiple, u.file_text_size) == (False, 20)
    u.upload()  # nothing chosen: does nothing
    assert u.can_upload is False


@pytest.mark.parametrize("name, value, attribute", [
    ("multiple", True, 'multiple="multiple"'),
    ("file_text_size", 42, 'size="42"'),
], ids=["multiple", "file_text_size"])
def test_properties_read_back_and_render(name, value, attribute):
    u = WFileUpload()
    setattr(u, name, value)
    assert getattr(u, name) == value
    assert attribute in rendered(u)


@pytest.mark.parametrize("name, value", [
    ("multiple", 1), ("multiple", None), ("file_text_size", 2.5), ("file_text_size", "3"),
    ("file_text_size", 2**31),
], ids=["multiple-int", "multiple-none", "size-float", "size-str", "size-overflow"])
def test_properties_refuse_other_types(name, value):
    with pytest.raises(TypeError):
        setattr(WFileUpload(), name, value)


@pytest.mark.parametrize("accept, attribute", [
    (".csv,.tsv", 'accept=".csv,.tsv"'),
    ("image/png,image/jpeg", 'accept="image/png,image/jpeg"'),
    ('"><script>x</script>', 'accept="&quot;&gt;&lt;script&gt;x&lt;/script&gt;"'),
], ids=["extensions", "types", "hostile"])
def test_set_filters_passes_the_text_unchanged_into_accept(accept, attribute):
    u = WFileUpload()
    u.set_filters(accept)
    html = rendered(u)
    assert attribute in html and 'type="file"' in html and "<script" not in html


@pytest.mark.parametrize("value", [None, b".csv", 3])
def test_set_filters_takes_only_str(value):
    with pytest.raises(TypeError):
        WFileUpload().set_filters(value)


@pytest.mark.parametrize("name, wrapper", [
    ("changed", EventSignal), ("uploaded", EventSignal), ("file_too_large", JInt64Signal),
    ("data_received", Uint64PairSignal),
])
def test_signal_properties_are_references_tied_to_the_control(name, wrapper):
    u = WFileUpload()
    signal = getattr(u, name)
    assert isinstance(signal, wrapper)
    assert getattr(u, name) is signal
    signal.connect(lambda *args: None)


def test_read_only_properties_refuse_assignment():
    u = WFileUpload()
    for name in ("empty", "can_upload", "spool_file_name", "uploaded_files"):
        with pytest.raises(AttributeError):
            setattr(u, name, None)


def test_a_handle_of_an_upload_control_the_toolkit_deleted_refuses_use():
    root = WContainerWidget()
    upload = root.add_widget(WFileUpload())
    signal = upload.uploaded
    root.clear()
    with pytest.raises(TypeError, match="was deleted"):
        upload.empty  # noqa: B018
    del signal
