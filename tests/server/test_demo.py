"""examples/demo.py from the command line: its options replace the demo's defaults."""

import re
import selectors
import time
import urllib.request
from pathlib import Path

import pytest

from serving import free_port, interrupt, python_process

DEMO = Path(__file__).resolve().parents[2] / "examples" / "demo.py"


def _banner(process, timeout=15.0):
    """The first line the demo prints, read within a bound."""
    deadline = time.monotonic() + timeout
    line = ""
    with selectors.DefaultSelector() as selector:
        selector.register(process.stdout, selectors.EVENT_READ)
        while not line.endswith("\n"):
            if not selector.select(deadline - time.monotonic()) or time.monotonic() > deadline:
                raise TimeoutError("the demo printed no banner")
            chunk = process.stdout.readline()
            if not chunk:
                break
            line += chunk
    return line


@pytest.mark.parametrize("arguments, chosen_by_the_system", [
    (lambda port: ["--http-port", str(port)], False),
    (lambda port: [f"--http-port={port}", "--threads", "2", "--docroot", "."], False),
    (lambda port: ["--http-address", "127.0.0.1", "--http-port", "0"], True),
], ids=["port", "port-threads-docroot", "port-zero"])
def test_command_line_options_replace_the_defaults(arguments, chosen_by_the_system):
    # "--http-port" was refused as given twice (the demo's default and the user's), and the
    # banner always named 8080: it must name the address really served.
    port = free_port()
    with python_process([DEMO, *arguments(port)], cwd=DEMO.parent) as process:
        banner = _banner(process)
        served = re.search(r"on http://127\.0\.0\.1:(\d+) ", banner)
        assert served, (banner, process.stderr.read() if process.poll() is not None else "")
        served_port = int(served.group(1))
        assert served_port != 0 and (chosen_by_the_system or served_port == port)
        with urllib.request.urlopen(f"http://127.0.0.1:{served_port}/", timeout=10) as page:
            assert page.status == 200 and b"korvel demo" in page.read()
        stderr = interrupt(process)
    assert process.returncode == 0, stderr[-2000:]
    assert stderr == f"[korvel] info: started server: http://127.0.0.1:{served_port}\n"


def test_help_lists_the_options_and_an_unknown_one_is_refused_without_a_traceback():
    # --help ended in a traceback (RuntimeError: unrecognised option '--help').
    with python_process([DEMO, "--help"], cwd=DEMO.parent) as process:
        out, err = process.communicate(timeout=60)
    assert (process.returncode, err) == (0, ""), err[-2000:]
    assert out.startswith("Usage: demo.py [options]\n") and " --http-port PORT " in out
    assert " --tiles URL_TEMPLATE " in out  # the demo's own
    with python_process([DEMO, "--no-such-option"], cwd=DEMO.parent) as process:
        out, err = process.communicate(timeout=60)
    assert process.returncode == 2 and out == ""
    assert err.startswith("error: unrecognised option '--no-such-option'\n\nUsage: demo.py")
    assert "Traceback" not in err
