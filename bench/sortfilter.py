"""Sorting and filtering 100,000 rows through WSortFilterProxyModel from Python, against the
same work done by Python itself, in one interpreter.

    sort:    proxy.sort(1) over a WStandardItemModel (int keys)    sorted(rows, key=...)
    filter:  proxy.set_filter_regexp("name1.*") (full match)         [r for r in rows if
                                                                      re.fullmatch(...)]
"""

from __future__ import annotations

import json
import subprocess
import sys

import common
from common import Figure, Section, ratio

# Runs in this interpreter (nothing but korvel and the standard library), importing korvel from the build tree; prints one
# JSON line of milliseconds per operation.
MEASURE = r'''
import json, random, re, sys
import korvel

rounds = int(sys.argv[1])
random.seed(7)
rows = [("name%d" % i, random.randint(0, 10**6)) for i in range(100_000)]
model = korvel.WStandardItemModel()
for name, n in rows:
    model.append_row([korvel.WStandardItem(name), korvel.WStandardItem()])
    model.set_data(model.index(model.row_count() - 1, 1), n)
proxy = korvel.WSortFilterProxyModel()
proxy.source_model = model

''' + common.BEST + r'''
def proxy_sort():
    proxy.sort(-1)
    proxy.sort(1)
    proxy.row_count()

def proxy_filter():
    proxy.set_filter_regexp("")
    proxy.set_filter_regexp("name1.*")
    proxy.row_count()

pattern = re.compile("name1.*")
out = {"sort": {"korvel": best(proxy_sort),
                "python": best(lambda: sorted(rows, key=lambda r: r[1]))}}
proxy.sort(-1)  # the filter alone, not a sort after it
out["filter"] = {"korvel": best(proxy_filter),
                 "python": best(lambda: [r for r in rows if pattern.fullmatch(r[0])])}
print(json.dumps(out))
'''


def run(ctx):
    rounds = 3 if ctx.quick else 10
    samples: dict = {}
    for repeat in range(ctx.repeats):
        done = subprocess.run([sys.executable, "-c", MEASURE, str(rounds)],
                              capture_output=True, text=True, check=True,
                              env={**common.korvel_env()}, cwd=common.ROOT)
        result = json.loads(done.stdout)
        for op in ("sort", "filter"):
            for system, ms in result[op].items():
                samples.setdefault((op, system), []).append(ms)
        common.log(f"sortfilter: run {repeat + 1}: {result}")
    section = Section(
        "Sorting and filtering through WSortFilterProxyModel",
        ["operation", "system", "ms for 100,000 rows", "time of Python's"],
        notes=("A WStandardItemModel of 100,000 rows (a name and a random integer), sorted by "
               "the integer and filtered by a full-match regular expression through a "
               "WSortFilterProxyModel from Python, against sorted() on the same rows as tuples "
               "and a list comprehension with re.fullmatch; best of several rounds in each "
               "run. The aim is at most 2x Python's time."))
    for op in ("sort", "filter"):
        base = Figure(samples[(op, "python")], 1)
        for system in ("korvel", "python"):
            figure = Figure(samples[(op, system)], 1)
            section.rows.append([op, system, figure, ratio(figure, base)])
    return [section]


if __name__ == "__main__":
    print(run(common.Context(repeats=1, quick=True))[0].markdown())
