"""What every benchmark suite shares: repeated measurement, the result table,
and starting the compared servers as processes of their own.

A suite is a module in bench/ with a function `run(ctx) -> list[Section]`;
bench/run.py runs the suites one after another and writes every section to
bench/results/latest.md. Figures are the median of `ctx.repeats` runs with the
minimum and maximum beside them; ratios compare figures of the same run.
"""

from __future__ import annotations

import contextlib
import dataclasses
import os
import shutil
import signal
import socket
import statistics
import subprocess
import sys
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
BENCH = ROOT / "bench"
APPS = BENCH / "apps"
# The build whose korvel and C++ programs are measured: build/, or KORVEL_BENCH_BUILD (a copy
# of an earlier build, for runs paired with it on a loaded machine).
BUILD = Path(os.environ.get("KORVEL_BENCH_BUILD") or ROOT / "build")
# The project's interpreter (korvel importable) and the peers' interpreter.
KORVEL_PYTHON = ROOT / ".venv" / "bin" / "python"
PEER_PYTHON = ROOT / ".venv-bench" / "bin" / "python"


def korvel_env() -> dict:
    """The environment additions under which KORVEL_PYTHON imports the built korvel."""
    return {"PYTHONPATH": os.pathsep.join([str(BUILD), str(ROOT / "python")])}


def korvel_app(port: int, threads: int = 4) -> tuple[list, dict]:
    """The arguments and environment of the compared application on korvel."""
    return [KORVEL_PYTHON, APPS / "korvel_app.py", port, "--threads", threads], korvel_env()


def toolkit_app(port: int, threads: int) -> tuple[list, dict]:
    """The arguments and environment of the compared application on the toolkit alone."""
    program = BUILD / "bench" / "toolkit_app"
    if not program.exists():
        raise RuntimeError(f"{program} is missing: run `make build` first")
    return ([program, "--http-address", "127.0.0.1", "--http-port", port, "--docroot", ".",
             "--threads", threads], {})


@dataclasses.dataclass
class Context:
    repeats: int = 5
    quick: bool = False  # fewer sessions and shorter runs, for trying a suite out


@dataclasses.dataclass
class Figure:
    """Samples of one quantity; shown as `median (min-max)`."""

    samples: list[float]
    digits: int = 0

    @property
    def median(self) -> float:
        return statistics.median(self.samples)

    def __str__(self) -> str:
        d = self.digits
        return f"{self.median:.{d}f} ({min(self.samples):.{d}f}-{max(self.samples):.{d}f})"


def ratio(numerator: Figure | float, denominator: Figure | float) -> str:
    """`a / b` of two medians, as text such as `3.2x`."""
    a = numerator.median if isinstance(numerator, Figure) else numerator
    b = denominator.median if isinstance(denominator, Figure) else denominator
    return f"{a / b:.2f}x" if b else "n/a"


@dataclasses.dataclass
class Section:
    """One table of the results file."""

    title: str
    columns: list[str]
    rows: list[list[object]] = dataclasses.field(default_factory=list)
    notes: str = ""

    def markdown(self) -> str:
        lines = [f"## {self.title}", ""]
        if self.notes:
            lines += [self.notes.strip(), ""]
        lines.append("| " + " | ".join(self.columns) + " |")
        lines.append("|" + "|".join("---" for _ in self.columns) + "|")
        for row in self.rows:
            lines.append("| " + " | ".join(str(cell) for cell in row) + " |")
        return "\n".join(lines) + "\n"


def free_port() -> int:
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def free_port_block(count: int) -> int:
    """The first of `count` consecutive free ports, below the range the kernel hands out to
    outgoing connections (a load client's thousands of sockets would take ports after a
    free_port() before the servers of a deployment bind them)."""
    import random

    for _ in range(200):
        base = random.randrange(20000, 30000 - count)
        sockets = []
        try:
            for port in range(base, base + count):
                s = socket.socket()
                sockets.append(s)
                s.bind(("127.0.0.1", port))
            return base
        except OSError:
            continue
        finally:
            for s in sockets:
                s.close()
    raise RuntimeError(f"no {count} consecutive free ports")


def wait_for_http(port: int, path: str = "/", timeout: float = 30.0) -> None:
    """Returns once a GET of `path` on 127.0.0.1:`port` answers at all."""
    import http.client

    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        with contextlib.suppress(OSError, http.client.HTTPException):
            connection = http.client.HTTPConnection("127.0.0.1", port, timeout=10)  # a large first page takes a while
            connection.request("GET", path)
            connection.getresponse().read()
            connection.close()
            return
        time.sleep(0.02)
    raise TimeoutError(f"nothing answers on port {port}")


@contextlib.contextmanager
def server_process(args: list[str], port: int, ready_path: str = "/", env: dict | None = None):
    """Starts a server process, waits until it answers, stops it on exit.

    Yields the Popen object; its pid is what memory figures are read from.
    """
    process = subprocess.Popen(
        [str(a) for a in args],
        stdout=subprocess.DEVNULL,
        stderr=subprocess.PIPE,
        env={**os.environ, **(env or {})},
        start_new_session=True,
    )
    try:
        try:
            wait_for_http(port, ready_path)
        except TimeoutError:
            process.kill()
            raise RuntimeError(
                f"{args[1] if len(args) > 1 else args[0]} did not start: "
                + process.stderr.read().decode(errors="replace")[-2000:]
            ) from None
        yield process
    finally:
        stop_process(process)


def stop_process(process: subprocess.Popen) -> None:
    """Stops a process started in its own session (SIGTERM, then SIGKILL after 10 s)."""
    with contextlib.suppress(ProcessLookupError):
        os.killpg(process.pid, signal.SIGTERM)
    try:
        process.wait(10)
    except subprocess.TimeoutExpired:
        os.killpg(process.pid, signal.SIGKILL)
        process.wait()
    if process.stderr:
        process.stderr.close()


def descendants(pid: int) -> list[int]:
    """The process and all its descendants that are still there."""
    found, pending = [], [pid]
    while pending:
        current = pending.pop()
        with contextlib.suppress(FileNotFoundError, ProcessLookupError):
            children = Path(f"/proc/{current}/task/{current}/children").read_text().split()
            found.append(current)
            pending += [int(c) for c in children]
    return found


def process_stat(pid: int) -> tuple[str, float] | None:
    """A process's command name and CPU seconds (user and system), or None once it is gone."""
    try:
        text = Path(f"/proc/{pid}/stat").read_text()
    except (FileNotFoundError, ProcessLookupError):
        return None
    name = text[text.index("(") + 1:text.rindex(")")]
    fields = text.rsplit(")", 1)[1].split()
    return name, (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def rss_kib(pid: int) -> int:
    """Resident memory of a process and all its descendants, in KiB."""
    total = 0
    for current in descendants(pid):
        with contextlib.suppress(FileNotFoundError, ProcessLookupError):
            for line in Path(f"/proc/{current}/status").read_text().splitlines():
                if line.startswith("VmRSS:"):
                    total += int(line.split()[1])
    return total


def percentile(samples: list[float], fraction: float) -> float:
    """The `fraction` percentile (0.99 for p99) by the nearest-rank method."""
    ordered = sorted(samples)
    index = max(0, min(len(ordered) - 1, int(round(fraction * len(ordered) + 0.5)) - 1))
    return ordered[index]


CHROMIUM = shutil.which("chromium") or "/usr/bin/chromium"
CHROMIUM_ARGS = [
    "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
    "--disable-background-networking", "--disable-component-update", "--disable-sync",
]


@contextlib.contextmanager
def chromium():
    """Debian's headless Chromium through Playwright, closed at the end."""
    from playwright.sync_api import sync_playwright

    with sync_playwright() as playwright:
        browser = playwright.chromium.launch(executable_path=CHROMIUM, headless=True,
                                             args=CHROMIUM_ARGS)
        try:
            yield browser
        finally:
            browser.close()


def log(message: str) -> None:
    print(f"bench: {message}", file=sys.stderr, flush=True)


# Python for the suites that time whole pages in the project's interpreter, pasted after
# their own code, which defines `rounds` and PAGES (path -> application factory). It serves
# the pages on a server of one worker thread and defines get(path) -> body and best(f), the
# least milliseconds of `rounds` calls of f. BEST alone is for the peers' side.
BEST = r'''
import time

def best(f):
    times = []
    for _ in range(rounds):
        start = time.perf_counter()
        f()
        times.append((time.perf_counter() - start) * 1000)
    return min(times)
'''

SERVE_PAGES = r'''
import http.client, socket
from korvel import EntryPointType, WServer

with socket.socket() as s:
    s.bind(("127.0.0.1", 0))
    port = s.getsockname()[1]
server = WServer()
server.set_server_configuration(["bench", "--http-address", "127.0.0.1", "--http-port",
                                 str(port), "--docroot", ".", "--threads", "1"], "")
for path, factory in PAGES.items():
    server.add_entry_point(EntryPointType.Application, factory, path)
server.start()

def get(path):
    c = http.client.HTTPConnection("127.0.0.1", port, timeout=60)
    c.request("GET", path)
    body = c.getresponse().read()
    c.close()
    return body
''' + BEST
