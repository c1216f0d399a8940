"""Memory per session: the resident memory of the server's process tree after opening 100
and then 1,000 sessions, less what it was with one warm-up session, per session, for
korvel and for NiceGUI (the same page on each). And memory after sessions end: korvel's
resident memory once 1,000 abandoned sessions have timed out, against its idle figure
before them.

A korvel session is a page load whose keep-alive connection stays open (the client also
sends runtime.js's keep-alives at the interval the page asks for; none falls due in a
run this short). A NiceGUI session is a page load plus its connected socket.io client,
which is what keeps NiceGUI's Client: without it the server drops the client (a minute
after the page load, or reconnect_timeout after the socket goes). After the last
reading every session clicks its button once and must get the new text back, so each
reading counted only live sessions.
"""

from __future__ import annotations

import http.client
import json
import time

import common
from common import Figure, Section, ratio
from loadclient import pool

STEPS = (100, 1000)
ENDED_SESSIONS = 1000  # opened, abandoned and timed out in the second table
SESSION_TIMEOUT_S = 2  # their server's session time-out
SETTLE_ENDED_S = 3.0  # after the last session is gone, before reading (the trim comes 1 s after)
SETTLE_S = 1.0  # after the last session opened, before reading
OPENING_PROCESSES = 4  # client processes that open (and then hold) the sessions of a step


def _server_args(system: str, port: int) -> tuple[list, dict]:
    if system == "korvel":
        return common.korvel_app(port)
    return [common.PEER_PYTHON, common.APPS / "nicegui_app.py", port], {}


def measure(system: str) -> dict[int, float]:
    """One run on a fresh server: KiB per session after each step."""
    port = common.free_port()
    args, env = _server_args(system, port)
    with common.server_process(args, port, env=env) as server, pool.workers([]) as held:
        def open_sessions(count: int) -> None:
            started = [pool.Worker("hold", system, port, n)
                       for n in pool.split(count, OPENING_PROCESSES)]
            held.extend(started)
            for worker in started:
                if worker.receive().get("ready") is None:
                    raise RuntimeError(f"a {system} load client did not open its sessions")
            time.sleep(SETTLE_S)

        open_sessions(1)
        base = common.rss_kib(server.pid)
        result, opened = {}, 0
        for step in STEPS:
            open_sessions(step - opened)
            opened = step
            result[step] = (common.rss_kib(server.pid) - base) / step
        alive = 0
        for worker in held:
            worker.send("check")
            answer = worker.receive()
            if answer.get("errors"):
                raise RuntimeError(f"{system} sessions did not answer: {answer['errors']}")
            alive += answer["alive"]
        if alive != opened + 1:
            raise RuntimeError(f"{system}: {alive} of {opened + 1} sessions alive")
    return result


def _session_count(port: int) -> int:
    connection = http.client.HTTPConnection("127.0.0.1", port, timeout=10)
    try:
        connection.request("GET", "/session-count")
        return json.loads(connection.getresponse().read())["sessions"]
    finally:
        connection.close()


def _open_and_abandon(port: int, count: int) -> None:
    """Opens count sessions, then closes their connections: they are left to time out."""
    workers = [pool.Worker("hold", "korvel", port, n) for n in pool.split(count, OPENING_PROCESSES)]
    try:
        for worker in workers:
            if worker.receive().get("ready") is None:
                raise RuntimeError("a korvel load client did not open its sessions")
    finally:
        for worker in workers:
            worker.stop()


def _await_no_sessions(port: int, bound: float = 60.0) -> None:
    deadline = time.monotonic() + bound
    while _session_count(port) > 0:
        if time.monotonic() > deadline:
            raise RuntimeError(f"sessions still there {bound:g} s after they were abandoned")
        time.sleep(0.2)


def measure_ended() -> tuple[float, float, float]:
    """One run on a fresh korvel server of a short session time-out: resident MiB when idle
    (after a warm-up session timed out), with ENDED_SESSIONS sessions open, and once they
    have all timed out."""
    port = common.free_port()
    args, env = common.korvel_app(port)
    args += ["--timeout", SESSION_TIMEOUT_S]
    with common.server_process(args, port, env=env) as server:
        _open_and_abandon(port, 1)
        _await_no_sessions(port)
        time.sleep(SETTLE_ENDED_S)
        idle = common.rss_kib(server.pid) / 1024
        _open_and_abandon(port, ENDED_SESSIONS)
        opened = common.rss_kib(server.pid) / 1024
        _await_no_sessions(port)
        time.sleep(SETTLE_ENDED_S)
        ended = common.rss_kib(server.pid) / 1024
    return idle, opened, ended


def run(ctx):
    ended = []
    for repeat in range(ctx.repeats):
        ended.append(measure_ended())
        common.log(f"memory: run {repeat + 1}, sessions ending: idle {ended[-1][0]:.0f} MiB, "
                   f"{ENDED_SESSIONS} open {ended[-1][1]:.0f} MiB, timed out {ended[-1][2]:.0f} MiB")
    samples = {(system, step): [] for system in ("korvel", "nicegui") for step in STEPS}
    for repeat in range(ctx.repeats):
        for system in ("korvel", "nicegui"):
            started = time.monotonic()
            for step, kib in measure(system).items():
                samples[system, step].append(kib)
            common.log(f"memory: run {repeat + 1}, {system}: "
                       + ", ".join(f"{s} sessions {samples[system, s][-1]:.1f} KiB each"
                                   for s in STEPS)
                       + f" ({time.monotonic() - started:.1f} s)")

    section = Section(
        "Memory per session",
        ["sessions", "korvel KiB/session", "NiceGUI KiB/session", "korvel/NiceGUI (aim: at most 0.10)"],
        notes=(
            "Resident memory of the server's process tree after opening the sessions, less the "
            "reading with one warm-up session, divided by the number of sessions; a fresh server "
            "per run, the 1,000 sessions including the first 100. korvel: a page load whose "
            "keep-alive connection stays open, server with 4 worker threads. NiceGUI: a page "
            "load plus its socket.io client over a WebSocket (path /_nicegui_ws/socket.io, the "
            "page's client_id with implicit_handshake), which keeps the server's Client alive. "
            f"Sessions are opened by {OPENING_PROCESSES} client processes per step; every "
            "session answers a click after the last reading."))
    for step in STEPS:
        korvel = Figure(samples["korvel", step], 1)
        nicegui = Figure(samples["nicegui", step], 1)
        section.rows.append([step, korvel, nicegui, ratio(korvel, nicegui).rstrip("x")])

    after = Section(
        "Memory after sessions end",
        ["sessions", "idle MiB", "sessions open MiB", "after they timed out MiB",
         "after/idle (aim: at most 1.5)"],
        notes=(
            "Resident memory of a korvel server's process (4 worker threads, a session "
            f"time-out of {SESSION_TIMEOUT_S} s): idle, once a warm-up session has timed out; "
            f"with {ENDED_SESSIONS} sessions open (page loads by {OPENING_PROCESSES} client "
            "processes, whose connections then close); and once the server holds no session "
            f"any more, {SETTLE_ENDED_S:g} s after the last one went. A fresh server per run."))
    idle = Figure([r[0] for r in ended])
    timed_out = Figure([r[2] for r in ended])
    after.rows.append([ENDED_SESSIONS, idle, Figure([r[1] for r in ended]), timed_out,
                       ratio(timed_out, idle).rstrip("x")])
    return [section, after]


if __name__ == "__main__":
    print(run(common.Context(repeats=1, quick=True))[0].markdown())
