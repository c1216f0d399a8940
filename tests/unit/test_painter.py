"""The painter group without a session: PainterImage, WPainter's constructors and the painted
widget's callable and render method. What a paint draws is tested where a page is rendered
(tests/server/test_painted_widget.py, tests/browser/test_painting_page.py)."""

import gc
import struct
import zlib

import pytest
from korvel import (
    PainterImage, RenderMethod, WContainerWidget, WMemoryResource, WPaintedWidget, WPainter,
)


def test_image_alias_and_explicit_size():
    assert WPainter.Image is PainterImage
    image = PainterImage("https://example.invalid/a.png", 20, 10)
    assert (image.uri, image.width, image.height) == ("https://example.invalid/a.png", 20, 10)
    with pytest.raises(TypeError):
        PainterImage("a.png", 1.5, 2)
    with pytest.raises(TypeError):
        PainterImage(b"a.png", 1, 2)


def png(width, height):
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    chunk = b"IHDR" + header
    return (b"\x89PNG\r\n\x1a\n" + struct.pack(">I", len(header)) + chunk +
            struct.pack(">I", zlib.crc32(chunk)))


@pytest.mark.parametrize(
    "data, size",
    [
        (png(33, 17), (33, 17)),
        (b"GIF89a" + struct.pack("<HH", 7, 9) + b"\0" * 8, (7, 9)),
        (b"\xff\xd8\xff\xe0\x00\x04ab\xff\xc0\x00\x11\x08" + struct.pack(">HH", 12, 34) + b"\0" * 12,
         (34, 12)),
    ],
    ids=["png", "gif", "jpeg"],
)
def test_image_size_read_from_the_file(tmp_path, data, size):
    path = tmp_path / "image"
    path.write_bytes(data)
    image = PainterImage("/image", str(path))
    assert (image.width, image.height) == size
    assert image.uri == "/image"


@pytest.mark.parametrize("data", [None, b"not an image", png(0, 5)],
                         ids=["missing", "unknown-format", "zero-size"])
def test_image_size_that_cannot_be_read_raises(tmp_path, data):
    path = tmp_path / "image"
    if data is not None:
        path.write_bytes(data)
    with pytest.raises(RuntimeError):
        PainterImage("/image", str(path))


def test_painter_refuses_what_is_no_device():
    with pytest.raises(TypeError) as error:
        WPainter(WMemoryResource())
    assert str(error.value) == (
        "device must be a WPaintDevice or a WResource that also implements WPaintDevice "
        "(e.g. WPdfImage, WSvgImage)")
    for bad in (None, 42, WContainerWidget()):
        with pytest.raises(TypeError, match="incompatible"):
            WPainter(bad)


def test_render_method():
    assert [(m.name, m.value) for m in RenderMethod] == [
        ("InlineSvgVml", 0), ("HtmlCanvas", 1), ("PngImage", 2)]
    assert RenderMethod.HtmlCanvas != 1
    w = WPaintedWidget()
    assert w.preferred_method == RenderMethod.HtmlCanvas
    w.set_preferred_method(RenderMethod.InlineSvgVml)
    assert w.preferred_method == RenderMethod.InlineSvgVml
    with pytest.raises(AttributeError):
        w.preferred_method = RenderMethod.PngImage


@pytest.mark.parametrize("bad", [42, None, "paint"], ids=["int", "none", "str"])
def test_the_callable_must_be_callable(bad):
    with pytest.raises(TypeError):
        WPaintedWidget(bad)
    w = WPaintedWidget()
    with pytest.raises(TypeError):
        w.set_paint_callback(bad)


def test_init_on_an_existing_widget_installs_nothing():
    class Custom(WPaintedWidget):
        def __init__(self, paint):
            super().__init__(paint)

    w = Custom(lambda painter: None)
    WPaintedWidget.__init__(w, lambda painter: None)
    w.set_paint_callback(lambda painter: None)
    w.update()


def test_a_widget_that_refers_to_itself_is_collected():
    """A callable that refers to its own widget is a cycle through C++: the collector must
    see it, or the widget and all it refers to live for ever."""
    collected = []

    class Marker:
        def __del__(self):
            collected.append(True)

    marker = Marker()
    w = WPaintedWidget(lambda painter: (marker, w))
    del w, marker
    gc.collect()
    assert collected
