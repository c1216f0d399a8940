"""Click-to-update latency in a real browser: korvel against NiceGUI, beside the floor of
a bare WebSocket echo.

Headless Chromium (driven by Playwright) opens the compared page (a button
whose Python slot sets a text to "clicked N") in 1 and in 10 pages at once,
each page in a browser context of its own, so each has its own session. A
script inside every page clicks the button N times in a row and times each
click from the moment before `click()` to the moment a MutationObserver sees
the text become "clicked N", so Playwright's own round trips never count.
With 10 pages every page starts at the same instant and they click
concurrently.

Two paces of clicking. After a frame: the next click comes once the page has drawn the
last answer, as a person's next click does (nobody clicks at a text before it is on the
screen), so every system's click meets a page that is laid out, as a real click's hit
test leaves it. Back to back: the next click comes in the next task, before the browser
has laid out the text the last answer changed; a system whose click handler reads the
page's geometry (korvel's runtime reads the widget's box for the mouse event's
widget-relative position) then makes the browser lay it out before the event is sent.
A run is a fresh set of pages on a server that stays up; the
figures are p50 and p99 over all clicks of a run, as median (min-max) over
the runs.

The floor (bench/apps/echo_app.py) is the same button and text with nothing between the
click and the text change but a WebSocket message each way to a minimal Starlette echo
handler: no toolkit could be faster in the same browser.
"""

from __future__ import annotations

import contextlib
import time

from common import (APPS, PEER_PYTHON, Figure, Section, chromium, free_port, korvel_app, log,
                    percentile, ratio, server_process)

PAGE_COUNTS = (1, 10)
AFTER_FRAME, BACK_TO_BACK = "after a frame", "back to back"
PACES = (AFTER_FRAME, BACK_TO_BACK)
WARM_UP = 10           # clicks per page before the counted ones
CLICK_TIMEOUT_MS = 10_000

# Installed in every page. `prepare()` finds the button and the text; `clicks(n, warm,
# startAt, timeoutMs, afterFrame)` waits for the common start time (Date.now() ms), then
# clicks warm + n times, one after the other, and resolves with the n counted latencies in
# ms (it rejects when a click's text does not come within timeoutMs). A click is
# `button.click()`, which dispatches the click event a user's click ends with; both pages
# act on that event alone. Between clicks the page waits for the next frame to be drawn
# and then yields one task (afterFrame), or only yields one task, so that each click comes
# in a task of its own.
PAGE_SCRIPT = r"""
() => {
  const textOf = (el) => (el && el.isConnected ? el.textContent.trim() : '');
  const findText = () => Array.from(document.body.querySelectorAll('*')).find(
    (el) => el.children.length === 0 && /^clicked \d+$/.test(el.textContent.trim()));
  const yieldTask = () => new Promise((resolve) => setTimeout(resolve, 0));
  // A frame callback runs before the frame is laid out and drawn; the task after it, after.
  const afterNextFrame = () => new Promise((resolve) =>
    requestAnimationFrame(() => setTimeout(resolve, 0)));

  window.__bench = {
    prepare() {
      const button = Array.from(document.querySelectorAll('button')).find(
        (b) => /change/i.test(b.textContent));
      const text = findText();
      if (!button || !text) return false;
      this.button = button;
      this.text = text;
      return true;
    },
    clickOnce(timeoutMs) {
      const self = this;
      const now = textOf(self.text) || textOf(self.text = findText());
      const target = 'clicked ' + (parseInt(now.slice(8), 10) + 1);
      return new Promise((resolve, reject) => {
        let timer = null;
        const observer = new MutationObserver(() => {
          let current = textOf(self.text);
          if (!current) current = textOf(self.text = findText());
          if (current !== target) return;
          const elapsed = performance.now() - start;
          observer.disconnect();
          clearTimeout(timer);
          resolve(elapsed);
        });
        observer.observe(document.body, { childList: true, characterData: true, subtree: true });
        timer = setTimeout(() => {
          observer.disconnect();
          reject(new Error('no "' + target + '" within ' + timeoutMs + ' ms'));
        }, timeoutMs);
        const start = performance.now();
        self.button.click();
      });
    },
    async clicks(n, warm, startAt, timeoutMs, afterFrame) {
      while (Date.now() < startAt) await new Promise((r) => setTimeout(r, startAt - Date.now()));
      const samples = [];
      for (let i = 0; i < warm + n; i++) {
        const elapsed = await this.clickOnce(timeoutMs);
        if (i >= warm) samples.push(elapsed);
        await (afterFrame ? afterNextFrame() : yieldTask());
      }
      return samples;
    },
  };
}
"""

# The page is ready once its runtime listens (korvel) or its socket is connected (NiceGUI,
# the echo floor).
READY = ("() => (window.Wt !== undefined) || (window.echoReady === true) || "
         "(window.socket !== undefined && window.socket.connected)")
FLOOR = "WebSocket echo (floor)"


def _clicks_per_page(ctx, pages):
    if ctx.quick:
        return 40 if pages > 1 else 100
    return 200 if pages > 1 else 500


def _open_pages(browser, url, count):
    contexts, pages = [], []
    for _ in range(count):
        context = browser.new_context()
        context.set_default_timeout(30_000)
        page = context.new_page()
        page.goto(url)
        contexts.append(context)
        pages.append(page)
    for page in pages:
        page.wait_for_function(READY)
        page.evaluate(PAGE_SCRIPT)
        if not page.evaluate("() => window.__bench.prepare()"):
            raise RuntimeError(f"{url}: no button and text on the page")
    return contexts, pages


def measure(browser, url, pages, clicks, pace):
    """One run: fresh pages, all clicking at once at that pace. Returns (p50, p99) in ms."""
    contexts, opened = _open_pages(browser, url, pages)
    try:
        start_at = int(time.time() * 1000) + 200 + 5 * pages
        for page in opened:  # started without waiting: the pages run side by side
            page.evaluate(
                "([n, warm, at, limit, frame]) => {"
                " window.__run = window.__bench.clicks(n, warm, at, limit, frame);"
                " window.__run.catch(() => {}); }",
                [clicks, WARM_UP, start_at, CLICK_TIMEOUT_MS, pace == AFTER_FRAME])
        samples = []
        for page in opened:
            samples += page.evaluate("() => window.__run")
    finally:
        for context in contexts:
            context.close()
    return percentile(samples, 0.5), percentile(samples, 0.99)


@contextlib.contextmanager
def _servers():
    korvel_port, nicegui_port, echo_port = free_port(), free_port(), free_port()
    korvel_args, korvel_env = korvel_app(korvel_port)
    with server_process(korvel_args, korvel_port, "/hello", env=korvel_env), \
            server_process([PEER_PYTHON, APPS / "nicegui_app.py", nicegui_port], nicegui_port), \
            server_process([PEER_PYTHON, APPS / "echo_app.py", echo_port], echo_port):
        yield {"korvel": f"http://127.0.0.1:{korvel_port}/",
               "NiceGUI": f"http://127.0.0.1:{nicegui_port}/",
               FLOOR: f"http://127.0.0.1:{echo_port}/"}


def run(ctx):
    systems = ("korvel", "NiceGUI", FLOOR)
    cases = [(pages, pace) for pages in PAGE_COUNTS for pace in PACES]
    p50 = {(s, c): [] for s in systems for c in cases}
    p99 = {(s, c): [] for s in systems for c in cases}
    with _servers() as urls, chromium() as browser:
        for repeat in range(ctx.repeats):
            for case in cases:
                pages, pace = case
                for system in systems:
                    median, tail = measure(browser, urls[system], pages,
                                           _clicks_per_page(ctx, pages), pace)
                    p50[system, case].append(median)
                    p99[system, case].append(tail)
                    log(f"clicks: run {repeat + 1}, {system}, {pages} page(s), {pace}: "
                        f"p50 {median:.2f} ms, p99 {tail:.2f} ms")

    section = Section(
        "Click-to-update latency in Chromium",
        ["pages", "next click", "system", "p50 ms", "p99 ms", "p50 NiceGUI/korvel", "p99 NiceGUI/korvel",
         "p50 korvel/floor (aim: at most 1.2x at 1 page)"],
        notes=(
            f"Headless Chromium through Playwright; each page in its own browser context (its own "
            f"session), all pages of a run clicking at the same time. A script in the page clicks "
            f"with `button.click()` (the click event a user's click dispatches) and times each "
            f"click until a MutationObserver sees the text become \"clicked N\". The next click "
            f"comes after a frame (once the page has drawn the answer, as a person's next click "
            f"does: the aims are for this pace) or back to back (in the next task, before the "
            f"browser has laid the answer out; korvel's runtime then makes it lay the page out "
            f"before sending, to give the mouse event its position in the widget). Per page: {WARM_UP} warm-up clicks, then "
            f"{_clicks_per_page(ctx, 1)} counted clicks with 1 page and "
            f"{_clicks_per_page(ctx, 10)} with 10 pages. p50 and p99 over all counted clicks of "
            f"a run; median (min-max) over {ctx.repeats} runs, each with fresh pages. Both "
            f"pages send their events over a WebSocket, both by default (korvel's application "
            f"runs with the default settings). Aim: korvel at least 3x faster at 10 pages. The floor: "
            f"the same button and text, whose page sends a WebSocket message on the click and sets "
            f"the text from the reply of a bare Starlette echo handler (uvicorn, one worker)."))
    for case in cases:
        pages, pace = case
        figures = {s: (Figure(p50[s, case], 2), Figure(p99[s, case], 2)) for s in systems}
        for system in systems:
            median, tail = figures[system]
            is_peer = system == "NiceGUI"
            section.rows.append([
                pages, pace, system, median, tail,
                ratio(median, figures["korvel"][0]) if is_peer else "",
                ratio(tail, figures["korvel"][1]) if is_peer else "",
                ratio(median, figures[FLOOR][0]) if system == "korvel" else "",
            ])
    return [section]


if __name__ == "__main__":
    from common import Context

    print(run(Context(repeats=2, quick=True))[0].markdown())
