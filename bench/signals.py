"""Emission cost: an IntSignal with 1 and 10 Python slots against calling the
same callables from a plain Python list, measured in one run.

Prints a Markdown table; the aim is a ratio within 3x of plain Python.
"""

import statistics
import time

import korvel

EMITS = 20_000
REPEATS = 7


def _median_ns(run):
    samples = []
    for _ in range(REPEATS):
        start = time.perf_counter_ns()
        run()
        samples.append((time.perf_counter_ns() - start) / EMITS)
    return statistics.median(samples), min(samples), max(samples)


def measure(slot_count):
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

    result = _median_ns(korvel_run), _median_ns(python_run)
    signal.disconnect_all_slots()
    return result


def main():
    print("| slots | korvel ns/emit (min-max) | plain Python ns/emit (min-max) | ratio |")
    print("|---:|---:|---:|---:|")
    for count in (1, 10):
        (k, kmin, kmax), (p, pmin, pmax) = measure(count)
        print(f"| {count} | {k:.0f} ({kmin:.0f}-{kmax:.0f}) | {p:.0f} ({pmin:.0f}-{pmax:.0f}) "
              f"| {k / p:.2f}x |")


if __name__ == "__main__":
    main()
