"""Runs the benchmark suites one after another and writes bench/results/latest.md.

    python bench/run.py                 every suite
    python bench/run.py resources clicks   only these
    python bench/run.py --quick         shorter runs, for trying things out
    python bench/run.py --merge charts  run these, replace their sections in latest.md and
                                        keep the other sections as they were

`make bench` installs the compared systems first (bench/setup_peers.sh). With
KORVEL_BENCH_BUILD=DIR the suites measure the korvel module and C++ programs of DIR (a copy
of an earlier build/) instead of build/: on a loaded machine, compare runs made one after
the other.
"""

from __future__ import annotations

import argparse
import datetime
import importlib
import platform
import subprocess
import sys
import time
import traceback
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

import common  # noqa: E402

SUITES = ["signals", "startup", "resources", "events", "blocking", "lookup", "memory", "clicks",
          "jsonvalues", "httpclient", "timers", "sortfilter", "scrolling", "painting", "uploads",
          "paint_devices", "charts", "qrcodes", "balanced"]


def machine_lines() -> list[str]:
    cpu = "unknown CPU"
    for line in Path("/proc/cpuinfo").read_text().splitlines():
        if line.startswith("model name"):
            cpu = line.split(":", 1)[1].strip()
            break
    import os

    commit = subprocess.run(["git", "rev-parse", "--short", "HEAD"], cwd=common.ROOT,
                            capture_output=True, text=True).stdout.strip() or "unknown"
    peers = subprocess.run(
        [str(common.PEER_PYTHON), "-c",
         "import importlib.metadata as m; print(', '.join(f'{p} {m.version(p)}' for p in "
         "('nicegui', 'uvicorn', 'starlette')))"],
        capture_output=True, text=True).stdout.strip() or "not installed"
    # A run pinned to some of the cores (taskset) says so: its figures are of those.
    allowed = len(os.sched_getaffinity(0))
    usable = f" (this run on {allowed} of them)" if allowed < (os.cpu_count() or allowed) else ""
    return [
        f"- Run: {datetime.datetime.now(datetime.timezone.utc):%Y-%m-%d %H:%M} UTC, korvel {commit}",
        f"- Machine: {os.cpu_count()} cores{usable}, {cpu}, Python {platform.python_version()}",
        f"- Compared with: {peers}",
    ]


def split_sections(text: str) -> tuple[str, list[tuple[str, str]]]:
    """The text before the first section, and each section as (title, text)."""
    head, *sections = text.split("\n## ")
    return head, [(s.split("\n", 1)[0].strip(), "## " + s) for s in sections]


def merged(old: str, new: str, suites: list[str]) -> str:
    """old with the sections of new in place of those of the same title (new ones at the
    end), and the header saying which suites this run measured and on which commit."""
    old_head, old_sections = split_sections(old)
    new_head, new_sections = split_sections(new)
    fresh = dict(new_sections)
    sections = [fresh.pop(title, text) for title, text in old_sections] + list(fresh.values())
    run = next(line for line in new_head.splitlines() if line.startswith("- Run: "))
    note = f"- Run of {', '.join(suites)} only: {run.removeprefix('- Run: ')}"
    lines = [_without(line, suites) for line in old_head.rstrip("\n").splitlines()]
    head = "\n".join(line for line in lines if line is not None) + "\n" + note + "\n"
    return "\n".join([head, *(s.rstrip("\n") + "\n" for s in sections)])


def _without(line: str, suites: list[str]) -> str | None:
    """A header line of an earlier partial run without the suites run again (None when it
    had no others)."""
    if not line.startswith("- Run of ") or " only: " not in line:
        return line
    names, when = line.removeprefix("- Run of ").split(" only: ", 1)
    left = [name for name in names.split(", ") if name not in suites]
    return f"- Run of {', '.join(left)} only: {when}" if left else None


def main() -> int:
    parser = argparse.ArgumentParser()
    parser.add_argument("suites", nargs="*", default=SUITES)
    parser.add_argument("--quick", action="store_true")
    parser.add_argument("--repeats", type=int, default=5)
    parser.add_argument("--output", default=str(common.BENCH / "results" / "latest.md"))
    parser.add_argument("--merge", action="store_true",
                        help="keep the sections of the output file that this run does not write")
    args = parser.parse_args()
    ctx = common.Context(repeats=2 if args.quick and args.repeats == 5 else args.repeats,
                         quick=args.quick)

    parts = ["# korvel benchmark results", "",
             "Written by `make bench`. Each figure is the median of the runs, with the minimum "
             "and maximum in brackets; each ratio compares figures measured in this same run.", "",
             *machine_lines(), ""]
    failed = []
    for name in args.suites:
        common.log(f"suite {name}")
        started = time.monotonic()
        try:
            sections = importlib.import_module(name).run(ctx)
        except Exception:  # one broken suite must not lose the others' figures
            traceback.print_exc()
            failed.append(name)
            parts.append(f"## {name}\n\nThis suite failed in this run; see the log of `make bench`.\n")
            continue
        for section in sections:
            parts.append(section.markdown())
        common.log(f"suite {name} took {time.monotonic() - started:.0f} s")

    output = Path(args.output)
    output.parent.mkdir(parents=True, exist_ok=True)
    text = "\n".join(parts)
    if args.merge and output.exists():
        text = merged(output.read_text(), text, args.suites)
    temporary = output.with_suffix(".tmp")
    temporary.write_text(text)
    temporary.replace(output)
    common.log(f"wrote {output}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
