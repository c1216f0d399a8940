"""Reads a process tree's resident memory at a steady pace, in a process of its own so that
the sampling shares no interpreter with the load it watches. Prints "ready" once it has the
first reading, then, when a line arrives on its input (or the input closes), the peak it saw
in KiB.

    python bench/peak_rss.py PID SECONDS
"""

from __future__ import annotations

import select
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

import common  # noqa: E402


def main():
    pid, every = int(sys.argv[1]), float(sys.argv[2])
    peak = common.rss_kib(pid)
    print("ready", flush=True)
    while not select.select([sys.stdin], [], [], every)[0]:
        peak = max(peak, common.rss_kib(pid))
    peak = max(peak, common.rss_kib(pid))
    print(peak, flush=True)


if __name__ == "__main__":
    main()
