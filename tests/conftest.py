import gc
import os
import shutil
import sys
from pathlib import Path

# The extension comes from PYTHONPATH when it names a build tree (make test
# names build/); otherwise from the project's build/.
sys.path.append(str(Path(__file__).resolve().parent.parent / "build"))

import pytest
from playwright.sync_api import sync_playwright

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
def context(browser):
    context = browser.new_context()
    context.set_default_timeout(10_000)
    yield context
    context.close()


@pytest.fixture
def page(context):
    return context.new_page()


# --- the demo (examples/demo.py), served once for a module's tests ----------------------

@pytest.fixture(scope="module")
def demo():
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
