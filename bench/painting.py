"""A painted widget's first paint: 10,000 primitives (lines, rectangles, paths and texts, a
quarter each) drawn from Python by the widget's paint callable and sent in the page as inline
SVG, against the same SVG text written by hand in plain Python, in one interpreter.

    korvel page:     GET / of a page holding the painted widget, less the same page empty
    hand-written:    the same elements as f-strings joined into one document
"""

from __future__ import annotations

import json
import subprocess

import common
from common import Figure, Section, ratio

# Runs in the project's interpreter, importing korvel from the build tree; prints one JSON
# line of milliseconds per page.
MEASURE = r'''
import json, sys
from korvel import (AlignmentFlag, WApplication, WBrush, WColor, WPaintedWidget, WPainterPath)

rounds, count = int(sys.argv[1]), int(sys.argv[2])
quarter = count // 4

def paint(p):
    p.set_brush(WBrush(WColor(200, 60, 60)))
    for i in range(quarter):
        x = i % 500
        p.draw_line(x, 0, x + 10, 10)
        p.draw_rect(x, 20, 8, 8)
        path = WPainterPath()
        path.move_to(x, 40)
        path.line_to(x + 5, 50)
        path.line_to(x + 10, 40)
        path.close_sub_path()
        p.draw_path(path)
        p.draw_text(x, 60, 40, 12, AlignmentFlag.Left | AlignmentFlag.Top, "item %d" % i)

def hand_written():
    out = ['<svg xmlns="http://www.w3.org/2000/svg" width="500" height="80">',
           '<g fill="rgb(200,60,60)" stroke="black">']
    for i in range(quarter):
        x = i % 500
        out.append(f'<line x1="{x}" y1="0" x2="{x + 10}" y2="10"/>')
        out.append(f'<rect x="{x}" y="20" width="8" height="8"/>')
        out.append(f'<path d="M{x},40L{x + 5},50L{x + 10},40Z"/>')
        out.append(f'<text x="{x}" y="69.6">item {i}</text>')
    out.append("</g></svg>")
    return "".join(out)

def page(painted):
    def factory(env):
        app = WApplication(env)
        if painted:
            w = app.root.add_widget(WPaintedWidget(paint))
            w.set_width(500)
            w.set_height(80)
        return app
    return factory

PAGES = {"/painted": page(True), "/empty": page(False)}
''' + common.SERVE_PAGES + r'''
assert b"<svg" in get("/painted")
out = {"painted": best(lambda: get("/painted")), "empty": best(lambda: get("/empty")),
       "hand": best(hand_written), "bytes": len(get("/painted"))}
server.stop()
print(json.dumps(out))
'''

COUNT = 10_000


def run(ctx):
    rounds = 3 if ctx.quick else 10
    samples: dict = {"korvel": [], "hand": []}
    size = 0
    for repeat in range(ctx.repeats):
        done = subprocess.run([str(common.KORVEL_PYTHON), "-c", MEASURE, str(rounds), str(COUNT)],
                              capture_output=True, text=True, check=True,
                              env={**common.korvel_env()}, cwd=common.ROOT)
        result = json.loads(done.stdout.strip().splitlines()[-1])
        size = result["bytes"]
        samples["korvel"].append(result["painted"] - result["empty"])
        samples["hand"].append(result["hand"])
        common.log(f"painting: run {repeat + 1}: {result}")
    section = Section(
        "Painting from Python",
        ["system", "ms per drawing", "time of the hand-written SVG's"],
        notes=(f"{COUNT:,} primitives (lines, rectangles, closed paths, texts) drawn by a "
               "painted widget's Python paint callable through WPainter, written as inline "
               f"SVG and sent in a page of {size / 1e6:.1f} MB: the time of that page less the "
               "time of the same page without the widget, best of several rounds in each run. "
               "Against the same elements written as f-strings in plain Python, the least a "
               "program could do to make the SVG text itself."))
    base = Figure(samples["hand"], 2)
    korvel = Figure(samples["korvel"], 2)
    section.rows.append(["korvel (WPaintedWidget)", korvel, ratio(korvel, base)])
    section.rows.append(["hand-written f-strings", base, ratio(base, base)])
    return [section]


if __name__ == "__main__":
    print(run(common.Context(repeats=1, quick=True))[0].markdown())
