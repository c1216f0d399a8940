import gc
import sys

import pytest

import _korvel
import korvel
from korvel import (ContentDisposition, WFileResource, WLink, WMemoryResource, WResource,
                    WStreamResource)


@pytest.mark.parametrize(
    "cls", [korvel.Http.Request, korvel.Http.Response, WResource, WStreamResource])
def test_classes_without_constructor(cls):
    with pytest.raises(TypeError):
        cls()


def test_http_submodule():
    assert korvel.Http.__name__ == "_korvel.Http"
    assert "HTTP types" in korvel.Http.__doc__
    assert [m.value for m in ContentDisposition] == [0, 1, 2]
    assert ContentDisposition.None_.name == "None_"


@pytest.mark.parametrize(
    "make",
    [lambda: "/docs/a", lambda: WLink("/docs/a")],
    ids=["str", "link"],
)
def test_link_url_conversions(make):
    assert _korvel._link_url(make()) == "/docs/a"


def test_link_from_resource_keeps_it_alive():
    resource = WMemoryResource("text/plain", b"hello")
    before = sys.getrefcount(resource)
    link = WLink(resource)
    assert sys.getrefcount(resource) == before + 1  # the link's shared pointer holds it
    assert isinstance(_korvel._link_url(resource), str)
    del link
    gc.collect()
    assert sys.getrefcount(resource) == before


@pytest.mark.parametrize("bad", [5, None, b"/x", "\ud800"], ids=["int", "none", "bytes", "surrogate"])
def test_link_parameter_rejects(bad):
    with pytest.raises(TypeError):
        _korvel._link_url(bad)


def test_link_properties_and_internal_path():
    link = WLink("/a")
    link.url = "/b"
    assert link.url == "/b"
    path = korvel.internal_path("/slide/3")
    assert isinstance(path, WLink)
    assert path.internal_path == "/slide/3"
    assert WLink().url == ""


def test_memory_resource_data_and_mime():
    r = WMemoryResource("application/octet-stream", b"\x00\xff\x10")
    assert r.data == b"\x00\xff\x10"
    assert r.mime_type == "application/octet-stream"
    r.data = b""
    assert r.data == b""
    r.mime_type = "text/plain"
    assert r.mime_type == "text/plain"
    with pytest.raises(TypeError):
        r.data = bytearray(b"x")
    assert WMemoryResource().data == b""
    assert WMemoryResource("text/csv").mime_type == "text/csv"


def test_file_resource_properties():
    r = WFileResource("text/plain", "/tmp/some-file.txt")
    assert r.file_name == "/tmp/some-file.txt"
    assert r.mime_type == "text/plain"
    r.file_name = "/tmp/other.txt"
    assert r.file_name == "/tmp/other.txt"
    assert WFileResource("x.txt").file_name == "x.txt"
    r.set_buffer_size(4096)


def test_resource_members():
    r = WMemoryResource("text/plain", b"x")
    first = r.generate_url()
    r.set_changed()
    assert r.generate_url() != first
    r.internal_path = "/files/x"
    assert r.internal_path == "/files/x"
    r.suggest_file_name("export.csv")
    r.set_disposition_type(ContentDisposition.Inline)
    r.set_invalid_after_changed(True)
    r.set_takes_update_lock(False)
    with pytest.raises(TypeError):
        r.set_takes_update_lock(1)


# --- resources answering in-memory requests ------------------------------------

def _serve(resource, **kw):
    import _korvel_fixture

    status, headers, body = _korvel_fixture.serve(resource, **kw)
    return status, {k.lower(): v for k, v in headers}, body


def test_memory_resource_serves_its_bytes():
    r = WMemoryResource("application/octet-stream", b"\x00\xff\x10")
    status, headers, body = _serve(r)
    assert (status, body) == (200, b"\x00\xff\x10")
    assert headers["content-type"] == "application/octet-stream"
    assert headers["content-length"] == "3"


def test_disposition_follows_suggest_file_name():
    r = WMemoryResource("text/csv", b"a,b")
    r.set_disposition_type(ContentDisposition.Inline)
    r.suggest_file_name("export.csv")  # always an attachment
    assert _serve(r)[1]["content-disposition"].startswith("attachment")
    r.set_disposition_type(ContentDisposition.Inline)
    assert _serve(r)[1]["content-disposition"].startswith("inline")


def test_file_resource_missing_file_is_404(tmp_path):
    assert _serve(WFileResource("text/plain", str(tmp_path / "absent.txt")))[0] == 404
    present = tmp_path / "present.txt"
    present.write_bytes(b"0123456789abcdef")
    status, headers, body = _serve(WFileResource("text/plain", str(present)),
                                   headers=[("Range", "bytes=0-9")])
    assert (status, body) == (206, b"0123456789")


@pytest.mark.parametrize("path, kept", [
    ("//evil.example/x", "/evil.example/x"),
    ("javascript:alert(1)", "/javascript:alert(1)"),
    ("/a/../../b", "/b"),
    ("slide/3", "/slide/3"),
], ids=["network-path", "script-scheme", "dot-segments", "relative"])
def test_internal_path_is_always_a_path_of_the_application(path, kept):
    """internal_path("//evil.example/x") linked to another host: an internal path is kept
    normalised, and its link's url is that path."""
    link = korvel.internal_path(path)
    assert link.internal_path == kept
    assert _korvel._link_url(link) == kept
