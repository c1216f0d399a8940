"""Emission cost: an IntSignal with 1 and 10 Python slots against calling the
same callables from a plain Python list, measured in one run.

The aim is a ratio within 3x of plain Python.
"""

import time

import korvel

from common import Figure, Section, ratio

EMITS = 20_000


def _figure(run, repeats):
    samples = []
    for _ in range(repeats):
        start = time.perf_counter_ns()
        run()
        samples.append((time.perf_counter_ns() - start) / EMITS)
    return Figure(samples)


def measure(slot_count, repeats):
    total = [0]

    def slot(value):
        total[0] += value

    slots = [slot] * slot_count
    signal = korvel.IntSignal()
    for s in slots:
        signal.connect(s)

    def korvel_run():
        emit = signal.emit
        for i in range(EMITS):
            emit(i)

    def python_run():
        for i in range(EMITS):
            for s in slots:
                s(i)

    result = _figure(korvel_run, repeats), _figure(python_run, repeats)
    signal.disconnect_all_slots()
    return result


def run(ctx):
    section = Section(
        "Signal emission",
        ["slots", "korvel ns/emit", "plain Python ns/emit", "ratio (aim: at most 3x)"],
        notes="An IntSignal with Python slots against calling the same callables from a list.")
    for count in (1, 10):
        korvel_ns, python_ns = measure(count, max(ctx.repeats, 5))
        section.rows.append([count, korvel_ns, python_ns, ratio(korvel_ns, python_ns)])
    return [section]


if __name__ == "__main__":
    from common import Context

    print(run(Context())[0].markdown())
