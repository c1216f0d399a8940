"""The HTTP client: requests per second and time to first byte of many GETs of /hello from the
toolkit's own C++ server (bench/cpp/toolkit_app.cpp, so that the server is never what limits),
by korvel's Http.Client against httpx and aiohttp doing the same from Python.

    one at a time:  each request starts when the one before it is done
    32 in flight:   32 requests at a time until the count is reached

Each system runs in the compared systems' interpreter (which has aiohttp and httpx), importing
korvel from the build tree; the server is a process of its own.
"""

from __future__ import annotations

import json
import subprocess

import common
from common import Figure, Section, log, ratio

SERVER_THREADS = 4
IN_FLIGHT = 32

# Prints one JSON line: {"rps": ..., "ttfb_ms": ...} for one system and one mode.
MEASURE = r'''
import asyncio, json, statistics, sys, threading, time

system, mode, url, count, in_flight = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4]), int(sys.argv[5])
width = 1 if mode == "sequential" else in_flight
firsts = []


def korvel_run():
    finished = threading.Event()
    lock = threading.Lock()
    left = [count]
    clients = []

    def lane():
        client = Http.Client()
        start = [0.0]

        def next_request():
            with lock:
                if left[0] == 0:
                    return False
                left[0] -= 1
            start[0] = time.perf_counter()
            assert client.get(url)
            return True

        def headers(message):
            firsts.append(time.perf_counter() - start[0])

        def done(error, message):
            assert error == "" and message.body == "hello world", error
            if not next_request():
                with lock:
                    lanes[0] -= 1
                    if lanes[0] == 0:
                        finished.set()

        client.on_headers_received(headers)
        client.on_done(done)
        clients.append((client, next_request))

    lanes = [width]
    for _ in range(width):
        lane()
    for _, next_request in clients:
        next_request()
    assert finished.wait(600)


async def aiohttp_run(close):
    connector = aiohttp.TCPConnector(limit=width, force_close=close)
    async with aiohttp.ClientSession(connector=connector) as session:
        left = [count]

        async def lane():
            while left[0]:
                left[0] -= 1
                start = time.perf_counter()
                async with session.get(url) as response:
                    firsts.append(time.perf_counter() - start)
                    assert await response.text() == "hello world"

        await asyncio.gather(*(lane() for _ in range(width)))


async def httpx_run():
    limits = httpx.Limits(max_connections=width)
    async with httpx.AsyncClient(limits=limits) as client:
        left = [count]

        async def lane():
            while left[0]:
                left[0] -= 1
                start = time.perf_counter()
                async with client.stream("GET", url) as response:
                    firsts.append(time.perf_counter() - start)
                    assert (await response.aread()) == b"hello world"

        await asyncio.gather(*(lane() for _ in range(width)))


# Imported before the clock starts.
if system == "korvel":
    from korvel import Http
elif system == "httpx":
    import httpx
else:
    import aiohttp

started = time.perf_counter()
if system == "korvel":
    korvel_run()
elif system == "aiohttp":
    asyncio.run(aiohttp_run(close=False))
elif system == "aiohttp, a connection per request":
    asyncio.run(aiohttp_run(close=True))
else:
    asyncio.run(httpx_run())
elapsed = time.perf_counter() - started
print(json.dumps({"rps": count / elapsed, "ttfb_ms": statistics.median(firsts) * 1000}))
'''

SYSTEMS = ["korvel", "aiohttp", "aiohttp, a connection per request", "httpx"]


def _measure(system: str, mode: str, url: str, count: int) -> dict:
    done = subprocess.run(
        [str(common.PEER_PYTHON), "-c", MEASURE, system, mode, url, str(count), str(IN_FLIGHT)],
        capture_output=True, text=True, check=True, timeout=900, env={**common.korvel_env()},
        cwd=common.ROOT)
    return json.loads(done.stdout)


def run(ctx):
    count = 500 if ctx.quick else 3000
    port = common.free_port()
    args, env = common.toolkit_app(port, SERVER_THREADS)
    samples: dict = {}
    with common.server_process(args, port, "/hello", env):
        url = f"http://127.0.0.1:{port}/hello"
        for repeat in range(ctx.repeats):
            for mode in ("sequential", "in flight"):
                for system in SYSTEMS:
                    result = _measure(system, mode, url, count)
                    samples.setdefault((mode, system), []).append(result)
            log(f"httpclient: run {repeat + 1} done")

    section = Section(
        "HTTP client",
        ["requests", "system", "requests/s", "time to first byte (ms)", "requests/s of aiohttp's"],
        notes=(f"{count} GETs of /hello from the toolkit's C++ server ({SERVER_THREADS} threads) "
               f"per run, one at a time or {IN_FLIGHT} in flight; the time to first byte is the "
               "median from the start of a request to its response's head. korvel's Http.Client "
               "opens a connection per request (it sends `Connection: close`) and calls its "
               "Python slots on its own I/O thread; aiohttp and httpx keep their connections "
               "alive unless the row says otherwise, and run on asyncio. Above 1.00x is faster "
               "than aiohttp with its connections kept alive."))
    for mode in ("sequential", "in flight"):
        label = "one at a time" if mode == "sequential" else f"{IN_FLIGHT} in flight"
        base = Figure([r["rps"] for r in samples[(mode, "aiohttp")]], 0)
        for system in SYSTEMS:
            results = samples[(mode, system)]
            rps = Figure([r["rps"] for r in results], 0)
            ttfb = Figure([r["ttfb_ms"] for r in results], 3)
            section.rows.append([label, system, rps, ttfb, ratio(rps, base)])
    return [section]


if __name__ == "__main__":
    print(run(common.Context(repeats=1, quick=True))[0].markdown())
