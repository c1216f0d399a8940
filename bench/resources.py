"""Resource requests per second: korvel's CallbackResource, the toolkit's own
WResource in a C++ program (bench/cpp/toolkit_app.cpp, the binding's cost),
and uvicorn with Starlette (one worker), all answering GET /hello with
"hello world" as text/plain, loaded by wrk with the same settings.

The aim is a CallbackResource at least twice as fast as uvicorn.
"""

from __future__ import annotations

import contextlib
import re
import shutil
import subprocess

import common
from common import Figure, Section, log, ratio

# wrk's settings, the same for every system: two client threads, 50 keep-alive
# connections, one warm-up run per server that is not counted.
WRK_THREADS = 2
CONNECTIONS = 50
SECONDS = 5
QUICK_SECONDS = 2
WARM_UP_SECONDS = 1
# korvel's worker threads, in both of its rows.
SERVER_THREADS = 4

_UNITS = {"us": 1e-3, "ms": 1.0, "s": 1e3}


def _wrk(port: int, seconds: int) -> tuple[float, float]:
    """One wrk run against /hello: requests per second and the p99 latency in ms."""
    wrk = shutil.which("wrk")
    if not wrk:
        raise RuntimeError("wrk is not installed (Debian package wrk)")
    result = subprocess.run(
        [wrk, f"-t{WRK_THREADS}", f"-c{CONNECTIONS}", f"-d{seconds}s", "--latency",
         f"http://127.0.0.1:{port}/hello"],
        capture_output=True, text=True, timeout=seconds + 30, check=True)
    text = result.stdout
    # A run with failed requests measures the failures: refuse it.
    failures = re.search(r"Non-2xx or 3xx responses: (\d+)", text)
    if failures:
        raise RuntimeError(f"wrk got {failures.group(1)} failed answers on port {port}")
    errors = re.search(r"Socket errors: (.*)", text)
    if errors and any(int(n) for n in re.findall(r"\d+", errors.group(1))):
        raise RuntimeError(f"wrk reported socket errors on port {port}: {errors.group(1)}")
    rate = re.search(r"Requests/sec:\s+([\d.]+)", text)
    p99 = re.search(r"^\s+99%\s+([\d.]+)(us|ms|s)\s*$", text, re.MULTILINE)
    if not rate or not p99:
        raise RuntimeError(f"unexpected wrk output:\n{text}")
    return float(rate.group(1)), float(p99.group(1)) * _UNITS[p99.group(2)]


def _systems(ports: dict[str, int]) -> list[tuple[str, list[object], dict]]:
    return [
        ("korvel CallbackResource", *common.korvel_app(ports["korvel"], SERVER_THREADS)),
        ("toolkit WResource (C++, no Python)", *common.toolkit_app(ports["cpp"], SERVER_THREADS)),
        ("uvicorn + Starlette (one worker)",
         [common.PEER_PYTHON, common.APPS / "starlette_app.py", ports["uvicorn"]], {}),
    ]


def run(ctx):
    seconds = QUICK_SECONDS if ctx.quick else SECONDS
    keys = ["korvel", "cpp", "uvicorn"]
    ports = {key: common.free_port() for key in keys}
    systems = _systems(ports)
    rates = {key: [] for key in keys}
    p99s = {key: [] for key in keys}
    with contextlib.ExitStack() as stack:
        # All three servers run for the whole suite (idle ones cost nothing) and the
        # repeats go round them in turn, so that a noisy moment hits every system alike.
        for key, (name, args, env) in zip(keys, systems):
            stack.enter_context(common.server_process(args, ports[key], "/hello", env=env))
            _wrk(ports[key], WARM_UP_SECONDS)
        for repeat in range(ctx.repeats):
            for key in keys:
                rate, p99 = _wrk(ports[key], seconds)
                rates[key].append(rate)
                p99s[key].append(p99)
            log(f"resources: run {repeat + 1}/{ctx.repeats}: "
                + ", ".join(f"{key} {rates[key][-1]:.0f}/s" for key in keys))

    rate = {key: Figure(rates[key]) for key in keys}
    p99 = {key: Figure(p99s[key], digits=2) for key in keys}
    comparison = {
        "korvel": "-",
        "cpp": f"{ratio(rate['korvel'], rate['cpp'])} (the binding's cost)",
        "uvicorn": f"{ratio(rate['korvel'], rate['uvicorn'])} (aim: at least 2x)",
    }
    section = Section(
        "Resource requests",
        ["system", "requests/s", "p99 latency (ms)", "CallbackResource / this system"],
        notes=(
            "GET /hello answering `hello world` as text/plain. wrk "
            f"`-t{WRK_THREADS} -c{CONNECTIONS} -d{seconds}s --latency` against each system, "
            f"after a {WARM_UP_SECONDS} s warm-up run that is not counted; the servers run side "
            "by side and each repeat loads them one after another. korvel's server has "
            f"{SERVER_THREADS} worker threads (`--threads {SERVER_THREADS}`) in both its rows, "
            "the CallbackResource's Python handler and the C++ WResource subclass; uvicorn runs "
            "one worker process on its event loop. The ratios compare requests/s."),
    )
    for key, (name, _, _) in zip(keys, systems):
        section.rows.append([name, rate[key], p99[key], comparison[key]])
    return [section]


if __name__ == "__main__":
    from common import Context

    print(run(Context())[0].markdown())
