"""Starting load client processes (worker.py) from a suite and talking to them."""

from __future__ import annotations

import contextlib
import json
import os
import subprocess
from pathlib import Path

import common

PACKAGE_PARENT = Path(__file__).resolve().parent.parent


def client_python() -> Path:
    """The peers' interpreter (uvloop, python-socketio) when it is there, else the project's:
    the korvel client needs only the standard library."""
    return common.PEER_PYTHON if common.PEER_PYTHON.exists() else common.KORVEL_PYTHON


class Worker:
    def __init__(self, *args: object, python: Path | None = None):
        self.process = subprocess.Popen(
            [str(python or client_python()), "-m", "loadclient.worker", *map(str, args)],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
            cwd=PACKAGE_PARENT, env={**os.environ, "PYTHONPATH": str(PACKAGE_PARENT)})

    def send(self, command: dict | str) -> None:
        self.process.stdin.write((json.dumps(command) if isinstance(command, dict) else command) + "\n")
        self.process.stdin.flush()

    def receive(self) -> dict:
        line = self.process.stdout.readline()
        if not line:
            self.process.wait(10)
            raise RuntimeError("a load client failed: " + self.process.stderr.read()[-2000:])
        return json.loads(line)

    def stop(self) -> None:
        with contextlib.suppress(BrokenPipeError, OSError, ValueError):
            self.send("quit")
            self.process.stdin.close()
        try:
            self.process.wait(30)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        for stream in (self.process.stdout, self.process.stderr):
            stream.close()


@contextlib.contextmanager
def workers(arguments: list[list[object]]):
    """Starts one worker per argument list; stops them all on exit."""
    started = []
    try:
        for args in arguments:
            started.append(Worker(*args))
        yield started
    finally:
        for worker in started:
            worker.stop()


def split(total: int, parts: int) -> list[int]:
    """`total` sessions over `parts` processes, as evenly as it goes (no empty part)."""
    parts = max(1, min(parts, total))
    return [total // parts + (1 if i < total % parts else 0) for i in range(parts)]
