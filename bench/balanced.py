"""Event throughput through the load balancer of examples/deploy/: 1,000 sessions clicking
in a closed loop (as in events.py) through HAProxy in front of 1, 2 and 4 korvel processes,
beside the same sessions on one process without the balancer.

Each process runs bench/apps/korvel_app.py with 2 worker threads; the balancer keeps each
session on its process by its cookie, which the load client sends back with the session's.
"""

from __future__ import annotations

import os
import shutil

import common
from common import Figure, Section, ratio
from events import measure_level

SESSIONS = 1000
PROCESSES = (1, 2, 4)
THREADS = 2
DEPLOY = common.ROOT / "examples" / "deploy" / "deploy.sh"


def _deployment(count: int, port: int):
    env = {**common.korvel_env(), "PYTHON": str(common.KORVEL_PYTHON),
           "KORVEL_APP": str(common.APPS / "korvel_app_process.py")}
    return common.server_process(["bash", DEPLOY, count, port], port, env=env)


def run(ctx):
    if shutil.which("haproxy") is None:
        raise RuntimeError("haproxy is not installed: run scripts/setup.sh")
    warmup, duration = (0.5, 1.0) if ctx.quick else (1.0, 3.0)
    samples = {row: [] for row in [("direct", 1), *(("balancer", n) for n in PROCESSES)]}
    for repeat in range(ctx.repeats):
        for kind, count in samples:
            port = common.free_port_block(count + 1)  # the balancer's, then its processes'
            if kind == "direct":
                args, env = common.korvel_app(port, THREADS)
                started = common.server_process(args, port, env=env)
            else:
                started = _deployment(count, port)
            with started as server:
                # The CPU figure is the script's own (a shell that waits) for the balancer
                # rows: only the rate and the latencies are compared.
                result = measure_level(port, server.pid, SESSIONS, warmup, duration)
            common.log(f"balanced: run {repeat + 1}, {kind} {count} processes: "
                       f"{result[0]:.0f}/s, p50 {result[1]:.2f} ms, p99 {result[2]:.2f} ms, "
                       f"busiest client {result[3]:.0%} of a core")
            samples[kind, count].append(result)

    section = Section(
        "Event throughput through the load balancer",
        ["path", "processes", "sessions", "events/s", "of one process direct",
         "of one process behind the balancer", "p50 latency ms", "p99 latency ms",
         "busiest client, share of a core"],
        notes=(
            f"{SESSIONS} sessions click in a closed loop as in the event throughput table, "
            f"from 3 client processes, on {len(os.sched_getaffinity(0))} cores: either straight "
            "to one korvel process, or through HAProxy (examples/deploy/, cookie affinity) "
            f"to 1, 2 or 4 processes of {THREADS} worker threads each. Per run and row a fresh "
            f"deployment, {warmup:g} s of warm-up, then {duration:g} s counted. The processes, "
            "the balancer and the clients share the machine's cores, so the gain from more "
            "processes stops where the cores left to the servers do."))
    direct = Figure([r[0] for r in samples["direct", 1]])
    one = Figure([r[0] for r in samples["balancer", 1]])
    for (kind, count), rows in samples.items():
        rate = Figure([r[0] for r in rows])
        section.rows.append([
            "direct" if kind == "direct" else "balancer", count, SESSIONS, rate,
            ratio(rate, direct), "-" if kind == "direct" else ratio(rate, one),
            Figure([r[1] for r in rows], 2), Figure([r[2] for r in rows], 2),
            f"{max(r[3] for r in rows):.0%}",
        ])
    return [section]


if __name__ == "__main__":
    print(run(common.Context(repeats=1, quick=True))[0].markdown())
