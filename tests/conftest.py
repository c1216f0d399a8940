import contextlib
import gc
import os
import shutil
import sys
from pathlib import Path

# The extension comes from PYTHONPATH when it names a build tree (make test
# names build/); otherwise from the project's build/.
sys.path.append(str(Path(__file__).resolve().parent.parent / "build"))

import pytest
from playwright.sync_api import Error as PlaywrightError
from playwright.sync_api import expect, sync_playwright

import watch

CHROMIUM = shutil.which("chromium") or "/usr/bin/chromium"
CHROMIUM_ARGS = [
    "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
    "--disable-background-networking", "--disable-component-update", "--disable-sync",
]


@pytest.fixture
def unraisable(monkeypatch):
    """Collects what reaches sys.unraisablehook while the test runs."""
    seen = []
    monkeypatch.setattr(sys, "unraisablehook", seen.append)
    yield seen
    # The reports hold tracebacks whose frames refer back to the test's
    # objects; drop them so those objects die with the test.
    seen.clear()


@pytest.fixture(autouse=True)
def _clean_registry():
    """Each test starts and ends with an empty connection registry."""
    import korvel

    korvel._cleanup_all_connections()
    yield
    gc.collect()
    korvel._cleanup_all_connections()


# --- a real browser (Debian's headless Chromium, driven by Playwright) ---------------
#
# Time limits and what a failed test's pages waited on: tests/watch.py.

expect.set_options(timeout=watch.TIMEOUT * 1000)


@pytest.fixture(scope="session")
def request_trace():
    """The request trace of every server started from now on, in this process or another."""
    return watch.Trace(watch.trace_file())


@pytest.hookimpl(hookwrapper=True)
def pytest_runtest_makereport(item, call):
    outcome = yield
    report = outcome.get_result()
    # The call failed (or its set-up did): its pages are still open, so say what they
    # waited on while the fixtures can still tell.
    page_watch = getattr(item, "_page_watch", None)
    if page_watch is not None and report.failed and call.when in ("setup", "call"):
        item._page_watch_failed = True
        report.sections.append(("what the pages waited on", page_watch.report()))


@pytest.fixture(scope="session")
def browser():
    with sync_playwright() as playwright:
        # Not with the sanitizer runtime that `make sanitize` preloads into Python: Chromium
        # spins at start with it.
        env = {k: v for k, v in os.environ.items() if k != "LD_PRELOAD"}
        browser = playwright.chromium.launch(
            executable_path=CHROMIUM, headless=True, args=CHROMIUM_ARGS, env=env)
        yield browser
        browser.close()


@pytest.fixture
def page_watch(request_trace, request):
    """The test's watch over its pages (tests/watch.py)."""
    page_watch = watch.Watch(request_trace, request.node.nodeid)
    request.node._page_watch = page_watch
    yield page_watch
    page_watch.stop()


@pytest.fixture
def new_context(browser, page_watch, request):
    """Opens browser contexts for the test, each with the suite's time limits and watched;
    a failed test keeps their Playwright traces under build/test-results/."""
    opened = []

    def open_context(**options):
        context = page_watch.context(browser.new_context(**options))
        # The actions and the console only: DOM snapshots and screenshots (which bring the
        # network log with them) made every browser test two to three times slower.
        context.tracing.start(snapshots=False, screenshots=False)
        opened.append(context)
        return context

    yield open_context
    failed = getattr(request.node, "_page_watch_failed", False)
    for i, context in enumerate(opened):
        # A test may have closed a context itself; then its trace is gone with it.
        with contextlib.suppress(PlaywrightError):
            if failed:
                path = watch.RESULTS / f"{watch.result_name(request.node.nodeid)}-{i}.zip"
                context.tracing.stop(path=str(path))
            else:
                context.tracing.stop()
        context.close()


@pytest.fixture
def context(new_context):
    return new_context()


@pytest.fixture
def page(context):
    return context.new_page()


# --- the demo (examples/demo.py), served once for a module's tests ----------------------

@pytest.fixture(scope="module")
def demo(request_trace):
    """The demo served on a free port: its address. Each test's page is a session of its own;
    the demo must stop cleanly at Ctrl-C once the module's tests are done."""
    from serving import free_port, interrupt, python_process

    script = Path(__file__).resolve().parent.parent / "examples" / "demo.py"
    port = free_port()
    with python_process([script, "--http-port", str(port)], cwd=script.parent) as process:
        banner = process.stdout.readline()
        assert "korvel demo on" in banner, (process.stderr.read() if process.poll() is not None
                                          else banner)
        yield f"http://127.0.0.1:{port}/"
        stderr = interrupt(process)
    assert process.returncode == 0, stderr[-2000:]
