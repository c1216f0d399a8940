"""Charts drawn from an item model and written as SVG: a line chart of 10,000 points and a
bar chart of 500 bars, against matplotlib's SVG backend drawing the same data; and the
repaint of a 500-bar chart in headless Chromium after a click changes one model value.

    korvel:      GET / of a page holding the chart (inline SVG), less the same page empty;
                 the model is filled once, before the rounds
    matplotlib:  plot() or bar() of the same values on a new figure, savefig() as SVG
    repaint:     a click on a button whose slot sets one cell, until the page's drawing is
                 the new one (bench/apps/korvel_chart_app.py)
"""

from __future__ import annotations

import json
import subprocess

import common
from common import APPS, KORVEL_PYTHON, Figure, Section, free_port, korvel_env, ratio

# `clicks(n)`: clicks the button n times, each time waiting until the chart's drawing is a
# new one; resolves with the milliseconds of each.
REPAINT_SCRIPT = r"""
(n) => new Promise((resolve, reject) => {
  const chart = document.getElementById('chart');
  const button = document.getElementById('change');
  const times = [];
  const one = () => {
    if (times.length === n) { resolve(times); return; }
    const before = chart.querySelector('svg');
    const start = performance.now();
    const limit = start + 10000;
    const check = () => {
      const now = chart.querySelector('svg');
      if (now && now !== before) { times.push(performance.now() - start); one(); }
      else if (performance.now() > limit) reject(new Error('no repaint'));
      else requestAnimationFrame(check);
    };
    button.click();
    check();
  };
  one();
})
"""

# The values both systems draw.
VALUES = "values = [((i * 7919) % 1000) / 10.0 for i in range(count)]"

# Runs in the project's interpreter; prints one JSON line of milliseconds per page.
MEASURE = r'''
import json, sys
from korvel import WApplication, WStandardItem, WStandardItemModel, chart

rounds, points, bars = int(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3])

def model_of(count):
    ''' + VALUES + r'''
    model = WStandardItemModel()
    for v in values:
        model.append_row([WStandardItem(repr(v))])
    return model

line_model, bar_model = model_of(points), model_of(bars)

def page(kind):
    def factory(env):
        app = WApplication(env)
        if kind:
            c = chart.WCartesianChart()
            c.set_model(line_model if kind == "line" else bar_model)
            c.add_series(chart.WDataSeries(0, chart.SeriesType.Line if kind == "line"
                                           else chart.SeriesType.Bar))
            c.set_width(800)
            c.set_height(400)
            app.root.add_widget(c)
        return app
    return factory

PAGES = {"/" + (kind or "empty"): page(kind) for kind in ("line", "bar", "")}
''' + common.SERVE_PAGES + r'''
assert get("/line").count(b"<path") >= 1 and get("/bar").count(b"<rect") >= bars
out = {kind: best(lambda: get("/" + kind)) for kind in ("line", "bar", "empty")}
server.stop()
print(json.dumps(out))
'''

# Runs in the compared systems' interpreter.
PEER = r'''
import io, json, sys
import matplotlib
matplotlib.use("svg")
import matplotlib.pyplot as plt

rounds, points, bars = int(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3])

def draw(kind, count):
    ''' + VALUES + r'''
    fig, ax = plt.subplots(figsize=(8, 4), dpi=100)
    if kind == "line":
        ax.plot(range(count), values)
    else:
        ax.bar(range(count), values, width=0.8)
    out = io.BytesIO()
    fig.savefig(out, format="svg")
    plt.close(fig)
    return out.getvalue()

''' + common.BEST + r'''
print(json.dumps({"line": best(lambda: draw("line", points)),
                  "bar": best(lambda: draw("bar", bars))}))
'''

POINTS, BARS = 10_000, 500
CLICKS = 50


def repaint_times(ctx):
    """Milliseconds from a click to the new drawing in Chromium, one list per run."""
    clicks = 10 if ctx.quick else CLICKS
    port = free_port()
    runs = []
    with common.server_process([KORVEL_PYTHON, APPS / "korvel_chart_app.py", port, "--bars",
                                BARS], port, "/", env=korvel_env()), \
            common.chromium() as browser:
        for repeat in range(ctx.repeats):
            context = browser.new_context()
            try:
                page = context.new_page()
                page.goto(f"http://127.0.0.1:{port}/")
                page.wait_for_selector("#chart svg rect")
                page.wait_for_function("() => window.Wt !== undefined")
                times = page.evaluate(REPAINT_SCRIPT, clicks)
            finally:
                context.close()
            runs.append(sorted(times)[len(times) // 2])
            common.log(f"charts: repaint run {repeat + 1}: median {runs[-1]:.1f} ms")
    return runs


def run(ctx):
    rounds = 3 if ctx.quick else 10
    samples: dict = {(s, k): [] for s in ("korvel", "matplotlib") for k in ("line", "bar")}
    for repeat in range(ctx.repeats):
        args = [str(rounds), str(POINTS), str(BARS)]
        done = subprocess.run([str(common.KORVEL_PYTHON), "-c", MEASURE, *args],
                              capture_output=True, text=True, check=True,
                              env={**common.korvel_env()}, cwd=common.ROOT)
        ours = json.loads(done.stdout.strip().splitlines()[-1])
        peer = subprocess.run([str(common.PEER_PYTHON), "-c", PEER, *args], capture_output=True,
                              text=True, check=True, cwd=common.ROOT)
        theirs = json.loads(peer.stdout.strip().splitlines()[-1])
        for kind in ("line", "bar"):
            samples[("korvel", kind)].append(ours[kind] - ours["empty"])
            samples[("matplotlib", kind)].append(theirs[kind])
        common.log(f"charts: run {repeat + 1}: korvel {ours}, matplotlib {theirs}")
    section = Section(
        "Charts from an item model, as SVG",
        ["chart", "korvel ms", "matplotlib ms", "matplotlib's time / korvel's"],
        notes=(f"A line chart of {POINTS:,} points and a bar chart of {BARS} bars, 800 by 400 "
               "pixels. korvel: a WCartesianChart over a WStandardItemModel of text cells "
               "(filled once), rendered as inline SVG in a page: the time of that page less "
               "the time of the same page without the chart. matplotlib: plot() or bar() on a "
               "new figure and savefig() to SVG. Best of several rounds in each run."))
    for kind, name in (("line", f"line, {POINTS:,} points"), ("bar", f"bars, {BARS}")):
        ours = Figure(samples[("korvel", kind)], 1)
        theirs = Figure(samples[("matplotlib", kind)], 1)
        section.rows.append([name, ours, theirs, ratio(theirs, ours)])
    repaint = Section(
        "A chart's repaint in Chromium after one model value changes",
        ["chart", "click to new drawing ms"],
        notes=(f"A {BARS}-bar WCartesianChart, 800 by 400 pixels, in headless Chromium through "
               "Playwright: a click on a button whose slot sets one cell of the chart's model, "
               "until the chart's element holds the new drawing (the repaint is one change of "
               f"that element). Median of {CLICKS} clicks in each run (a fresh page each)."))
    repaint.rows.append([f"bars, {BARS}", Figure(repaint_times(ctx), 1)])
    return [section, repaint]


if __name__ == "__main__":
    print(run(common.Context(repeats=1, quick=True))[0].markdown())
