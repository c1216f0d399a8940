"""What the size of a page costs an event: one session clicking its button in a closed loop
(as in events.py) on a page with 100 and with 10,000 other widgets before the button.

The server finds the widget an event is for (and each form value's widget) through its
application's index by id, so the time of an event should not grow with the page.
"""

from __future__ import annotations

import common
from common import Figure, Section, ratio
from events import measure_level

SIZES = (100, 10_000)


def run(ctx):
    warmup, duration = (0.5, 1.0) if ctx.quick else (1.0, 2.0)
    samples = {size: [] for size in SIZES}
    for repeat in range(ctx.repeats):
        for size in SIZES:
            port = common.free_port()
            args, env = common.korvel_app(port, 1)
            with common.server_process([*args, "--widgets", size], port, env=env) as server:
                result = measure_level(port, server.pid, 1, warmup, duration)
                common.log(f"lookup: run {repeat + 1}, {size} widgets: {result[0]:.0f}/s, "
                           f"p50 {result[1]:.3f} ms")
                samples[size].append(result)
    section = Section(
        "Event time and the size of the page",
        ["widgets on the page", "events/s", "p50 latency ms", "p99 latency ms",
         "events/s, of the smallest page"],
        notes=("One session on a server with one worker thread clicks its button in a "
               "closed loop, through the protocol runtime.js speaks; the page has that many "
               "other widgets before the button. The widget an event is for is found "
               "through the application's index by id, not by a walk of the tree."))
    base = Figure([r[0] for r in samples[SIZES[0]]])
    for size in SIZES:
        rows = samples[size]
        rate = Figure([r[0] for r in rows])
        section.rows.append([size, rate, Figure([r[1] for r in rows], 3),
                             Figure([r[2] for r in rows], 3), ratio(rate, base)])
    return [section]


if __name__ == "__main__":
    print(run(common.Context(repeats=2, quick=True))[0].markdown())
