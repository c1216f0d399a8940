"""Timers: many sessions, each with a repeating 100 ms WTimer whose Python slot records how
long after its previous firing it ran. Reports the server's CPU share while the timers run
(all threads, as a share of one core) and the intervals the slots saw, at 1 and 1,000
sessions.

The sessions are opened as a browser would (the page load, then keep-alives, from load
client processes) and stay open while the timers are measured; nothing else happens on the
server during the window.
"""

from __future__ import annotations

import http.client
import json
import os
import time

import common
from common import Figure, Section
from loadclient import pool

INTERVAL_MS = 100
STEPS = (1, 1000)
OPENING_PROCESSES = 4


def cpu_seconds(pid: int) -> float:
    """User and system CPU time of a process (all its threads), in seconds."""
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def fetch_intervals(port: int) -> list[int]:
    connection = http.client.HTTPConnection("127.0.0.1", port, timeout=30)
    connection.request("GET", "/timer-stats")
    body = connection.getresponse().read()
    connection.close()
    return json.loads(body)["intervals_us"]


def measure(sessions: int, window_s: float) -> dict:
    port = common.free_port()
    args, env = common.korvel_app(port)
    args += ["--timer-ms", INTERVAL_MS]
    # Ready when the resource answers: a page load would open a session (and a timer) more.
    with common.server_process(args, port, "/hello", env) as server, pool.workers([]) as held:
        for count in pool.split(sessions, min(OPENING_PROCESSES, sessions)):
            worker = pool.Worker("hold", "korvel", port, count)
            held.append(worker)
            if worker.receive().get("ready") is None:
                raise RuntimeError("a load client did not open its sessions")
        time.sleep(1.0)  # every timer has fired at least once
        fetch_intervals(port)  # start a new record
        cpu_before, started = cpu_seconds(server.pid), time.monotonic()
        time.sleep(window_s)
        cpu_after, elapsed = cpu_seconds(server.pid), time.monotonic() - started
        intervals = fetch_intervals(port)
    if not intervals:
        raise RuntimeError("no timer fired")
    late_ms = [max(0.0, us / 1000 - INTERVAL_MS) for us in intervals]
    return {
        "cpu_share": 100 * (cpu_after - cpu_before) / elapsed,
        "rate": len(intervals) / elapsed / (sessions * 1000 / INTERVAL_MS),
        "p50": common.percentile(late_ms, 0.50),
        "p99": common.percentile(late_ms, 0.99),
        "max": max(late_ms),
    }


def run(ctx):
    window = 3.0 if ctx.quick else 10.0
    samples: dict = {}
    for repeat in range(ctx.repeats):
        for sessions in STEPS:
            result = measure(sessions, window)
            for key, value in result.items():
                samples.setdefault((sessions, key), []).append(value)
            common.log(f"timers: run {repeat + 1}, {sessions} sessions: {result}")
    section = Section(
        "Timers",
        ["sessions", "server CPU, % of one core", "firings / expected",
         "lateness p50 ms", "lateness p99 ms", "lateness max ms"],
        notes=(f"Every session runs a repeating {INTERVAL_MS} ms WTimer whose Python slot "
               "records the time since its previous firing; lateness is that time less the "
               f"interval. Each run measures a {window:.0f} s window on a fresh server with 4 "
               "worker threads, its sessions held open by load clients."))
    for sessions in STEPS:
        section.rows.append([
            sessions,
            Figure(samples[(sessions, "cpu_share")], 1),
            Figure(samples[(sessions, "rate")], 3),
            Figure(samples[(sessions, "p50")], 2),
            Figure(samples[(sessions, "p99")], 2),
            Figure(samples[(sessions, "max")], 2),
        ])
    return [section]


if __name__ == "__main__":
    print(run(common.Context(repeats=1, quick=True))[0].markdown())
