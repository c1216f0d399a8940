"""Memory per session: the resident memory of the server's process tree after opening 100
and then 1,000 sessions, less what it was with one warm-up session, per session, for
korvel and for NiceGUI (the same page on each).

A korvel session is a page load whose keep-alive connection stays open (the client also
sends runtime.js's keep-alives at the interval the page asks for; none falls due in a
run this short). A NiceGUI session is a page load plus its connected socket.io client,
which is what keeps NiceGUI's Client: without it the server drops the client (a minute
after the page load, or reconnect_timeout after the socket goes). After the last
reading every session clicks its button once and must get the new text back, so each
reading counted only live sessions.
"""

from __future__ import annotations

import time

import common
from common import Figure, Section, ratio
from loadclient import pool

STEPS = (100, 1000)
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


def run(ctx):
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
        ["sessions", "korvel KiB/session", "NiceGUI KiB/session", "korvel/NiceGUI (aim: at most 0.20)"],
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
    return [section]


if __name__ == "__main__":
    print(run(common.Context(repeats=1, quick=True))[0].markdown())
