"""Scrolling a large table in a real browser: korvel's WTableView against NiceGUI's AG Grid.

Both show a one-column table of 100,000 rows ("row 000000", ...), 400 px tall, in headless
Chromium. Figures: the time from navigation start to the first row's cell on the page (a
page script polls every frame); a steady scroll, one viewport a step, each step waiting
until the row at the new top is on the page, counted as rows passed per second; and a jump
to the end (scrollTop to the bottom) until the last row is on the page. korvel's page holds
a window of rows and asks the server for the rows of each new viewport; AG Grid gets all the
rows with the page and renders the visible ones itself.
"""

from __future__ import annotations

import contextlib

from clicks import CHROMIUM, CHROMIUM_ARGS
from common import (APPS, KORVEL_PYTHON, PEER_PYTHON, Figure, Section, free_port, korvel_env, log,
                    ratio, server_process)

ROWS = 100_000
STEPS = 100  # viewports of the steady scroll

# How each page shows its table: the box that scrolls, a cell, the row height.
SYSTEMS = {
    "korvel": {"body": "#tv .Wt-iv-body", "cell": ".Wt-iv-cell",
               "rowh": "Number(document.querySelector('#tv').getAttribute('data-wt-rowh'))"},
    "NiceGUI": {"body": ".ag-body-viewport", "cell": ".ag-cell",
                "rowh": "document.querySelector('.ag-row').offsetHeight"},
}

# `scroll(steps)`: scrolls the body down one viewport a step and resolves with the elapsed ms
# and the rows passed; `jump(total)`: to the end, resolves with the ms until the last row is
# on the page.
PAGE_SCRIPT = r"""
([bodySelector, cellSelector, rowhExpression]) => {
  const body = document.querySelector(bodySelector);
  const rowh = eval(rowhExpression);
  const shown = (text) => Array.from(body.querySelectorAll(cellSelector)).some(
    (c) => c.textContent.trim() === text);
  const until = (test) => new Promise((resolve, reject) => {
    const limit = performance.now() + 20000;
    const check = () => {
      if (test()) resolve();
      else if (performance.now() > limit) reject(new Error('timed out'));
      else requestAnimationFrame(check);
    };
    check();
  });
  const label = (row) => 'row ' + String(row).padStart(6, '0');
  window.__bench = {
    async scroll(steps) {
      const per = Math.floor(body.clientHeight / rowh);
      const start = performance.now();
      let row = 0;
      for (let i = 0; i < steps; i++) {
        row += per;
        body.scrollTop = row * rowh;
        await until(() => shown(label(row)));
      }
      return [performance.now() - start, row];
    },
    async jump(total) {
      body.scrollTop = 0;
      await until(() => shown(label(0)));
      const start = performance.now();
      body.scrollTop = body.scrollHeight;
      await until(() => shown(label(total - 1)));
      return performance.now() - start;
    },
  };
}
"""

FIRST_ROW = """([cellSelector]) => {
  const cell = Array.from(document.querySelectorAll(cellSelector)).find(
    (c) => c.textContent.trim() === 'row 000000');
  return cell ? performance.now() : false;
}"""


def measure(browser, url, system, steps):
    shape = SYSTEMS[system]
    context = browser.new_context()
    try:
        page = context.new_page()
        page.goto(url, wait_until="commit")
        first = page.wait_for_function(FIRST_ROW, arg=[shape["cell"]], polling="raf",
                                       timeout=120_000).json_value()
        page.evaluate(PAGE_SCRIPT, [shape["body"], shape["cell"], shape["rowh"]])
        elapsed, rows = page.evaluate(f"() => window.__bench.scroll({steps})")
        jump = page.evaluate(f"() => window.__bench.jump({ROWS})")
        return first, rows / (elapsed / 1000), jump
    finally:
        context.close()


@contextlib.contextmanager
def _servers():
    korvel_port, nicegui_port = free_port(), free_port()
    with server_process([KORVEL_PYTHON, APPS / "korvel_table_app.py", korvel_port, "--rows", ROWS],
                        korvel_port, "/", env=korvel_env()), \
            server_process([PEER_PYTHON, APPS / "nicegui_table_app.py", nicegui_port, ROWS],
                           nicegui_port, "/"):
        yield {"korvel": f"http://127.0.0.1:{korvel_port}/",
               "NiceGUI": f"http://127.0.0.1:{nicegui_port}/"}


def run(ctx):
    from playwright.sync_api import sync_playwright

    steps = 20 if ctx.quick else STEPS
    figures = {s: ([], [], []) for s in SYSTEMS}
    with _servers() as urls, sync_playwright() as playwright:
        browser = playwright.chromium.launch(executable_path=CHROMIUM, headless=True,
                                             args=CHROMIUM_ARGS)
        try:
            for repeat in range(ctx.repeats):
                for system in SYSTEMS:
                    first, rate, jump = measure(browser, urls[system], system, steps)
                    for samples, value in zip(figures[system], (first, rate, jump)):
                        samples.append(value)
                    log(f"scrolling: run {repeat + 1}, {system}: first row {first:.0f} ms, "
                        f"{rate:.0f} rows/s, end {jump:.0f} ms")
        finally:
            browser.close()
    section = Section(
        "Scrolling a 100,000-row table in Chromium",
        ["system", "first row ms", "rows per s (a viewport a step)", "jump to the end ms",
         "first row NiceGUI/korvel", "jump NiceGUI/korvel"],
        notes=(f"A one-column table of {ROWS:,} rows, 400 px tall, in headless Chromium through "
               f"Playwright: korvel's WTableView of a WStringListModel against NiceGUI's "
               f"ui.aggrid. First row: navigation start to the first row's cell on the page. "
               f"Steady scroll: {steps} steps of one viewport, each waiting for the row at the "
               f"new top. Jump: scrollTop to the bottom until the last row is on the page. "
               f"Median (min-max) over {ctx.repeats} runs, each a fresh page. Aim: korvel at "
               f"least 3x faster to the first row and to the last row."))
    korvel = [Figure(samples) for samples in figures["korvel"]]
    for system in SYSTEMS:
        first, rate, jump = (Figure(samples) for samples in figures[system])
        peer = system != "korvel"
        section.rows.append([system, first, rate, jump,
                             ratio(first, korvel[0]) if peer else "",
                             ratio(jump, korvel[2]) if peer else ""])
    return [section]


if __name__ == "__main__":
    from common import Context

    print(run(Context(repeats=1, quick=True))[0].markdown())
