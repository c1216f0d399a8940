"""Paint devices from Python: 10,000 primitives (lines, rectangles, closed paths and texts, a
quarter each) painted through WPainter into a WPdfImage and a WSvgImage and written out,
against pycairo's PDF and SVG surfaces drawing the same from Python, each in its own
interpreter (korvel's, and the compared systems' environment for pycairo).
"""

from __future__ import annotations

import json
import subprocess

import common
from common import Figure, Section, ratio

COUNT = 10_000

# Prints one JSON line: the best milliseconds per document for "pdf" and "svg", and sizes.
KORVEL = r'''
import json, sys, time
import _korvel_fixture
sys.path.insert(0, "bench/apps")
from korvel import WLength, WPainter, WPdfImage, WSvgImage
from korvel_paint_app import paint  # the painted widget's drawing

rounds, count = int(sys.argv[1]), int(sys.argv[2])

def document(cls):
    image = cls(WLength(500), WLength(80))
    p = WPainter(image)
    paint(p, count)
    del p  # the document is finished
    return _korvel_fixture.serve(image)[2]

out = {}
for name, cls in (("pdf", WPdfImage), ("svg", WSvgImage)):
    times = []
    for _ in range(rounds):
        start = time.perf_counter()
        body = document(cls)
        times.append((time.perf_counter() - start) * 1000)
    out[name], out[name + "_bytes"] = min(times), len(body)
print(json.dumps(out))
'''

CAIRO = r'''
import io, json, sys, time
import cairo

rounds, count = int(sys.argv[1]), int(sys.argv[2])
quarter = count // 4

def document(surface_class):
    out = io.BytesIO()
    surface = surface_class(out, 500 * 0.75, 80 * 0.75)  # points, as the page korvel writes
    c = cairo.Context(surface)
    c.scale(0.75, 0.75)
    c.select_font_face("sans-serif")
    c.set_font_size(16)
    for i in range(quarter):
        x = i % 500
        c.set_source_rgb(0, 0, 0)
        c.move_to(x, 0)
        c.line_to(x + 10, 10)
        c.stroke()
        c.rectangle(x, 20, 8, 8)
        c.set_source_rgb(200 / 255, 60 / 255, 60 / 255)
        c.fill_preserve()
        c.set_source_rgb(0, 0, 0)
        c.stroke()
        c.move_to(x, 40)
        c.line_to(x + 5, 50)
        c.line_to(x + 10, 40)
        c.close_path()
        c.set_source_rgb(200 / 255, 60 / 255, 60 / 255)
        c.fill_preserve()
        c.set_source_rgb(0, 0, 0)
        c.stroke()
        c.move_to(x, 60 + 15)
        c.show_text("item %d" % i)
    surface.finish()
    return out.getvalue()

out = {}
for name, cls in (("pdf", cairo.PDFSurface), ("svg", cairo.SVGSurface)):
    times = []
    for _ in range(rounds):
        start = time.perf_counter()
        body = document(cls)
        times.append((time.perf_counter() - start) * 1000)
    out[name], out[name + "_bytes"] = min(times), len(body)
print(json.dumps(out))
'''


def measure(python, script, rounds, env=None):
    done = subprocess.run([str(python), "-c", script, str(rounds), str(COUNT)],
                          capture_output=True, text=True, check=True, env=env, cwd=common.ROOT)
    return json.loads(done.stdout.strip().splitlines()[-1])


def run(ctx):
    rounds = 2 if ctx.quick else 5
    samples: dict = {key: [] for key in ("korvel pdf", "korvel svg", "cairo pdf", "cairo svg")}
    sizes: dict = {}
    for repeat in range(ctx.repeats):
        korvel = measure(common.KORVEL_PYTHON, KORVEL, rounds, {**common.korvel_env()})
        cairo = measure(common.PEER_PYTHON, CAIRO, rounds)
        for kind in ("pdf", "svg"):
            samples[f"korvel {kind}"].append(korvel[kind])
            samples[f"cairo {kind}"].append(cairo[kind])
            sizes[f"korvel {kind}"] = korvel[kind + "_bytes"]
            sizes[f"cairo {kind}"] = cairo[kind + "_bytes"]
        common.log(f"paint devices: run {repeat + 1}: korvel {korvel}, pycairo {cairo}")
    section = Section(
        "Paint devices from Python",
        ["system", "ms per document", "time of pycairo's", "bytes"],
        notes=(f"{COUNT:,} primitives (lines, rectangles, closed paths, texts) painted from "
               "Python into a 500 by 80 pixel image and written out, best of several rounds in "
               "each run: korvel's WPdfImage and WSvgImage through WPainter (the document "
               "answered as the resource answers a request), against pycairo's PDFSurface and "
               "SVGSurface drawing the same (stroked and filled shapes, shown text)."))
    for kind in ("pdf", "svg"):
        base = Figure(samples[f"cairo {kind}"], 1)
        ours = Figure(samples[f"korvel {kind}"], 1)
        label = "WPdfImage" if kind == "pdf" else "WSvgImage"
        surface = "PDFSurface" if kind == "pdf" else "SVGSurface"
        section.rows.append([f"korvel ({label})", ours, ratio(ours, base),
                             f"{sizes[f'korvel {kind}']:,}"])
        section.rows.append([f"pycairo ({surface})", base, ratio(base, base),
                             f"{sizes[f'cairo {kind}']:,}"])
    return [section]


if __name__ == "__main__":
    print(run(common.Context(repeats=1, quick=True))[0].markdown())
