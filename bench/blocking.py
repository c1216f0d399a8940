"""Clicks beside slots that block: 40 sessions clicking at a steady pace while the slot of
one other session, or of four (as many as the server's workers), sleeps 2 s in time.sleep()
on every click, as a slot waiting for a database would; against the same run with no
sleeper. The figure is the 40 sessions' latency: a blocked slot must hold back its own
session only.

Paced rather than in a closed loop: a session held back sends nothing meanwhile in a closed
loop, so its one slow click hides among the thousands of the others. Here each click's
latency runs from when it was due, so a click held back counts its whole wait, and so does
every click of that session due meanwhile.
"""

from __future__ import annotations

import time

import common
from common import Figure, Section
from loadclient import pool

SESSIONS = 40  # the sessions whose clicks are counted
INTERVAL_S = 0.02  # each of them clicks this often (2,000 clicks a second in all)
SLEEPERS = (0, 1, 4)  # sessions whose slot sleeps, beside them
SLEEP_MS = 2000
THREADS = 4  # the server's workers
CLIENT_PROCESSES = 2  # for the 40 sessions; the sleepers have a process of their own


def measure(sleepers: int, warmup: float, duration: float):
    """One run on a fresh server: (clicks counted, p50 ms, p99 ms, max ms, clicks over 100 ms)
    of the 40 sessions."""
    port = common.free_port()
    args, env = common.korvel_app(port, THREADS)
    args += ["--sleep-ms", SLEEP_MS]
    commands = [["events", port, n] for n in pool.split(SESSIONS, CLIENT_PROCESSES)]
    if sleepers:
        commands.append(["events", port, sleepers, "/sleepy"])
    with common.server_process(args, port, env=env), pool.workers(commands) as clients:
        for client in clients:
            if client.receive().get("ready") is None:
                raise RuntimeError("a load client did not open its sessions")
        t0 = time.monotonic() + 0.2
        window = {"start": t0, "measure": t0 + warmup, "end": t0 + warmup + duration}
        for i, client in enumerate(clients):
            # The sleepers click in a closed loop: one of their slots sleeps all the time.
            client.send({**window, "interval": INTERVAL_S} if i < CLIENT_PROCESSES else window)
        results = [client.receive() for client in clients]
    for result in results:
        if result["error_count"]:
            raise RuntimeError(f"{result['error_count']} sessions failed: {result['errors']}")
    counted = results[:CLIENT_PROCESSES]
    latencies = [x / 1000 for r in counted for x in r["latencies_us"]]
    if not latencies:
        raise RuntimeError("no event was answered in the window")
    if sleepers and not results[-1]["latencies_us"]:
        raise RuntimeError("no sleeping slot's click was answered in the window")
    return (len(latencies), common.percentile(latencies, 0.50),
            common.percentile(latencies, 0.99), max(latencies),
            sum(1 for x in latencies if x > 100))


def run(ctx):
    # The window covers two sleeps of each sleeper.
    warmup, duration = (0.5, 2.5) if ctx.quick else (1.0, 4.0)
    samples = {sleepers: [] for sleepers in SLEEPERS}
    for repeat in range(ctx.repeats):
        for sleepers in SLEEPERS:
            result = measure(sleepers, warmup, duration)
            samples[sleepers].append(result)
            common.log(f"blocking: run {repeat + 1}, {sleepers} sleeping: {result[0]} clicks, "
                       f"p50 {result[1]:.2f} ms, p99 {result[2]:.2f} ms, max {result[3]:.0f} ms, "
                       f"{result[4]} over 100 ms")

    section = Section(
        "Clicks beside blocked slots",
        ["sleeping slots", "clicks counted", "p50 latency ms", "p99 latency ms",
         "p99 against none (aim: at most 3x)", "max latency ms", "clicks over 100 ms"],
        notes=(
            f"{SESSIONS} sessions click through the protocol runtime.js speaks, as in the event "
            f"throughput suite, each once every {INTERVAL_S * 1000:g} ms (their turns spread "
            "over the interval), a click's latency counted from when it was due; a fresh "
            f"korvel server of {THREADS} worker threads per run. Beside them, the "
            f"sleeping sessions click in a closed loop too, and their slot sleeps {SLEEP_MS} ms "
            "in time.sleep() (the interpreter lock released) before it changes the text, so "
            "that a worker is blocked in their slot all the time. Only the "
            f"{SESSIONS} sessions' clicks are counted: {warmup:g} s of warm-up, then the "
            f"clicks due in {duration:g} s. A worker that stays inside one piece of work (here a "
            "sleeping slot) for more than a few milliseconds has its connections served by a "
            "thread lent to its context meanwhile."))
    none = Figure([r[2] for r in samples[0]], 2)
    for sleepers in SLEEPERS:
        rows = samples[sleepers]
        p99 = Figure([r[2] for r in rows], 2)
        section.rows.append([
            sleepers,
            Figure([r[0] for r in rows]),
            Figure([r[1] for r in rows], 2),
            p99,
            "-" if sleepers == 0 else common.ratio(p99, none),
            Figure([r[3] for r in rows]),
            Figure([r[4] for r in rows]),
        ])
    return [section]


if __name__ == "__main__":
    print(run(common.Context(repeats=1, quick=True))[0].markdown())
