#!/usr/bin/env python3
"""Checks that the includes between the toolkit's areas point one way.

Reads every `#include "..."` in toolkit/src, toolkit/include and the binding (src/), resolves
it as the compiler does (the including file's folder first, then toolkit/src, then
toolkit/include) and fails, naming the file, the line and the include, when

  - an area includes an area at its own level or above it in LAYERS,
  - a folder of toolkit/src has no place in LAYERS,
  - the areas include each other in a circle,
  - a public header (toolkit/include) includes a private one (toolkit/src),
  - the binding includes a toolkit/src header other than EMBEDDING.

Where a lower area needs something of a higher one, the lower area declares it in a header of
its own and the higher one defines it (http/detail/SessionDispatcher.h,
widgets/detail/PageState.h, http/client/detail/CurrentSession.h).

Usage: CheckLayers.py REPOSITORY      check the tree
       CheckLayers.py --self-test     check the checker on small trees of its own
"""

import os
import re
import sys
import tempfile

# Lowest first. An area may include the areas of the levels below its own, nothing else.
LAYERS = [
    ["core"],             # strings, dates, signals, objects, logging
    ["dom"],              # the element model, escaping, change records, the XHTML filter
    ["json", "models"],   # Wt::Json; item models and proxies
    ["http"],             # resources, requests, the server and the client
    ["widgets"],          # widgets, layouts, and the rendering of widget trees
    ["painting"],         # painters, paint devices, painted widgets, charts
    ["web"],              # sessions, WApplication, the update protocol, themes
    ["(toolkit)"],        # toolkit/src itself: the embedding header
]

# The one toolkit/src header the binding includes (relative to toolkit/src).
EMBEDDING = "Embedding.h"

SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".def", ".inc")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def rank_of(area, layers):
    for rank, level in enumerate(layers):
        if area in level:
            return rank
    return None


def sources(top):
    for folder, dirs, files in os.walk(top):
        dirs.sort()
        for name in sorted(files):
            if name.endswith(SOURCE_SUFFIXES):
                yield os.path.join(folder, name)


def includes(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        for number, line in enumerate(f, 1):
            m = INCLUDE.match(line)
            if m:
                yield number, m.group(1)


def resolve(including, name, roots):
    """Returns the file an include names, or None (a system or generated header)."""
    for folder in [os.path.dirname(including)] + roots:
        candidate = os.path.normpath(os.path.join(folder, name))
        if os.path.isfile(candidate):
            return candidate
    return None


def inside(path, folder):
    return os.path.commonpath([path, folder]) == folder


def toolkit_area(path, private):
    """The area of a file under toolkit/src: its first folder ("(toolkit)" at the top)."""
    parts = os.path.relpath(path, private).split(os.sep)
    return parts[0] if len(parts) > 1 else "(toolkit)"


def find_cycles(edges):
    """Returns the circles of a graph {(a, b): example} as lists of areas (Tarjan)."""
    graph = {}
    for a, b in edges:
        graph.setdefault(a, []).append(b)
        graph.setdefault(b, [])
    index, low, stack, on_stack, cycles = {}, {}, [], set(), []

    def visit(v):
        index[v] = low[v] = len(index)
        stack.append(v)
        on_stack.add(v)
        for w in sorted(graph[v]):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on_stack:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            component = []
            while True:
                w = stack.pop()
                on_stack.discard(w)
                component.append(w)
                if w == v:
                    break
            if len(component) > 1:
                cycles.append(sorted(component))

    for v in sorted(graph):
        if v not in index:
            visit(v)
    return cycles


def check(repository, layers=LAYERS):
    """Returns the faults of the tree at repository, one line each."""
    private = os.path.join(repository, "toolkit", "src")
    public = os.path.join(repository, "toolkit", "include")
    binding = os.path.join(repository, "src")
    embedding = os.path.join(private, EMBEDDING)
    faults, edges = [], {}

    def where(path, number, name):
        return f"{os.path.relpath(path, repository)}:{number}: #include \"{name}\""

    for folder in sorted(os.listdir(private)):
        if os.path.isdir(os.path.join(private, folder)) and rank_of(folder, layers) is None:
            faults.append(f"toolkit/src/{folder}/: an area with no place in the layer order")

    for path in sources(private):
        area = toolkit_area(path, private)
        rank = rank_of(area, layers)
        for number, name in includes(path):
            target = resolve(path, name, [private, public])
            if not target or not inside(target, private):
                continue
            to = toolkit_area(target, private)
            if to == area:
                continue
            edges.setdefault((area, to), where(path, number, name))
            to_rank = rank_of(to, layers)
            if rank is None or to_rank is None:
                continue  # reported above
            if to_rank > rank:
                faults.append(f"{where(path, number, name)}: {area} includes {to}, a higher area")
            elif to_rank == rank:
                faults.append(f"{where(path, number, name)}: {area} includes {to}, "
                              "an area of its own level")

    for cycle in find_cycles(edges):
        links = [e for (a, b), e in sorted(edges.items()) if a in cycle and b in cycle]
        faults.append(f"areas in a circle: {' <-> '.join(cycle)} (" + "; ".join(links) + ")")

    for path in sources(public):
        for number, name in includes(path):
            target = resolve(path, name, [public])
            if target and inside(target, private):
                faults.append(f"{where(path, number, name)}: a public header includes a "
                              "private one")

    if os.path.isdir(binding):
        for path in sources(binding):
            for number, name in includes(path):
                target = resolve(path, name, [])
                if target and inside(target, private) and target != embedding:
                    faults.append(f"{where(path, number, name)}: the binding reaches into "
                                  f"toolkit/src other than through {EMBEDDING}")
    return faults


# --- self-test -------------------------------------------------------------------------------

def make_tree(root, files):
    for path, text in files.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as f:
            f.write(text)


BASE = {
    "toolkit/src/core/detail/log.h": "#pragma once\n",
    "toolkit/src/dom/DomElement.h": '#include "core/detail/log.h"\n',
    "toolkit/src/json/Value.cpp": "",
    "toolkit/src/models/Model.cpp": "",
    "toolkit/src/http/Client.cpp": "",
    "toolkit/src/widgets/detail/Renderer.h": '#include "../../dom/DomElement.h"\n',
    "toolkit/src/painting/Painter.cpp": "",
    "toolkit/src/web/Session.cpp": '#include "widgets/detail/Renderer.h"\n',
    "toolkit/src/Embedding.h": '#include "web/Session.cpp"\n',
    "toolkit/include/Wt/WWidget.h": '#include "WObject.h"\n',
    "toolkit/include/Wt/WObject.h": "",
    "src/core/module.cpp": '#include "../../toolkit/src/Embedding.h"\n#include "local.h"\n',
    "src/core/local.h": "",
}

# (name, files added to BASE, what each fault names, one text per fault)
CASES = [
    ("the tree as it should be", {}, []),
    ("an upward include that closes a circle",
     {"toolkit/src/dom/Escape.cpp": '#include "widgets/detail/Renderer.h"\n'},
     ['toolkit/src/dom/Escape.cpp:1: #include "widgets/detail/Renderer.h": dom includes widgets',
      "areas in a circle: dom <-> widgets"]),
    ("an upward include by a relative path",
     {"toolkit/src/http/detail/Spool.h": '\n#include "../../web/Session.cpp"\n'},
     ['toolkit/src/http/detail/Spool.h:2: #include "../../web/Session.cpp": http includes web']),
    ("an include within a level", {"toolkit/src/json/Parser.cpp": '#include "models/Model.cpp"\n'},
     ["json includes models, an area of its own level"]),
    ("a sibling include resolves to its own folder first",
     {"toolkit/src/web/detail/Renderer.h": "",
      "toolkit/src/web/detail/Use.cpp": '#include "Renderer.h"\n'}, []),
    ("the toolkit includes the embedding header",
     {"toolkit/src/web/Hooks.cpp": '#include "Embedding.h"\n'},
     ["web includes (toolkit)", "areas in a circle: (toolkit) <-> web"]),
    ("an area with no place", {"toolkit/src/extra/X.cpp": ""}, ["toolkit/src/extra/"]),
    ("a public header includes a private one",
     {"toolkit/include/Wt/WText.h": '#include "../../src/dom/DomElement.h"\n'},
     ['toolkit/include/Wt/WText.h:1: #include "../../src/dom/DomElement.h": a public header']),
    ("the binding reaches past the embedding header",
     {"src/app/server.cpp": '#include "../../toolkit/src/web/Session.cpp"\n'},
     ['src/app/server.cpp:1: #include "../../toolkit/src/web/Session.cpp": the binding reaches']),
]

CYCLE_CASES = [
    ({("a", "b"): "", ("b", "c"): ""}, []),
    ({("a", "b"): "", ("b", "a"): ""}, [["a", "b"]]),
    ({("a", "b"): "", ("b", "c"): "", ("c", "a"): "", ("c", "d"): ""}, [["a", "b", "c"]]),
]


def self_test():
    failures = []
    for name, extra, expected in CASES:
        with tempfile.TemporaryDirectory() as root:
            make_tree(root, {**BASE, **extra})
            faults = check(root)
        named = all(any(text in fault for fault in faults) for text in expected)
        if len(faults) != len(expected) or not named:
            failures.append(f"{name}: expected faults naming {expected}, got {faults}")
    # A circle is reported even when the layer order does not forbid it (here: one level).
    with tempfile.TemporaryDirectory() as root:
        make_tree(root, {**BASE, "toolkit/src/dom/A.h": '#include "core/B.h"\n',
                         "toolkit/src/core/B.h": '#include "dom/A.h"\n'})
        faults = check(root, [["core", "dom", "json", "models", "http", "widgets", "painting",
                               "web"], ["(toolkit)"]])
        if not any("areas in a circle: core <-> dom" in f for f in faults):
            failures.append(f"a circle between two areas of one level: got {faults}")
    for edges, expected in CYCLE_CASES:
        if find_cycles(edges) != expected:
            failures.append(f"find_cycles({sorted(edges)}) = {find_cycles(edges)}, not {expected}")
    for f in failures:
        print("FAIL", f)
    print(f"{len(CASES) + len(CYCLE_CASES) + 1} cases, {len(failures)} failed")
    return 1 if failures else 0


def main(argv):
    if argv[1:] == ["--self-test"]:
        return self_test()
    if len(argv) != 2:
        print(__doc__)
        return 2
    faults = check(os.path.abspath(argv[1]))
    for f in faults:
        print(f)
    if faults:
        print(f"{len(faults)} include(s) against the layer order "
              f"({' < '.join('/'.join(level) for level in LAYERS)})")
        return 1
    print("includes point one way: " + " < ".join("/".join(level) for level in LAYERS))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
