"""The paint devices from Python: construction and its refusals, the measuring device's box,
and the SVG and PDF images painted, answered as resources and written to files."""

import base64
import gc
import locale
import re
import shutil
import struct
import subprocess
import sys
import xml.etree.ElementTree as ET
import zlib

import pytest
from korvel import (
    AlignmentFlag, FontFamily, LengthUnit, PainterImage, PaintDeviceFeatureFlag, PenStyle, WBrush,
    WCanvasPaintDevice, WColor, WFont, WLength, WMeasurePaintDevice, WPaintDevice, WPainter, WPdfImage,
    WPen, WRectF, WResource, WSvgImage, WVectorImage,
)


def px(value):
    return WLength(value)


def serve(resource):
    import _korvel_fixture

    status, headers, body = _korvel_fixture.serve(resource)
    return status, {k.lower(): v for k, v in headers}, body


def paint(device, draw):
    painter = WPainter(device)
    draw(painter)
    del painter  # ends painting: the image is finished
    gc.collect()


def page_count(pdf):
    match = re.search(rb"/Type /Pages[^>]*/Count (\d+)", pdf)
    return int(match.group(1)) if match else -1


def media_box(pdf):
    match = re.search(rb"/MediaBox \[ *([^\]]*[^ \]]) *\]", pdf)
    return match.group(1).decode() if match else ""


def page_content(pdf):
    """The page's drawing operators: the content streams, inflated."""
    streams = re.findall(rb"stream\r?\n(.*?)\r?\nendstream", pdf, re.S)
    out = b""
    for stream in streams:
        try:
            out += zlib.decompress(stream)
        except zlib.error:
            pass
    return out


def test_feature_flags_are_an_int_enum():
    assert [f.name for f in PaintDeviceFeatureFlag] == ["HasFontMetrics", "CanWordWrap"]
    assert PaintDeviceFeatureFlag.HasFontMetrics == 2
    assert (PaintDeviceFeatureFlag.CanWordWrap | PaintDeviceFeatureFlag.HasFontMetrics) == 3


@pytest.mark.parametrize("cls", [WPaintDevice, WVectorImage])
def test_interfaces_have_no_constructor(cls):
    with pytest.raises(TypeError):
        cls()


@pytest.mark.parametrize("cls, base", [
    (WSvgImage, WResource), (WPdfImage, WResource),
    (WCanvasPaintDevice, WPaintDevice),
], ids=["svg", "pdf", "canvas"])
@pytest.mark.parametrize("bad", [(100, 50), ("100px", "50px"), (None, None), (px(1),)],
                         ids=["numbers", "strings", "none", "one length"])
def test_sizes_must_be_two_lengths(cls, base, bad):
    device = cls(px(100), WLength(50, LengthUnit.Point))
    assert isinstance(device, base)
    with pytest.raises(TypeError):
        cls(*bad)


def test_resource_images_are_no_paint_devices_in_python():
    for image in (WSvgImage(px(10), px(10)), WPdfImage(px(10), px(10))):
        assert not hasattr(image, "width")
        assert not isinstance(image, WPaintDevice)


def test_canvas_size_is_a_new_length_each_time():
    canvas = WCanvasPaintDevice(px(10), WLength(2, LengthUnit.Inch))
    assert canvas.width is not canvas.width
    assert (canvas.width.value, canvas.height.value) == (10, 192)


@pytest.mark.parametrize("delegate", [None, 5, "canvas"], ids=["none", "int", "str"])
def test_measuring_device_takes_only_a_paint_device(delegate):
    with pytest.raises(TypeError):
        WMeasurePaintDevice(delegate)
    for image in (WSvgImage(px(10), px(10)), WPdfImage(px(10), px(10))):
        with pytest.raises(TypeError):
            WMeasurePaintDevice(image)


def test_measuring_device_keeps_its_delegate_alive():
    canvas = WCanvasPaintDevice(px(120), px(80))
    before = sys.getrefcount(canvas)
    measure = WMeasurePaintDevice(canvas)
    assert sys.getrefcount(canvas) == before + 1
    # Made in one expression: the delegate lives on with the measuring device.
    measure = WMeasurePaintDevice(WCanvasPaintDevice(px(33), px(44)))
    gc.collect()
    assert (measure.width.value, measure.height.value) == (33, 44)
    paint(measure, lambda p: p.draw_text(0, 0, 30, 10, 0, "text is measured"))
    assert measure.bounding_rect.width > 0


@pytest.mark.parametrize("draw, box", [
    (lambda p: p.draw_rect(10, 20, 30, 40), (10, 20, 30, 40)),
    (lambda p: (p.translate(5, 5), p.draw_line(0, 0, 10, 0)), (5, 5, 10, 0)),
    (lambda p: (p.scale(2, 3), p.draw_rect(1, 1, 2, 2)), (2, 3, 4, 6)),
    (lambda p: p.draw_arc(0, 0, 100, 100, 0, 90 * 16), (50, 0, 50, 50)),
], ids=["rectangle", "translated line", "scaled rectangle", "quarter arc"])
def test_measuring_device_covers_what_is_painted(draw, box):
    measure = WMeasurePaintDevice(WCanvasPaintDevice(px(200), px(200)))
    assert measure.bounding_rect.is_null
    paint(measure, draw)
    r = measure.bounding_rect
    assert (r.x, r.y, r.width, r.height) == pytest.approx(box, abs=0.01)


def test_measured_text_grows_with_the_string():
    widths = []
    for text in ["a", "ab", "abc abc"]:
        measure = WMeasurePaintDevice(WCanvasPaintDevice(px(400), px(100)))
        paint(measure, lambda p: p.draw_text(0, 0, 400, 100, 0, text))
        widths.append(measure.bounding_rect.width)
    assert widths == sorted(widths) and len(set(widths)) == 3


def test_svg_image_answers_the_drawing_as_svg():
    svg = WSvgImage(px(100), px(50))
    paint(svg, lambda p: p.draw_rect(10, 10, 20, 20))
    status, headers, body = serve(svg)
    assert status == 200
    assert headers["content-type"].startswith("image/svg+xml")
    root = ET.fromstring(body)
    assert root.tag == "{http://www.w3.org/2000/svg}svg"
    assert root.iter("{http://www.w3.org/2000/svg}rect") is not None


@pytest.mark.parametrize("width, height, box", [
    (WLength(595, LengthUnit.Point), WLength(842, LengthUnit.Point), "0 0 595 842"),
    (px(200), px(100), "0 0 150 75"),
], ids=["A4 in points", "pixels"])
def test_pdf_image_is_one_page_of_the_given_size(tmp_path, width, height, box):
    pdf = WPdfImage(width, height)

    def draw(p):
        p.draw_rect(10, 10, 50, 50)
        p.draw_text(0, 0, 200, 20, int(AlignmentFlag.Center | AlignmentFlag.Middle), "Hello")

    paint(pdf, draw)
    status, headers, body = serve(pdf)
    assert status == 200 and headers["content-type"] == "application/pdf"
    assert body.startswith(b"%PDF-") and body.rstrip().endswith(b"%%EOF")
    assert page_count(body) == 1
    assert media_box(body) == box
    assert b"(Hello) Tj" in page_content(body)
    path = tmp_path / "drawing.pdf"
    path.write_bytes(body)
    assert page_count(path.read_bytes()) == 1


def test_pdf_numbers_ignore_the_locale():
    try:
        saved = locale.setlocale(locale.LC_NUMERIC)
        locale.setlocale(locale.LC_NUMERIC, "de_DE.UTF-8")
    except locale.Error:
        pytest.skip("no de_DE.UTF-8 locale")
    try:
        pdf = WPdfImage(WLength(1, LengthUnit.Inch), WLength(2, LengthUnit.Centimeter))
        paint(pdf, lambda p: p.draw_line(0.5, 0.25, 10, 10))
        body = serve(pdf)[2]
    finally:
        locale.setlocale(locale.LC_NUMERIC, saved)
    assert media_box(body) == "0 0 72 56.69291"
    assert re.search(rb"0\.5 0\.25 m", page_content(body))


@pytest.mark.parametrize("length", [
    WLength(0), WLength(-5), WLength(50, LengthUnit.Percentage), WLength(2, LengthUnit.FontEm),
    WLength(30000, LengthUnit.Point),
], ids=["zero", "negative", "percent", "em", "too large"])
def test_pdf_image_refuses_sizes_that_make_no_page(length):
    with pytest.raises(RuntimeError, match="absolute length"):
        WPdfImage(length, px(100))


def test_pdf_font_collection_arguments(tmp_path):
    pdf = WPdfImage(px(100), px(100))
    pdf.add_font_collection(str(tmp_path))
    pdf.add_font_collection(str(tmp_path), False)
    pdf.add_font_collection(str(tmp_path), recursive=True)
    with pytest.raises(TypeError):
        pdf.add_font_collection(str(tmp_path), 1)
    with pytest.raises(TypeError):
        pdf.add_font_collection(tmp_path)  # a path object, not a str
    assert "TrueType and Type1" in WPdfImage.add_font_collection.__doc__


@pytest.mark.parametrize("recursive, found", [(True, True), (False, False)])
def test_pdf_font_collection_is_searched_below_the_directory_when_recursive(
        tmp_path, recursive, found):
    file = subprocess.run(["fc-match", "-f", "%{file}", "DejaVu Serif"], capture_output=True,
                          text=True, check=True, timeout=30).stdout
    (tmp_path / "below").mkdir()
    shutil.copy(file, tmp_path / "below" / "serif.ttf")
    pdf = WPdfImage(px(200), px(50))
    pdf.add_font_collection(str(tmp_path), recursive)
    font = WFont()
    font.set_family(FontFamily.Serif, "DejaVu Serif")

    def draw(p):
        p.set_font(font)
        p.draw_text(0, 0, 200, 20, 0, "serif")

    paint(pdf, draw)
    body = serve(pdf)[2]
    assert (b"DejaVuSerif" in body) is found
    assert (b"/Times-Roman" in body) is not found  # else a standard font


def test_pdf_text_beyond_latin1_is_kept():
    pdf = WPdfImage(px(200), px(50))
    paint(pdf, lambda p: p.draw_text(0, 0, 200, 20, 0, "Жук"))
    body = serve(pdf)[2]
    assert b"/FontFile2" in body  # a font that has the letters, embedded
    assert page_count(body) == 1


# --- what the PDF library refuses: no one call costs the rest of the page ----------------------

LONG = ("0123456789" * 6554)[:65536]  # one character past the library's longest string
CYRILLIC = "Жук " * 9000  # 63,000 characters, 117,000 bytes of UTF-8


def page_operators(pdf):
    """The page's content stream, inflated: the document's first stream."""
    return zlib.decompress(re.search(rb"stream\r?\n(.*?)\r?\nendstream", pdf, re.S).group(1))


def shown_text(operators):
    """What the Tj operators show, in order: a standard font's literal strings and an embedded
    font's hex strings (UTF-16BE codes)."""
    shown = re.findall(rb"(?:\(((?:[^()\\]|\\.)*)\)|<([0-9A-Fa-f]*)>) Tj", operators)
    return "".join(bytes.fromhex(codes.decode()).decode("utf-16-be") if codes else literal.decode("latin-1")
                   for literal, codes in shown)


def invoice(tmp_path, middle):
    """A page of "Invoice 42", what middle draws, and "Total": its bytes and pdftotext's text."""
    pdf = WPdfImage(px(800), px(300))

    def draw(p):
        p.draw_text(10, 10, 300, 20, 0, "Invoice 42")
        p.save()
        middle(p)
        p.restore()
        p.draw_text(10, 250, 300, 20, 0, "Total")

    paint(pdf, draw)
    status, headers, body = serve(pdf)
    assert status == 200
    (tmp_path / "invoice.pdf").write_bytes(body)
    text = subprocess.run(["pdftotext", str(tmp_path / "invoice.pdf"), "-"], capture_output=True,
                          text=True, check=True, timeout=30).stdout
    return body, text


def font_of(size):
    font = WFont()
    font.set_size(px(size))
    return font


def dashed_pen(width):
    pen = WPen(WColor(0, 0, 0))
    pen.set_width(px(width))
    pen.set_style(PenStyle.DashLine)
    return pen


def alpha_squares(p):
    for i in range(5000):  # more fill and stroke alpha pairs than a page holds graphics states
        p.set_brush(WBrush(WColor(255, 0, 0, i % 256)))
        p.set_pen(WPen(WColor(0, 0, 255, i // 256)))
        p.draw_rect(i % 700, 100, 2, 2)


@pytest.mark.skipif(not shutil.which("pdftotext"), reason="pdftotext is not installed")
@pytest.mark.parametrize("middle, check", [
    (lambda p: p.draw_text(10, 40, 300, 20, 0, LONG),
     lambda ops: shown_text(ops) == "Invoice 42" + LONG + "Total"),
    (lambda p: p.draw_text(10, 40, 300, 20, 0, CYRILLIC),
     lambda ops: shown_text(ops) == "Invoice 42" + CYRILLIC + "Total"),
    (lambda p: (p.set_font(font_of(900)), p.draw_text(10, 40, 300, 20, 0, "Big")),
     lambda ops: re.search(rb" 600 Tf\n1\.5 0 0 1\.5 ", ops) and "Big" in shown_text(ops)),
    (lambda p: (p.set_pen(dashed_pen(30)), p.draw_line(0, 150, 800, 150)),
     lambda ops: re.search(rb"\[100 50 ?\] 0 d", ops)),  # scaled from 120 and 60 to fit
    (alpha_squares, lambda ops: ops.count(b" re\n") == 5000),
], ids=["65,536 characters", "117,000 bytes of UTF-8", "a 900 px font", "30 px dashes",
        "5,000 alpha pairs"])
def test_what_passes_a_limit_of_the_pdf_library_keeps_the_page_whole(tmp_path, capfd, middle, check):
    body, text = invoice(tmp_path, middle)
    assert "Invoice 42" in text and "Total" in text
    assert check(page_operators(body))
    assert "[korvel]" not in capfd.readouterr().err


def png(red, green, blue):
    """A PNG of one pixel."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 1, 1, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(bytes([0, red, green, blue]))) + chunk(b"IEND", b""))


@pytest.mark.skipif(not shutil.which("pdftotext"), reason="pdftotext is not installed")
def test_an_image_the_pdf_library_refuses_is_left_out_and_logged_and_the_page_goes_on(tmp_path, capfd):
    # A page holds 4,095 images: the ones past that are refused one by one.
    pictures = [PainterImage("data:image/png;base64," + base64.b64encode(png(0, i % 256, i // 256)).decode(),
                             1, 1) for i in range(4100)]

    def images(p):
        for i, picture in enumerate(pictures):
            p.draw_image(WRectF(i % 700, 60 + i // 700, 1, 1), picture)

    body, text = invoice(tmp_path, images)
    assert "Invoice 42" in text and "Total" in text
    operators = page_operators(body)
    refused = capfd.readouterr().err.count("[korvel] warning: WPdfImage: ")
    assert refused > 0
    assert operators.count(b" Do\n") + refused == len(pictures)  # each image drawn or logged
    assert operators.count(b"q\n") == operators.count(b"Q\n")  # a refused image leaves no state open


def test_a_pdf_served_while_python_paints_it_again_is_always_a_whole_document():
    import threading

    pdf = WPdfImage(px(300), px(100))
    paint(pdf, lambda p: p.draw_rect(0, 0, 10, 10))
    bodies, stop = [], threading.Event()

    def requests():
        while not stop.is_set() and len(bodies) < 200:  # bounded either way
            bodies.append(serve(pdf)[2])

    server = threading.Thread(target=requests)
    server.start()
    try:
        for round_ in range(20):
            paint(pdf, lambda p: [p.draw_line(i, 0, i + round_, 100) for i in range(0, 300, 3)])
    finally:
        stop.set()
        server.join(timeout=30)
    assert bodies
    assert all(b.startswith(b"%PDF-") and page_count(b) == 1 for b in bodies)
