"""Scrolling a large table in a real browser: korvel's WTableView against NiceGUI's AG Grid.

Both show a table of 100,000 rows of 10 columns (the first "row 000000", ...), 400 px tall,
in headless Chromium. Figures: the time from navigation start to the first row's cell on the
page (a page script polls every frame); a steady scroll, one viewport a step, each step
waiting until the row at the new top is on the page, counted as rows passed per second; a
jump to the end (scrollTop to the bottom) until the last row is on the page (watched by a
MutationObserver, so that the figure is not rounded up to frames); and the server's memory
per open page. korvel's page holds a window of rows and asks the server for the rows of each
new viewport; AG Grid gets all the rows with the page and renders the visible ones itself.
"""

from __future__ import annotations

import contextlib
import time

from common import (APPS, KORVEL_PYTHON, PEER_PYTHON, Figure, Section, chromium, free_port,
                    korvel_env, log, ratio, rss_kib, server_process)

ROWS, COLUMNS = 100_000, 10
STEPS = 100  # viewports of the steady scroll
VIEWS = 10  # pages held open at once for the memory figure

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
  // Resolves as soon as a change of the page makes test() true.
  const until = (test) => new Promise((resolve, reject) => {
    if (test()) { resolve(); return; }
    const observer = new MutationObserver(() => {
      if (!test()) return;
      observer.disconnect(); clearTimeout(timer); resolve();
    });
    const timer = setTimeout(() => { observer.disconnect(); reject(new Error('timed out')); },
                             20000);
    observer.observe(body, {childList: true, subtree: true, characterData: true});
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


def memory_per_view(browser, url, process, system):
    """KiB of the server's resident memory per page held open, over VIEWS pages."""
    shape = SYSTEMS[system]
    context = browser.new_context()
    try:
        pages = []
        for _ in range(VIEWS + 1):
            page = context.new_page()
            page.goto(url, wait_until="commit")
            page.wait_for_function(FIRST_ROW, arg=[shape["cell"]], polling="raf",
                                   timeout=120_000)
            pages.append(page)
            if len(pages) == 1:  # the first one warms the server up
                time.sleep(1)
                before = rss_kib(process.pid)
        time.sleep(1)
        return (rss_kib(process.pid) - before) / VIEWS
    finally:
        context.close()


@contextlib.contextmanager
def _servers():
    korvel_port, nicegui_port = free_port(), free_port()
    with server_process([KORVEL_PYTHON, APPS / "korvel_table_app.py", korvel_port, "--rows", ROWS],
                        korvel_port, "/", env=korvel_env()) as korvel, \
            server_process([PEER_PYTHON, APPS / "nicegui_table_app.py", nicegui_port, ROWS],
                           nicegui_port, "/") as nicegui:
        yield {"korvel": (f"http://127.0.0.1:{korvel_port}/", korvel),
               "NiceGUI": (f"http://127.0.0.1:{nicegui_port}/", nicegui)}


def run(ctx):
    steps = 20 if ctx.quick else STEPS
    figures = {s: ([], [], [], []) for s in SYSTEMS}
    with _servers() as servers, chromium() as browser:
        for repeat in range(ctx.repeats):
            for system, (url, process) in servers.items():
                first, rate, jump = measure(browser, url, system, steps)
                # Memory once: a NiceGUI page of these rows takes seconds to load.
                memory = memory_per_view(browser, url, process, system) if not repeat \
                    else None
                for samples, value in zip(figures[system], (first, rate, jump, memory)):
                    if value is not None:
                        samples.append(value)
                log(f"scrolling: run {repeat + 1}, {system}: first row {first:.0f} ms, "
                    f"{rate:.0f} rows/s, end {jump:.1f} ms, {memory or 0:.0f} KiB a view")
    section = Section(
        "Scrolling a 100,000-row table in Chromium",
        ["system", "first row ms", "rows per s (a viewport a step)", "jump to the end ms",
         "server KiB per open view", "first row NiceGUI/korvel", "jump NiceGUI/korvel",
         "memory NiceGUI/korvel"],
        notes=(f"A table of {ROWS:,} rows of {COLUMNS} columns, 400 px tall, in headless "
               f"Chromium through Playwright: korvel's WTableView of a Python model over rows "
               f"the process made once, against NiceGUI's ui.aggrid of the same rows. First "
               f"row: navigation start to the first row's cell on the page. Steady scroll: "
               f"{steps} steps of one viewport, each waiting for the row at the new top. Jump: "
               f"scrollTop to the bottom until the last row is on the page (a MutationObserver "
               f"sees it). Memory, in the first run: the server's resident memory with {VIEWS} "
               f"more pages open than one, per page. Median (min-max) over {ctx.repeats} runs, each on fresh "
               f"pages. Aim: korvel at least 3x faster to the first row and to the last row, "
               f"with less memory per view."))
    korvel = [Figure(samples) for samples in figures["korvel"]]
    for system in SYSTEMS:
        first, rate, memory = (Figure(figures[system][k]) for k in (0, 1, 3))
        jump = Figure(figures[system][2], 1)
        peer = system != "korvel"
        section.rows.append([system, first, rate, jump, memory,
                             ratio(first, korvel[0]) if peer else "",
                             ratio(jump, korvel[2]) if peer else "",
                             ratio(memory, korvel[3]) if peer else ""])
    return [section]


if __name__ == "__main__":
    from common import Context

    print(run(Context(repeats=1, quick=True))[0].markdown())
