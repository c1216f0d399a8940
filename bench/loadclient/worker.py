"""A load client process. The suites start several of these and talk to them in JSON
lines (commands on stdin, reports on stdout):

    python -m loadclient.worker events PORT SESSIONS [PATH]
        opens SESSIONS korvel sessions (of the entry point at PATH, / by default), reports
        {"ready": n}; then takes
        {"start": t0, "measure": t1, "end": t2} (time.monotonic() values, which every
        process of the machine shares), clicks in a closed loop per session from t0 to
        t2, and reports the events completed between t1 and t2: {"events", "latencies_us",
        "cpu_s" (this process's CPU time over [t1, t2]), "errors"}. With "interval": s in
        that command each session clicks once every s seconds instead (the sessions' turns
        spread over the interval), and a click's latency runs from when it was due, so that
        a click held back counts its whole wait and so do the clicks due meanwhile.

    python -m loadclient.worker hold korvel|nicegui PORT SESSIONS
        opens SESSIONS sessions and keeps them alive, reports {"ready": n}; on "check",
        clicks once in every session and reports {"alive": n} (sessions whose click was
        answered); on "quit", closes them and exits.
"""

from __future__ import annotations

import asyncio
import contextlib
import json
import sys
import time

HOST = "127.0.0.1"
OPENING = 64  # page loads in flight at once while opening sessions


def report(message: dict) -> None:
    sys.stdout.write(json.dumps(message) + "\n")
    sys.stdout.flush()


async def read_command() -> dict | str:
    line = await asyncio.get_running_loop().run_in_executor(None, sys.stdin.readline)
    line = line.strip()
    if not line:
        return "quit"
    return json.loads(line) if line.startswith("{") else line


async def open_all(make, count: int) -> list:
    gate = asyncio.Semaphore(OPENING)

    async def one():
        session = make()
        async with gate:
            await session.open()
        return session

    return list(await asyncio.gather(*(one() for _ in range(count))))


async def events(port: int, count: int, path: str = "/") -> None:
    from .korvel_session import KorvelSession

    sessions = await open_all(lambda: KorvelSession(HOST, port, path), count)
    report({"ready": len(sessions)})
    command = await read_command()
    t0, t1, t2 = command["start"], command["measure"], command["end"]
    interval = command.get("interval")
    latencies: list[int] = []
    errors: list[str] = []
    await asyncio.sleep(max(0.0, t0 - time.monotonic()))
    cpu = [0.0, 0.0]

    async def loop(session, turn):
        clock = time.monotonic
        due = t0 + interval * turn / len(sessions) if interval else None
        while True:
            if due is not None:
                await asyncio.sleep(max(0.0, due - clock()))
            sent = clock() if due is None else due
            if sent >= t2:
                return
            try:
                await session.click()
            except Exception as e:  # noqa: BLE001 - reported to the suite, which fails the run
                errors.append(f"{type(e).__name__}: {e}")
                return
            done = clock()
            # Paced, every click due in the window counts, however late its answer.
            if t1 <= (done if due is None else sent) < t2:
                latencies.append(int((done - sent) * 1e6))
            if due is not None:
                due += interval

    async def cpu_clock():
        await asyncio.sleep(max(0.0, t1 - time.monotonic()))
        cpu[0] = time.process_time()
        await asyncio.sleep(max(0.0, t2 - time.monotonic()))
        cpu[1] = time.process_time()

    await asyncio.gather(cpu_clock(), *(loop(s, i) for i, s in enumerate(sessions)))
    for s in sessions:
        s.close()
    report({"events": len(latencies), "latencies_us": latencies, "cpu_s": cpu[1] - cpu[0],
            "errors": errors[:5], "error_count": len(errors),
            "reconnects": sum(s.connection.reconnects for s in sessions)})


async def hold(system: str, port: int, count: int) -> None:
    if system == "korvel":
        from .korvel_session import KorvelSession as Session
    else:
        from .nicegui_session import NiceGuiSession as Session
    sessions = await open_all(lambda: Session(HOST, port), count)
    report({"ready": len(sessions)})
    keeper = asyncio.create_task(keep_alive(sessions)) if system == "korvel" else None
    while True:
        command = await read_command()
        if command == "check":
            results = await asyncio.gather(*(s.click() for s in sessions), return_exceptions=True)
            failures = [f"{type(r).__name__}: {r}" for r in results if isinstance(r, BaseException)]
            report({"alive": len(sessions) - len(failures), "errors": failures[:5]})
        else:
            break
    if keeper:
        keeper.cancel()
    for s in sessions:
        with contextlib.suppress(Exception):
            result = s.close()
            if asyncio.iscoroutine(result):
                await result


async def keep_alive(sessions) -> None:
    """What runtime.js does for an idle page: a keep-alive every interval the boot object
    gives (a third of the session time-out)."""
    interval = min(s.keep_alive_ms for s in sessions) / 1000 if sessions else 60
    while True:
        await asyncio.sleep(interval)
        await asyncio.gather(*(s.keep_alive() for s in sessions), return_exceptions=True)


def main() -> None:
    try:
        import uvloop
    except ImportError:
        uvloop = None
    kind = sys.argv[1]
    if kind == "events":
        coroutine = events(int(sys.argv[2]), int(sys.argv[3]), *sys.argv[4:5])
    elif kind == "hold":
        coroutine = hold(sys.argv[2], int(sys.argv[3]), int(sys.argv[4]))
    else:
        raise SystemExit(f"unknown mode {kind}")
    if uvloop is not None:
        uvloop.run(coroutine)
    else:
        asyncio.run(coroutine)


if __name__ == "__main__":
    main()
