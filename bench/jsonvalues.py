"""Json.parse and Json.serialize of a 1 MB document with the conversion to and from Python
values, against the standard library's json and orjson, in one interpreter.

    parse:      Json.parse_value(text).to_python()   json.loads(text)   orjson.loads(text)
    serialize:  Json.serialize_array(Json.Array(data), 0)   json.dumps(data)   orjson.dumps(data)
"""

from __future__ import annotations

import json
import subprocess

import common
from common import Figure, Section, ratio

# Runs in the compared systems' interpreter (orjson is installed there), importing korvel
# from the build tree; prints one JSON line of milliseconds per operation.
MEASURE = r'''
import json, sys
import orjson
from korvel import Json

rounds = int(sys.argv[1])
data = [{"id": i, "name": "caf\u00e9 \u65e5\u672c \U0001F600 " + str(i), "score": i * 0.37,
         "tags": ["a", "b\u00e9", "<c>"], "nested": {"list": [1, 2.5, -3], "ok": i % 2 == 0,
                                                  "none": None}} for i in range(4200)]
text = json.dumps(data, ensure_ascii=False)

''' + common.BEST + r'''
out = {
    "bytes": len(text.encode()),
    "parse": {"korvel": best(lambda: Json.parse_value(text).to_python()),
              "json": best(lambda: json.loads(text)),
              "orjson": best(lambda: orjson.loads(text))},
    "serialize": {"korvel": best(lambda: Json.serialize_array(Json.Array(data), 0)),
                  "json": best(lambda: json.dumps(data, ensure_ascii=False)),
                  "orjson": best(lambda: orjson.dumps(data).decode())},
}
print(json.dumps(out))
'''


def run(ctx):
    rounds = 5 if ctx.quick else 20
    samples: dict = {}
    size = 0
    for repeat in range(ctx.repeats):
        done = subprocess.run([str(common.PEER_PYTHON), "-c", MEASURE, str(rounds)],
                              capture_output=True, text=True, check=True,
                              env={**common.korvel_env()}, cwd=common.ROOT)
        result = json.loads(done.stdout)
        size = result["bytes"]
        for op in ("parse", "serialize"):
            for system, ms in result[op].items():
                samples.setdefault((op, system), []).append(ms)
        common.log(f"jsonvalues: run {repeat + 1}: {result}")
    section = Section(
        "JSON values",
        ["operation", "system", "ms per document", "time of the standard library's"],
        notes=(f"A document of {size / 1e6:.1f} MB (objects, arrays, numbers, non-ASCII "
               "strings), best of several rounds in each run. korvel's parse is "
               "Json.parse_value(text).to_python(), which reads the document straight into "
               "Python objects; its serialize converts Python objects to the toolkit's values "
               "(Json.Array) and serializes those: the whole way a program would go. Below "
               "1.00x is faster than the standard library (the aim: at most 1.00x for both)."))
    for op in ("parse", "serialize"):
        base = Figure(samples[(op, "json")], 2)
        for system in ("korvel", "json", "orjson"):
            figure = Figure(samples[(op, system)], 2)
            section.rows.append([op, system, figure, ratio(figure, base)])
    return [section]


if __name__ == "__main__":
    print(run(common.Context(repeats=1, quick=True))[0].markdown())
