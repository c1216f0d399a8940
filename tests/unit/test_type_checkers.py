"""The checkers korvel's users run, pyright (standard mode) and mypy (--check-untyped-defs),
over the stubs the build made: they accept examples/ and the README's example, and flag the
wrong calls the stubs name a class for, each before it runs."""

import json
import os
import re
import subprocess
import sys
from pathlib import Path

import pytest

import _korvel

ROOT = Path(__file__).resolve().parents[2]
BUILD = Path(_korvel.__file__).parent  # holds the module and its stub package
SEARCH_PATH = [str(BUILD), str(ROOT / "python"), str(ROOT / "examples")]

# Calls the runtime refuses, each one a line of its own: the checkers must name every line.
WRONG_CALLS = """\
from korvel import WContainerWidget, WMenu, WStandardItemModel, WTabWidget, WText
container = WContainerWidget()
container.add_widget(42)
WStandardItemModel().append_row(["a"])
WStandardItemModel().set_item(0, 0, "x")
WTabWidget().add_tab("t", "l")
WMenu().add_item(42)
container.set_layout(WText())
"""

# Calls the runtime takes: each hand-over's result is the class handed over (a WPushButton's
# clicked, a menu item's text), and a link is given as a str or a resource.
RIGHT_CALLS = """\
from korvel import (LayoutPosition, MediaEncoding, WAnchor, WApplication, WBorderLayout,
                    WContainerWidget, WGridLayout, WHBoxLayout, WImage, WMemoryResource, WMenu,
                    WMenuItem, WModelIndex, WNavigationBar, WPushButton, WSound, WTemplate,
                    WToolBar, chart)


def build(app: WApplication) -> None:
    app.use_style_sheet("demo.css")
    container = WContainerWidget()
    container.add_widget(WPushButton("a")).clicked.connect(print)
    container.add_widgets([WPushButton("b")])[0].clicked.connect(print)
    WHBoxLayout().add_widget(WPushButton("c")).clicked.connect(print)
    WGridLayout().add_widget(WPushButton("d"), 0, 0).clicked.connect(print)
    WBorderLayout().add_widget(WPushButton("e"), LayoutPosition.North).clicked.connect(print)
    WToolBar().add_widget(WPushButton("f")).clicked.connect(print)
    WNavigationBar().add_widget(WPushButton("g")).clicked.connect(print)
    WTemplate().bind_widget("h", WPushButton("h")).clicked.connect(print)
    WMenu().add_item(WMenuItem("i")).text = "j"
    container.add_widget(WAnchor("#x", "t")).link = WMemoryResource("text/plain", b"")
    container.add_widget(WPushButton("k")).link = "#y"
    container.add_widget(WImage(WMemoryResource("image/png", b"")))
    WSound().add_source(MediaEncoding.MP3, WMemoryResource("audio/mpeg", b""))
    chart.WCartesianChart().add_series(chart.WDataSeries(1)).set_marker(chart.MarkerType.Circle)
    assert WModelIndex() != 3
"""


def readme_example():
    text = (ROOT / "README.md").read_text()
    blocks = re.findall(r"^```python\n(.*?)^```", text, re.S | re.M)
    return next(block for block in blocks if "server.run()" in block)


def pyright(tmp_path, files):
    config = tmp_path / "pyrightconfig.json"
    config.write_text(json.dumps({
        # pyright takes the files to check relative to its configuration.
        "include": [os.path.relpath(f, tmp_path) for f in files], "extraPaths": SEARCH_PATH,
        "typeCheckingMode": "standard", "pythonVersion": "3.12"}))
    result = subprocess.run([sys.executable, "-m", "pyright", "--outputjson", "-p", str(config)],
                            capture_output=True, text=True, timeout=600, cwd=tmp_path)
    assert result.stdout.startswith("{"), result.stdout + result.stderr  # it ran, and reported
    report = json.loads(result.stdout)
    return [(Path(d["file"]).name, d["range"]["start"]["line"] + 1, d["message"])
            for d in report["generalDiagnostics"] if d["severity"] == "error"]


def mypy(tmp_path, files):
    env = dict(os.environ, MYPYPATH=os.pathsep.join(SEARCH_PATH))
    result = subprocess.run(
        [sys.executable, "-m", "mypy", "--check-untyped-defs", "--python-version", "3.12",
         "--cache-dir", str(tmp_path / "mypy-cache"), "--no-error-summary",
         "--show-error-codes", *map(str, files)],
        capture_output=True, text=True, timeout=600, cwd=tmp_path, env=env)
    errors = []
    for line in result.stdout.splitlines():
        match = re.match(r"(.*?):(\d+): error: (.*)", line)
        if match:
            errors.append((Path(match[1]).name, int(match[2]), match[3]))
    assert errors or result.returncode == 0, result.stdout + result.stderr
    return errors


CHECKERS = [pytest.param(pyright, id="pyright"), pytest.param(mypy, id="mypy")]


@pytest.mark.parametrize("check", CHECKERS)
def test_examples_and_the_readme_example_are_clean(check, tmp_path):
    readme = tmp_path / "readme_example.py"
    readme.write_text(readme_example())
    examples = sorted((ROOT / "examples").rglob("*.py"))
    files = [readme, *examples]
    if check is mypy:
        # mypy takes the tour package through examples/ on its path, once.
        files = [readme, *(f for f in examples if f.parent.name != "tour")]
        files.append(ROOT / "examples" / "tour")
    assert check(tmp_path, files) == []


@pytest.mark.parametrize("check", CHECKERS)
def test_right_calls_are_clean(check, tmp_path):
    source = tmp_path / "right_calls.py"
    source.write_text(RIGHT_CALLS)
    assert check(tmp_path, [source]) == []


@pytest.mark.parametrize("check", CHECKERS)
def test_wrong_calls_are_flagged(check, tmp_path):
    source = tmp_path / "wrong_calls.py"
    source.write_text(WRONG_CALLS)
    flagged = {line for name, line, _ in check(tmp_path, [source]) if name == source.name}
    assert flagged == set(range(3, len(WRONG_CALLS.splitlines()) + 1))
