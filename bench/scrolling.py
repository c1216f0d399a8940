"""Scrolling a large table view in a real browser: rows per second served.

A WTableView of a 100,000-row WStringListModel, 400 px tall, in headless Chromium. Figures:
the time from the page request to the first rows painted; the time from a jump to the end
(scrollTop set to the bottom) to the last row shown; and a steady scroll, one viewport at a
time, each step waiting until the row at the new viewport's top is on the page, counted as
rows shown per second. The page holds a window of rows only, so every step past the window
is a request whose answer carries the rows that entered it.
"""

from __future__ import annotations

from clicks import CHROMIUM, CHROMIUM_ARGS
from common import APPS, KORVEL_PYTHON, Figure, Section, free_port, korvel_env, log, server_process

ROWS = 100_000
STEPS = 200  # viewports of the steady scroll

# `scroll(steps)`: scrolls the body down one viewport at a time and resolves with the
# elapsed ms and the rows it passed; `jump()`: to the end, resolves with the ms until the
# last row is on the page.
PAGE_SCRIPT = r"""
() => {
  const body = document.querySelector('#tv .Wt-iv-body');
  const rowh = Number(document.querySelector('#tv').getAttribute('data-wt-rowh'));
  const shown = (text) => Array.from(body.querySelectorAll('.Wt-iv-cell')).some(
    (c) => c.textContent === text);
  const until = (test) => new Promise((resolve, reject) => {
    const limit = performance.now() + 10000;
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
      const start = performance.now();
      body.scrollTop = body.scrollHeight;
      await until(() => shown(label(total - 1)));
      return performance.now() - start;
    },
  };
}
"""


def measure(browser, url, steps):
    context = browser.new_context()
    try:
        page = context.new_page()
        page.goto(url)
        page.wait_for_selector("#tv .Wt-iv-cell")
        page.wait_for_function("() => window.Wt !== undefined")
        # The rows come in the page's HTML: the first paint shows them.
        first = page.evaluate(
            "() => new Promise((resolve) => { const f = () => { const p = performance"
            ".getEntriesByName('first-contentful-paint')[0]; if (p) resolve(p.startTime);"
            " else requestAnimationFrame(f); }; f(); })")
        page.evaluate(PAGE_SCRIPT)
        elapsed, rows = page.evaluate(f"() => window.__bench.scroll({steps})")
        held = page.locator("#tv .Wt-iv-row").count()
        page.evaluate("() => { document.querySelector('#tv .Wt-iv-body').scrollTop = 0; }")
        jump = page.evaluate(f"() => window.__bench.jump({ROWS})")
        return first, rows / (elapsed / 1000), jump, held
    finally:
        context.close()


def run(ctx):
    from playwright.sync_api import sync_playwright

    steps = 40 if ctx.quick else STEPS
    port = free_port()
    firsts, rates, jumps, held = [], [], [], 0
    with server_process([KORVEL_PYTHON, APPS / "korvel_table_app.py", port, "--rows", ROWS],
                        port, "/", env=korvel_env()), sync_playwright() as playwright:
        browser = playwright.chromium.launch(executable_path=CHROMIUM, headless=True,
                                             args=CHROMIUM_ARGS)
        try:
            for repeat in range(ctx.repeats):
                first, rate, jump, held = measure(browser, f"http://127.0.0.1:{port}/", steps)
                firsts.append(first)
                rates.append(rate)
                jumps.append(jump)
                log(f"scrolling: run {repeat + 1}: first rows {first:.0f} ms, "
                    f"{rate:.0f} rows/s, end {jump:.0f} ms, {held} rows on the page")
        finally:
            browser.close()
    section = Section(
        "Scrolling a 100,000-row table view in Chromium",
        ["first rows ms", "rows shown per s (one viewport a step)", "jump to the end ms",
         "rows on the page"],
        notes=(f"A WTableView of a {ROWS:,}-row WStringListModel, 400 px tall, headless "
               f"Chromium through Playwright. First rows: navigation start to the first "
               f"contentful paint, which shows them (they come in the page's HTML). Steady scroll: {steps} steps of one viewport, each waiting for the "
               f"row at the new top. Jump: scrollTop to the bottom until the last row is "
               f"shown. Median (min-max) over {ctx.repeats} runs, each a fresh page."))
    section.rows.append([Figure(firsts), Figure(rates), Figure(jumps), held])
    return [section]


if __name__ == "__main__":
    from common import Context

    print(run(Context(repeats=1, quick=True))[0].markdown())
