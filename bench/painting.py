"""A painted widget's first paint: 10,000 primitives (lines, rectangles, paths and texts, a
quarter each) drawn from Python by the widget's paint callable (bench/apps/korvel_paint_app.py)
and sent in the page as inline SVG, against the same SVG text written by hand in plain Python,
in one interpreter; and the same widget's first paint in headless Chromium, as inline SVG and
as a canvas.

    korvel page:     GET / of a page holding the painted widget, less the same page empty
    hand-written:    the same elements as f-strings joined into one document
    Chromium:        navigation start until the drawing is on the page (SVG: its last text
                     element; canvas: a pixel of its first rectangle)
"""

from __future__ import annotations

import json
import subprocess

import common
from common import APPS, KORVEL_PYTHON, Figure, Section, free_port, korvel_env, ratio

# Resolves with the milliseconds from navigation start until the drawing is on the page.
DRAWN = r"""
([method, last]) => new Promise((resolve, reject) => {
  const limit = performance.now() + 60000;
  const drawn = () => {
    const box = document.getElementById('painted');
    if (!box) return false;
    if (method === 'svg') {
      const texts = box.querySelectorAll('text');
      return texts.length > 0 && texts[texts.length - 1].textContent === last;
    }
    const canvas = box.querySelector('canvas');
    if (!canvas || !canvas.width) return false;
    return canvas.getContext('2d').getImageData(4, 24, 1, 1).data[3] > 0;
  };
  const check = () => {
    if (drawn()) resolve(performance.now());
    else if (performance.now() > limit) reject(new Error('never drawn'));
    else requestAnimationFrame(check);
  };
  check();
})
"""

# Runs in the project's interpreter, importing korvel from the build tree; prints one JSON
# line of milliseconds per page.
MEASURE = r'''
import json, sys
sys.path.insert(0, "bench/apps")
import korvel_paint_app
from korvel import RenderMethod

rounds, count = int(sys.argv[1]), int(sys.argv[2])
quarter = count // 4
korvel_paint_app.COUNT = count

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

PAGES = {"/painted": korvel_paint_app.page(RenderMethod.InlineSvgVml),
         "/empty": korvel_paint_app.page(None)}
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
    return [section, first_paint(ctx)]


def first_paint(ctx):
    """The painted widget's first paint in Chromium, inline SVG and canvas."""
    loads = 3 if ctx.quick else 10
    samples: dict = {"svg": [], "canvas": []}
    port = free_port()
    with common.server_process([KORVEL_PYTHON, APPS / "korvel_paint_app.py", port, "--count",
                                COUNT], port, "/", env=korvel_env()), \
            common.chromium() as browser:
        for repeat in range(ctx.repeats):
            for method in samples:
                times = []
                for _ in range(loads):
                    context = browser.new_context()
                    try:
                        page = context.new_page()
                        page.goto(f"http://127.0.0.1:{port}/{method}", wait_until="commit")
                        times.append(page.evaluate(DRAWN, [method, f"item {COUNT // 4 - 1}"]))
                    finally:
                        context.close()
                samples[method].append(sorted(times)[len(times) // 2])
                common.log(f"painting: first paint run {repeat + 1}, {method}: "
                           f"median {samples[method][-1]:.0f} ms")
    section = Section(
        "A painted widget's first paint in Chromium",
        ["render method", "navigation start to the drawing ms"],
        notes=(f"The painted widget above ({COUNT:,} primitives from a Python paint callable) "
               "opened in headless Chromium through Playwright: from navigation start until "
               "the drawing is on the page (inline SVG: its last text element is there; "
               "canvas: a pixel of its first rectangle is painted), polled every frame. Median "
               f"of {loads} loads in each run, each a fresh browser context."))
    section.rows.append(["inline SVG", Figure(samples["svg"])])
    section.rows.append(["canvas", Figure(samples["canvas"])])
    return section


if __name__ == "__main__":
    print(run(common.Context(repeats=1, quick=True))[0].markdown())
