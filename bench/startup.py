"""Start-up: the time `import korvel` takes, and the time from the server's
start to the first page it serves, against the same two for NiceGUI.

Every import figure comes from a fresh interpreter. The first page: a small
script runs the compared application (bench/apps/korvel_app.py or
nicegui_app.py) unchanged but for writing the monotonic clock just before it
calls `WServer.run()` or `ui.run()`; this process polls GET / until it gets a
200 and takes the difference (the clock is the system's, shared by both).
"""

from __future__ import annotations

import contextlib
import http.client
import os
import subprocess
import tempfile
import time
from pathlib import Path

import common
from common import Figure, Section, log, ratio

# Each wall-time sample is the best of this many fresh interpreters.
WALL_TRIES = 3

# Runs an application's main with its server start wrapped: the first argument is
# the file to write the clock to, the rest are the application's own arguments.
_KORVEL_FIRST_PAGE = """
import sys, time
sys.path.insert(0, sys.argv[1])
import korvel_app

stamp, sys.argv = sys.argv[2], ["korvel_app.py", *sys.argv[3:]]
Server = korvel_app.WServer

class TimedServer:
    def __init__(self, *args):
        self._server = Server(*args)
    def __getattr__(self, name):
        return getattr(self._server, name)
    def run(self):
        with open(stamp, "w") as f:
            f.write(repr(time.monotonic()))
        self._server.run()

korvel_app.WServer = TimedServer
korvel_app.main()
"""

_NICEGUI_FIRST_PAGE = """
import runpy, sys, time
from nicegui import ui

app_file, stamp = sys.argv[1], sys.argv[2]
sys.argv = [app_file, *sys.argv[3:]]
real_run = ui.run

def timed_run(*args, **kwargs):
    with open(stamp, "w") as f:
        f.write(repr(time.monotonic()))
    real_run(*args, **kwargs)

ui.run = timed_run
runpy.run_path(app_file, run_name="__main__")
"""


def _korvel_env() -> dict:
    return {**os.environ, **common.korvel_env()}


def _peer_env() -> dict:
    return {key: value for key, value in os.environ.items() if key != "PYTHONPATH"}


def _wall_ms(python: Path, code: str, env: dict, cwd: str) -> float:
    """The wall time of `python -c code`, the best of a few, since a start of a few
    milliseconds is easily disturbed on a busy machine."""
    best = float("inf")
    for _ in range(WALL_TRIES):
        start = time.perf_counter()
        # No time-out: waiting with one polls in growing steps, which rounds the time up.
        subprocess.run([str(python), "-c", code], env=env, cwd=cwd, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        best = min(best, (time.perf_counter() - start) * 1e3)
    return best


def _importtime_ms(python: Path, package: str, env: dict, cwd: str) -> float:
    """The cumulative import time of `package` as `python -X importtime` reports it."""
    result = subprocess.run([str(python), "-X", "importtime", "-c", f"import {package}"],
                            env=env, cwd=cwd, check=True, capture_output=True, text=True,
                            timeout=60)
    for line in result.stderr.splitlines():
        # "import time: self [us] | cumulative | imported package"
        fields = [field.strip() for field in line.removeprefix("import time:").split("|")]
        if len(fields) == 3 and fields[2] == package:
            return int(fields[1]) / 1e3
    raise RuntimeError(f"-X importtime did not report {package}:\n{result.stderr[-2000:]}")


def _first_page_ms(name: str, args: list, env: dict, cwd: str, port: int, stamp: Path) -> float:
    """Starts a server whose script writes the clock to `stamp` just before its run
    call; polls GET / until a 200 and returns the time between the two."""
    stamp.unlink(missing_ok=True)
    process = subprocess.Popen([str(a) for a in args], env=env, cwd=cwd, start_new_session=True,
                               stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    try:
        deadline = time.monotonic() + 60
        while time.monotonic() < deadline:
            if process.poll() is not None:
                raise RuntimeError(f"{name}'s server ended: "
                                   + process.stderr.read().decode(errors="replace")[-2000:])
            with contextlib.suppress(OSError, http.client.HTTPException):
                connection = http.client.HTTPConnection("127.0.0.1", port, timeout=10)
                connection.request("GET", "/")
                response = connection.getresponse()
                response.read()
                served = time.monotonic()
                connection.close()
                if response.status == 200:
                    return (served - float(stamp.read_text())) * 1e3
            time.sleep(0.001)
        raise RuntimeError(f"{name}'s server served no page on port {port}")
    finally:
        common.stop_process(process)


def run(ctx):
    systems = {
        "korvel": (common.KORVEL_PYTHON, "korvel", _korvel_env()),
        "NiceGUI": (common.PEER_PYTHON, "nicegui", _peer_env()),
    }
    samples = {name: {"bare": [], "wall": [], "importtime": [], "page": []} for name in systems}
    # A directory of its own as the working directory: nothing there to import, and
    # NiceGUI's storage folder lands in it.
    with tempfile.TemporaryDirectory(prefix="korvel-bench-startup-") as cwd:
        stamp = Path(cwd) / "run-called"
        for name, (python, package, env) in systems.items():  # warm the file cache
            _wall_ms(python, f"import {package}", env, cwd)
        for repeat in range(ctx.repeats):
            for name, (python, package, env) in systems.items():
                s = samples[name]
                s["bare"].append(_wall_ms(python, "pass", env, cwd))
                s["wall"].append(_wall_ms(python, f"import {package}", env, cwd))
                s["importtime"].append(_importtime_ms(python, package, env, cwd))
                port = common.free_port()
                if name == "korvel":
                    args = [python, "-c", _KORVEL_FIRST_PAGE, common.APPS, stamp, port]
                else:
                    args = [python, "-c", _NICEGUI_FIRST_PAGE, common.APPS / "nicegui_app.py",
                            stamp, port]
                s["page"].append(_first_page_ms(name, args, env, cwd, port, stamp))
            log(f"startup: run {repeat + 1}/{ctx.repeats}: "
                + ", ".join(f"{name} import {samples[name]['importtime'][-1]:.0f} ms, "
                            f"first page {samples[name]['page'][-1]:.0f} ms"
                            for name in systems))

    k, n = samples["korvel"], samples["NiceGUI"]
    net = {name: [w - b for w, b in zip(s["wall"], s["bare"])] for name, s in samples.items()}
    rows = [
        ("import, in the interpreter (`-X importtime`, cumulative)", k["importtime"],
         n["importtime"]),
        ("interpreter start + import (wall)", k["wall"], n["wall"]),
        ("bare interpreter start, `-c pass` (wall)", k["bare"], n["bare"]),
        ("import net of the bare start (wall difference)", net["korvel"], net["NiceGUI"]),
        ("`WServer.run()` / `ui.run()` to the first page served", k["page"], n["page"]),
    ]
    section = Section(
        "Start-up",
        ["measure", "korvel (ms)", "NiceGUI (ms)", "NiceGUI / korvel"],
        notes=(
            "`import korvel` and `import nicegui`, each in a fresh interpreter (the project's "
            "and the peers' virtual environments), with the file cache warm; a wall time is the "
            f"best of {WALL_TRIES} starts. The first page: from just before the compared application calls its run function "
            "until a GET / polled every millisecond answers 200 (korvel: the page of a new "
            "session; NiceGUI: its page for `/`). Interpreter start and imports come before the "
            "run call and are not in that figure."),
    )
    for label, korvel_ms, nicegui_ms in rows:
        a, b = Figure(korvel_ms, digits=1), Figure(nicegui_ms, digits=1)
        section.rows.append([label, a, b, ratio(b, a)])
    return [section]


if __name__ == "__main__":
    from common import Context

    print(run(Context())[0].markdown())
