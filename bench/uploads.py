"""Uploads: one large file posted as multipart/form-data from a local client, korvel's
WFileUpload (the toolkit streams the body into a spool file) against Starlette's form
parsing (python-multipart) under uvicorn. Throughput, and the server's peak resident memory
while the file arrives above what it was before, which must not grow with the file.

The aim is at least twice Starlette's throughput.
"""

from __future__ import annotations

import http.client
import json
import os
import re
import subprocess
import sys
import time

import common
from common import Figure, Section, log, ratio

SIZES_MB = (50, 200)
QUICK_SIZES_MB = (20, 50)
PIECE = 1 << 20  # the client writes the body a MiB at a time
BOUNDARY = "benchBoundary7MA4YWxkTrZu0gW"
SAMPLE_S = 0.01  # how often the server's resident memory is read while a file arrives


def _korvel_target(port: int) -> tuple[str, dict]:
    """Opens a session as a browser would: the upload's URL and the headers of its POST."""
    connection = http.client.HTTPConnection("127.0.0.1", port, timeout=30)
    connection.request("GET", "/", headers={"Accept": "text/html"})
    response = connection.getresponse()
    page = response.read().decode()
    connection.close()
    boot = json.loads(re.search(r'id="wt-boot">(.*?)</script>', page).group(1))
    element = re.search(r'<input[^>]*type="file"[^>]*>', page).group(0)
    upload_id = re.search(r' id="([^"]+)"', element).group(1)
    cookie = response.getheader("Set-Cookie", "").split(";")[0]
    return (f"/?request=upload&el={upload_id}",
            {"X-Wt-Session": boot["sid"], "X-Wt-Token": boot["tok"], "Cookie": cookie})


def _post(port: int, target: str, headers: dict, megabytes: int) -> float:
    """Posts one file of that size; returns the seconds from the first byte to the answer."""
    chunk = os.urandom(PIECE)
    head = (f"--{BOUNDARY}\r\nContent-Disposition: form-data; name=\"data\"; "
            "filename=\"big.bin\"\r\nContent-Type: application/octet-stream\r\n\r\n").encode()
    tail = f"\r\n--{BOUNDARY}--\r\n".encode()

    def body():
        yield head
        for _ in range(megabytes):
            yield chunk
        yield tail

    connection = http.client.HTTPConnection("127.0.0.1", port, timeout=120)
    started = time.perf_counter()
    connection.request("POST", target, body=body(), headers={
        **headers, "Content-Type": f"multipart/form-data; boundary={BOUNDARY}",
        "Content-Length": str(len(head) + megabytes * PIECE + len(tail))})
    response = connection.getresponse()
    response.read()
    elapsed = time.perf_counter() - started
    connection.close()
    if response.status != 200:
        raise RuntimeError(f"the upload on port {port} was answered {response.status}")
    return elapsed


def _measure(pid: int, send) -> tuple[float, int]:
    """Runs send() while another process reads the server's resident memory; the seconds it
    took and the peak above the resident memory before, in KiB."""
    before = common.rss_kib(pid)
    sampler = subprocess.Popen(
        [sys.executable, str(common.BENCH / "peak_rss.py"), str(pid), str(SAMPLE_S)],
        stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
    try:
        if sampler.stdout.readline().strip() != "ready":
            raise RuntimeError("the memory sampler did not start")
        seconds = send()
        sampler.stdin.write("\n")
        sampler.stdin.flush()
        peak = int(sampler.stdout.readline())
    finally:
        sampler.stdin.close()
        sampler.wait(timeout=10)
    return seconds, max(before, peak) - before


def _systems(ports):
    return {
        "korvel": ("korvel WFileUpload",
                   [common.KORVEL_PYTHON, common.APPS / "upload_korvel.py", ports["korvel"]],
                   common.korvel_env()),
        "starlette": ("uvicorn + Starlette, python-multipart (one worker)",
                      [common.PEER_PYTHON, common.APPS / "upload_starlette.py",
                       ports["starlette"]], {}),
    }


def run(ctx):
    sizes = QUICK_SIZES_MB if ctx.quick else SIZES_MB
    ports = {key: common.free_port() for key in ("korvel", "starlette")}
    systems = _systems(ports)
    rates = {(key, mb): [] for key in systems for mb in sizes}
    peaks = {(key, mb): [] for key in systems for mb in sizes}
    for key, (name, args, env) in systems.items():
        with common.server_process(args, ports[key], "/", env=env) as server:
            for repeat in range(ctx.repeats):
                for mb in sizes:
                    if key == "korvel":
                        target, headers = _korvel_target(ports[key])
                    else:
                        target, headers = "/upload", {}
                    seconds, peak = _measure(
                        server.pid, lambda: _post(ports[key], target, headers, mb))
                    rates[(key, mb)].append(mb / seconds)
                    peaks[(key, mb)].append(peak / 1024)
                    log(f"uploads: {key} {mb} MB run {repeat + 1}/{ctx.repeats}: "
                        f"{mb / seconds:.0f} MB/s, peak +{peak / 1024:.1f} MiB")

    section = Section(
        "Uploads",
        ["system", "file (MB)", "throughput (MB/s)", "peak memory while it arrives (MiB)",
         "korvel / this system"],
        notes=(
            "One file posted as multipart/form-data over a keep-alive-free connection from a "
            f"client in the benchmark's own process (a MiB at a time), sizes {sizes} MB; the "
            "throughput counts from the request's first byte to its answer, so it includes "
            "spooling the file and the slot (korvel) or handler (Starlette) that reads its "
            "size. Peak memory is the server's resident memory, read every "
            f"{SAMPLE_S * 1000:.0f} ms during the upload by a separate process (so that the "
            "sampling does not share the client's interpreter), above what it was just "
            "before. "
            "korvel's server has 4 worker threads; uvicorn runs one worker. Both spool to "
            "the same temporary directory. Aim: at least 2x Starlette's throughput, with "
            "memory that does not grow with the file."),
    )
    for key, (name, _, _) in systems.items():
        for mb in sizes:
            rate = Figure(rates[(key, mb)])
            versus = ("-" if key == "korvel" else
                      f"{ratio(Figure(rates[('korvel', mb)]), rate)} (aim: at least 2x)")
            section.rows.append([name, mb, rate, Figure(peaks[(key, mb)], digits=1), versus])
    return [section]


if __name__ == "__main__":
    from common import Context

    print(run(Context(repeats=1, quick=True))[0].markdown())
