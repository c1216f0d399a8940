"""Event throughput of korvel: sessions clicking the page's button in a closed loop (send
the click, wait for the answer, send the next) at 1, 10, 100 and 1,000 concurrent
sessions, through the protocol runtime.js speaks (loadclient/korvel_session.py).

Each run starts a fresh server; each level opens its own sessions, clicks for a warm-up,
then counts the events answered within a fixed window. Throughput is events answered in
the window per second; latency is from a click's send to its checked answer.
"""

from __future__ import annotations

import time

import common
from common import Figure, Section, ratio
from loadclient import pool

LEVELS = (1, 10, 100, 1000)
# The servers compared, with their worker threads: korvel with the compared application's
# default and with one thread (no two workers share the interpreter lock), and
# the same application on the toolkit alone (bench/cpp/toolkit_app.cpp, the binding's cost).
SERVERS = (("korvel", 4), ("korvel", 1), ("toolkit C++", 4))
# Client processes per level: enough that none of them is near a full core (the notes give
# the busiest one's load), few enough to leave the cores to the server.
CLIENT_PROCESSES = {1: 1, 10: 3, 100: 3, 1000: 3}


def _server_cpu_s(pid: int) -> float:
    stat = common.process_stat(pid)
    if stat is None:
        raise RuntimeError(f"the server (pid {pid}) is gone")
    return stat[1]


def measure_level(port: int, server_pid: int, sessions: int, warmup: float, duration: float,
                  server_cpu_s=_server_cpu_s, client_processes: int | None = None):
    """One run at one level: (events/s, p50 ms, p99 ms, busiest client's CPU share,
    server cores used). server_cpu_s(pid) gives the CPU seconds counted as the server's; a
    tuple of them gives a tuple of cores used. The sessions are spread over client_processes
    load clients (CLIENT_PROCESSES' number for the level by default)."""
    parts = pool.split(sessions, client_processes or CLIENT_PROCESSES[sessions])
    with pool.workers([["events", port, n] for n in parts]) as clients:
        for client in clients:
            if client.receive().get("ready") is None:
                raise RuntimeError("a load client did not open its sessions")
        t0 = time.monotonic() + 0.2
        t1, t2 = t0 + warmup, t0 + warmup + duration
        for client in clients:
            client.send({"start": t0, "measure": t1, "end": t2})
        time.sleep(max(0.0, t1 - time.monotonic()))
        server_before = server_cpu_s(server_pid)
        time.sleep(max(0.0, t2 - time.monotonic()))
        server_after = server_cpu_s(server_pid)
        results = [client.receive() for client in clients]
    for result in results:
        if result["error_count"]:
            raise RuntimeError(f"{result['error_count']} sessions failed: {result['errors']}")
    latencies = [x for r in results for x in r["latencies_us"]]
    if not latencies:
        raise RuntimeError("no event was answered in the window")
    return (len(latencies) / duration,
            common.percentile(latencies, 0.50) / 1000,
            common.percentile(latencies, 0.99) / 1000,
            max(r["cpu_s"] for r in results) / duration,
            _cores_used(server_before, server_after, duration))


def _cores_used(before, after, duration: float):
    if isinstance(before, tuple):
        return tuple((b - a) / duration for a, b in zip(before, after))
    return (after - before) / duration


def run(ctx):
    warmup, duration = (0.5, 1.0) if ctx.quick else (1.0, 2.0)
    samples = {(server, level): [] for server in SERVERS for level in LEVELS}
    for repeat in range(ctx.repeats):
        for system, threads in SERVERS:
            port = common.free_port()
            app = common.korvel_app if system == "korvel" else common.toolkit_app
            args, env = app(port, threads)
            with common.server_process(args, port, env=env) as server:
                for level in LEVELS:
                    result = measure_level(port, server.pid, level, warmup, duration)
                    common.log(
                        f"events: run {repeat + 1}, {system} {threads} threads, {level} "
                        f"sessions: {result[0]:.0f}/s, p50 {result[1]:.2f} ms, p99 "
                        f"{result[2]:.2f} ms, busiest client {result[3]:.0%} of a core, "
                        f"server {result[4]:.1f} cores")
                    samples[(system, threads), level].append(result)

    section = Section(
        "Event throughput",
        ["server", "threads", "sessions", "events/s", "of C++ (4 threads)", "p50 latency ms", "p99 latency ms", "client processes",
         "busiest client, share of a core", "server cores used"],
        notes=(
            "Each session loads the page, then clicks its button in a closed loop through the "
            "protocol runtime.js speaks (urlencoded event POSTs with sid, tok, seq, ack, the "
            "signal and the mouse fields, on one keep-alive connection), checking that every "
            "answer carries the new text. "
            "Per run and server: a fresh server with the worker threads given, and per level "
            f"{warmup:g} s of warm-up, then {duration:g} s counted. The sessions are spread over "
            "the client processes given (asyncio with uvloop); the busiest one's CPU share shows "
            "that the clients are not what limits the rate. Each event's slot needs the "
            "interpreter lock; with several workers busy, the slots that wait for it are run "
            "one after another by a thread that holds it across them (the funnel of Python "
            "work), while the workers' C++ work goes on in parallel."))
    cpp = ("toolkit C++", 4)
    for (system, threads), level in samples:
        rows = samples[(system, threads), level]
        rate = Figure([r[0] for r in rows])
        section.rows.append([
            system,
            threads,
            level,
            rate,
            "-" if (system, threads) == cpp else ratio(rate, Figure([r[0] for r in samples[cpp, level]])),
            Figure([r[1] for r in rows], 2),
            Figure([r[2] for r in rows], 2),
            CLIENT_PROCESSES[level],
            f"{max(r[3] for r in rows):.0%}",
            Figure([r[4] for r in rows], 1),
        ])
    return [section]


if __name__ == "__main__":
    print(run(common.Context(repeats=2, quick=True))[0].markdown())
