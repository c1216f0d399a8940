"""QR codes: 1,000 URLs encoded and written as SVG, against segno (pure Python) doing the same.

    korvel:   GET / of a page holding 1,000 WQrCode widgets (encoded by qrcodegen, each drawn
              as one path in the way a painted widget is by default: canvas drawing steps
              the browser runs), less the same page empty
    toolkit:  the same codes painted into WSvgImage and written out, by the toolkit alone
              (bench/cpp/qr_svg.cpp): the SVG text itself
    segno:    make_qr() of each URL and save() as SVG into memory
"""

from __future__ import annotations

import json
import subprocess

import common
from common import Figure, Section, ratio

URLS = "urls = [f'https://example.org/orders/{i:05d}?session=k{i * 7919 % 100000:05d}' " \
       "for i in range(count)]"

# Runs in the project's interpreter; prints one JSON line of milliseconds per page.
MEASURE = r'''
import json, sys
from korvel import ErrorCorrectionLevel, WApplication, WQrCode

rounds, count = int(sys.argv[1]), int(sys.argv[2])
''' + URLS + r'''

def page(codes):
    def factory(env):
        app = WApplication(env)
        if codes:
            for url in urls:
                app.root.add_widget(WQrCode(url, ErrorCorrectionLevel.Low, 4.0))
        return app
    return factory

PAGES = {"/codes": page(True), "/empty": page(False)}
''' + common.SERVE_PAGES + r'''
body = get("/codes")
assert body.count(b"<canvas") >= count, body[:2000]
out = {"codes": best(lambda: get("/codes")), "empty": best(lambda: get("/empty"))}
server.stop()
print(json.dumps(out))
'''

# Runs in the compared systems' interpreter.
PEER = r'''
import io, json, sys
import segno

rounds, count = int(sys.argv[1]), int(sys.argv[2])
''' + URLS + r'''

def encode_all():
    for url in urls:
        out = io.BytesIO()
        segno.make_qr(url, error="l").save(out, kind="svg", scale=4)
''' + common.BEST + r'''
print(json.dumps({"codes": best(encode_all)}))
'''

COUNT = 1_000


def url_list() -> list[str]:
    scope = {"count": COUNT}
    exec(URLS, scope)
    return scope["urls"]


def run(ctx):
    rounds = 2 if ctx.quick else 3  # segno takes seconds a round
    ours, alone, theirs = [], [], []
    for repeat in range(ctx.repeats):
        args = [str(rounds), str(COUNT)]
        done = subprocess.run([str(common.KORVEL_PYTHON), "-c", MEASURE, *args],
                              capture_output=True, text=True, check=True, env=common.korvel_env(),
                              cwd=common.ROOT)
        result = json.loads(done.stdout.strip().splitlines()[-1])
        peer = subprocess.run([str(common.PEER_PYTHON), "-c", PEER, *args], capture_output=True,
                              text=True, check=True, cwd=common.ROOT)
        segno = json.loads(peer.stdout.strip().splitlines()[-1])
        svg = subprocess.run([str(common.BUILD / "bench" / "qr_svg"), str(rounds)],
                             input="\n".join(url_list()), capture_output=True, text=True,
                             check=True)
        toolkit = json.loads(svg.stdout.strip().splitlines()[-1])
        ours.append(result["codes"] - result["empty"])
        alone.append(toolkit["codes"])
        theirs.append(segno["codes"])
        common.log(f"qrcodes: run {repeat + 1}: korvel {result}, toolkit {toolkit}, "
                   f"segno {segno}")
    section = Section(
        "QR codes as SVG",
        ["system", f"ms for {COUNT:,} codes", "segno's time / this system's"],
        notes=(f"{COUNT:,} URLs of about 50 characters, error correction Low (both raise it "
               "where that costs no size), squares of 4 pixels. korvel: WQrCode widgets in one "
               "page, drawn as a painted widget is by default (canvas drawing steps in the "
               "page): the time of that page less the time of the same page empty. Toolkit "
               "alone: the same codes painted into a WSvgImage each and its SVG text taken, in "
               "C++ (what korvel's Python surface reaches only through a page). segno: "
               "make_qr() and save() as SVG into memory. Best of several rounds in each run."))
    korvel, peer, toolkit = Figure(ours, 1), Figure(theirs, 1), Figure(alone, 1)
    section.rows.append(["korvel (WQrCode in a page)", korvel,
                         ratio(peer, korvel) + " (aim: at least 5x)"])
    section.rows.append(["toolkit alone, WQrCode into WSvgImage (C++)", toolkit,
                         ratio(peer, toolkit)])
    section.rows.append(["segno", peer, ratio(peer, peer)])
    return [section]


if __name__ == "__main__":
    print(run(common.Context(repeats=1, quick=True))[0].markdown())
