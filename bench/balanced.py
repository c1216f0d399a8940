"""Event throughput through the load balancer of examples/deploy/: 1,000 sessions clicking
in a closed loop (as in events.py) through HAProxy in front of 1, 2 and 4 korvel processes,
beside the same sessions on one process without the balancer.

Each process runs bench/apps/korvel_app.py with 1 worker thread; the balancer keeps each
session on its process by its cookie, which the load client sends back with the session's.
"""

from __future__ import annotations

import os
import shutil

import common
from common import Figure, Section, ratio
from events import _server_cpu_s, measure_level

SESSIONS = 1000
PROCESSES = (1, 2, 4)
THREADS = 1
# One more load client than events.py uses at this level: through the balancer three of them
# came near a full core each with two processes.
CLIENTS = 4
DEPLOY = common.ROOT / "examples" / "deploy" / "deploy.sh"


def _deployment(count: int, port: int):
    env = {**common.korvel_env(), "PYTHON": str(common.KORVEL_PYTHON),
           "KORVEL_APP": str(common.APPS / "korvel_app_process.py"), "KORVEL_THREADS": str(THREADS)}
    return common.server_process(["bash", DEPLOY, count, port], port, env=env)


def _deployment_cpu_s(root: int) -> tuple[float, float]:
    """CPU seconds of the balancer and of the korvel processes a deployment script started."""
    balancer = processes = 0.0
    for pid in common.descendants(root):
        stat = common.process_stat(pid)
        if stat is None:
            continue
        name, cpu = stat
        if name == "haproxy":
            balancer += cpu
        elif name.startswith("python"):
            processes += cpu
    return balancer, processes


def _direct_cpu_s(pid: int) -> tuple[float, float]:
    return 0.0, _server_cpu_s(pid)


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
                started, cpu = common.server_process(args, port, env=env), _direct_cpu_s
            else:
                started, cpu = _deployment(count, port), _deployment_cpu_s
            with started as server:
                result = measure_level(port, server.pid, SESSIONS, warmup, duration, cpu, CLIENTS)
            common.log(f"balanced: run {repeat + 1}, {kind} {count} processes: "
                       f"{result[0]:.0f}/s, p50 {result[1]:.2f} ms, p99 {result[2]:.2f} ms, "
                       f"busiest client {result[3]:.0%} of a core, balancer {result[4][0]:.1f} "
                       f"cores, korvel {result[4][1]:.1f} cores")
            samples[kind, count].append(result)

    section = Section(
        "Event throughput through the load balancer",
        ["path", "processes", "sessions", "events/s", "of one process direct",
         "of one process behind the balancer", "p50 latency ms", "p99 latency ms",
         "busiest client, share of a core", "balancer cores used", "korvel processes' cores used"],
        notes=(
            f"{SESSIONS} sessions click in a closed loop as in the event throughput table, "
            f"from {CLIENTS} client processes, on {len(os.sched_getaffinity(0))} cores: "
            "either straight to one korvel process, or through HAProxy (examples/deploy/, "
            f"cookie affinity) to 1, 2 or 4 processes, each with --threads {THREADS}. Per run "
            f"and row a fresh deployment, {warmup:g} s of warm-up, then {duration:g} s counted. "
            "The processes, the balancer and the clients share the machine's cores, so the "
            "gain from more processes stops where the cores left to the servers do: the last "
            "two columns say where the cores went."))
    direct = Figure([r[0] for r in samples["direct", 1]])
    one = Figure([r[0] for r in samples["balancer", 1]])
    for (kind, count), rows in samples.items():
        rate = Figure([r[0] for r in rows])
        section.rows.append([
            "direct" if kind == "direct" else "balancer", count, SESSIONS, rate,
            ratio(rate, direct), "-" if kind == "direct" else ratio(rate, one),
            Figure([r[1] for r in rows], 2), Figure([r[2] for r in rows], 2),
            f"{max(r[3] for r in rows):.0%}",
            "-" if kind == "direct" else Figure([r[4][0] for r in rows], 1),
            Figure([r[4][1] for r in rows], 1),
        ])
    return [section]


if __name__ == "__main__":
    print(run(common.Context(repeats=1, quick=True))[0].markdown())
