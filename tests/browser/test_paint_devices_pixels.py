"""One drawing, four devices: each painter program runs on a WPdfImage (rendered by
pdftoppm), a WSvgImage (rendered by Chromium), a painted widget's canvas (drawn by the page's
runtime) and a painted widget's server-side raster (its PngImage method), and the pixels
sampled from all of them agree with what was drawn."""

import base64
import gc
import shutil
import struct
import subprocess
import zlib

import pytest

from korvel import (
    AlignmentFlag, PainterImage, PenCapStyle, PenStyle, RenderMethod, WBrush, WColor, WLength, WPaintedWidget,
    WFont, WGradient, WPainter, WPainterPath, WPointF, WRectF, WShadow,
    WPdfImage, WPen, WSvgImage,
)
from serving import run_browser_row

W, H = 100, 60
RED, GREEN, BLUE, BLACK, WHITE = (255, 0, 0), (0, 160, 0), (0, 0, 255), (0, 0, 0), (255, 255, 255)
TOLERANCE = 40  # per channel: antialiasing and the renderers' rounding

# A picture's pixels at points, composited over white: the page draws it into a canvas.
SAMPLE_IMAGE = """async ([uri, w, h, points]) => {
  const image = new Image();
  image.src = uri;
  await image.decode();
  const c = document.createElement('canvas');
  c.width = w; c.height = h;
  const x = c.getContext('2d');
  x.fillStyle = '#fff'; x.fillRect(0, 0, w, h);
  x.drawImage(image, 0, 0, w, h);
  return points.map(([px, py]) => Array.from(x.getImageData(px, py, 1, 1).data).slice(0, 3));
}"""

SAMPLE_CANVAS = """([w, h, points]) => {
  const c = document.createElement('canvas');
  c.width = w; c.height = h;
  const x = c.getContext('2d');
  x.fillStyle = '#fff'; x.fillRect(0, 0, w, h);
  x.drawImage(document.querySelector('.board canvas'), 0, 0);
  return points.map(([px, py]) => Array.from(x.getImageData(px, py, 1, 1).data).slice(0, 3));
}"""


def no_pen(p):
    p.set_pen(WPen(PenStyle.NoPen))


def rectangle(p):
    no_pen(p)
    p.set_brush(WBrush(WColor(*RED)))
    p.draw_rect(10, 10, 40, 30)


def quarter_arc(p):
    pen = WPen(WColor(*BLUE))
    pen.set_width(WLength(8))
    p.set_pen(pen)
    p.draw_arc(10, 0, 60, 60, 0, 90 * 16)  # centre (40, 30), radius 30


def pie(p):
    no_pen(p)
    p.set_brush(WBrush(WColor(*GREEN)))
    p.draw_pie(20, 0, 60, 60, 0, 90 * 16)  # centre (50, 30)


def clipped(p):
    no_pen(p)
    clip = WPainterPath()
    clip.add_rect(0, 0, 50, 60)
    p.set_clip_path(clip)
    p.set_brush(WBrush(WColor(*RED)))
    p.draw_rect(0, 0, 100, 60)


def rotated(p):
    no_pen(p)
    p.translate(50, 30)
    p.rotate(90)  # clockwise on the screen: the bar points down
    p.set_brush(WBrush(WColor(*BLUE)))
    p.draw_rect(0, -5, 40, 10)


def dashed(p):
    pen = WPen(WColor(*BLACK))
    pen.set_width(WLength(4))
    pen.set_style(PenStyle.DashLine)  # 16 on, 8 off at width 4
    pen.set_cap_style(PenCapStyle.FlatCap)
    p.set_pen(pen)
    p.draw_line(0, 30, 100, 30)


def translucent(p):
    no_pen(p)
    p.set_brush(WBrush(WColor(255, 0, 0, 128)))
    p.draw_rect(0, 0, 100, 60)


def cosmetic(p):
    p.scale(10, 10)
    p.set_pen(WPen(WColor(*BLACK)))  # width 0: one pixel wide whatever the transform
    p.draw_line(0, 3.05, 10, 3.05)  # the middle of pixel row 30


def png(rows):
    """A PNG of rows of RGB pixels."""
    raw = b"".join(b"\x00" + b"".join(bytes(pixel) for pixel in row) for row in rows)

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data)))

    header = struct.pack(">IIBBBBB", len(rows[0]), len(rows), 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw)) +
            chunk(b"IEND", b""))


# Red above, blue below, 20 by 20: a picture drawn upside down shows.
TWO_BANDS = "data:image/png;base64," + base64.b64encode(
    png([[RED] * 20] * 10 + [[BLUE] * 20] * 10)).decode()


def image(p):
    picture = PainterImage(TWO_BANDS, 20, 20)
    p.draw_image(WPointF(10, 10), picture)
    p.draw_image(WRectF(50, 0, 40, 60), picture, WRectF(0, 10, 20, 10))  # the blue band


def gradient(p):
    no_pen(p)
    g = WGradient()
    g.set_linear_gradient(0, 0, 100, 0)
    g.add_color_stop(0, WColor(*RED))
    g.add_color_stop(1, WColor(*BLUE))
    p.set_brush(WBrush(g))
    p.draw_rect(0, 0, 100, 60)


def shadow(p):
    no_pen(p)
    p.set_shadow(WShadow(10, 10, WColor(*BLACK), 0))
    p.set_brush(WBrush(WColor(*RED)))
    p.draw_rect(10, 10, 30, 30)


def text(p):
    p.set_pen(WPen(WColor(*BLACK)))
    font = WFont()
    font.set_size(WLength(40))
    p.set_font(font)
    # A black square, centred both ways: its middle is the rectangle's middle on every device.
    p.draw_text(0, 0, 100, 60, int(AlignmentFlag.Center | AlignmentFlag.Middle), "\u25a0")


# (painter program, [(point, colour it has[, colour the PDF has])]): the PDF library has no
# shadings, so a gradient fills with its first stop there.
PROGRAMS = [
    pytest.param(rectangle, [((30, 25), RED), ((5, 5), WHITE), ((55, 25), WHITE)], id="rect"),
    pytest.param(quarter_arc, [((61, 9), BLUE), ((19, 51), WHITE), ((40, 30), WHITE)],
                 id="arc-upper-right"),
    pytest.param(pie, [((60, 20), GREEN), ((40, 40), WHITE), ((60, 40), WHITE)], id="pie"),
    pytest.param(clipped, [((25, 30), RED), ((75, 30), WHITE)], id="clip"),
    pytest.param(rotated, [((50, 50), BLUE), ((70, 30), WHITE)], id="rotation"),
    pytest.param(dashed, [((8, 30), BLACK), ((20, 30), WHITE), ((32, 30), BLACK),
                          ((8, 40), WHITE)], id="dashes"),
    pytest.param(cosmetic, [((50, 30), BLACK), ((50, 27), WHITE), ((50, 33), WHITE)],
                 id="cosmetic-pen"),
    pytest.param(translucent, [((50, 30), (255, 128, 128))], id="alpha"),
    pytest.param(image, [((20, 14), RED), ((20, 26), BLUE), ((5, 5), WHITE), ((70, 5), BLUE),
                         ((70, 55), BLUE), ((45, 30), WHITE)], id="images"),
    pytest.param(gradient, [((3, 30), RED), ((97, 30), BLUE, RED), ((50, 30), (128, 0, 128), RED)],
                 id="gradient"),
    pytest.param(shadow, [((25, 25), RED), ((45, 45), BLACK, WHITE), ((5, 45), WHITE)],
                 id="shadow"),
    pytest.param(text, [((50, 30), BLACK), ((50, 5), WHITE), ((50, 55), WHITE), ((2, 30), WHITE)],
                 id="text"),
]


def painted(device, program):
    painter = WPainter(device)
    program(painter)
    del painter
    gc.collect()


def served_body(resource):
    import _korvel_fixture

    return _korvel_fixture.serve(resource)[2]


def pdf_as_png(program, tmp_path):
    pdf = WPdfImage(WLength(W), WLength(H))
    painted(pdf, program)
    (tmp_path / "drawing.pdf").write_bytes(served_body(pdf))
    # 96 dots to the inch: the page's pixels are the drawing's.
    subprocess.run(["pdftoppm", "-r", "96", "-png", "-singlefile", str(tmp_path / "drawing.pdf"),
                    str(tmp_path / "drawing")], check=True, timeout=30)
    return (tmp_path / "drawing.png").read_bytes()


def svg_bytes(program):
    svg = WSvgImage(WLength(W), WLength(H))
    painted(svg, program)
    return served_body(svg)


def close(colour, expected):
    return all(abs(a - b) <= TOLERANCE for a, b in zip(colour, expected))


@pytest.mark.skipif(not shutil.which("pdftoppm"), reason="pdftoppm is not installed")
@pytest.mark.parametrize("program, samples", PROGRAMS)
def test_devices_agree(page, unraisable, tmp_path, program, samples):
    points = [list(sample[0]) for sample in samples]
    pictures = {
        "pdf": "data:image/png;base64," + base64.b64encode(pdf_as_png(program, tmp_path)).decode(),
        "svg": "data:image/svg+xml;base64," + base64.b64encode(svg_bytes(program)).decode(),
    }
    seen = {}

    def build(app, log, status):
        for method, name in ((RenderMethod.HtmlCanvas, "board"), (RenderMethod.PngImage, "raster")):
            w = app.root.add_widget(WPaintedWidget(program))
            w.set_preferred_method(method)
            w.set_width(W)
            w.set_height(H)
            w.add_style_class(name)

    def act(page):
        page.locator(".board canvas[data-wt-painted]").wait_for()
        seen["canvas"] = page.evaluate(SAMPLE_CANVAS, [W, H, points])
        raster = page.locator(".raster img").get_attribute("src")
        assert raster.startswith("data:image/png;base64,")
        seen["png"] = page.evaluate(SAMPLE_IMAGE, [raster, W, H, points])
        for device, uri in pictures.items():
            seen[device] = page.evaluate(SAMPLE_IMAGE, [uri, W, H, points])

    run_browser_row(page, build, act)
    for device, colours in seen.items():
        for sample, colour in zip(samples, colours):
            point, expected = sample[0], sample[-1] if device == "pdf" else sample[1]
            assert close(colour, expected), f"{device} at {point}: {colour}, not {expected}"
    assert not unraisable
