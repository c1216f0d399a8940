"""The type stubs the build makes for _korvel and its submodules (shipped in the wheel) are the
reviewed ones.

The build writes them as a stub package beside the module: build/_korvel/__init__.pyi,
Http.pyi, Json.pyi, chart.pyi and the py.typed marker. A change to the Python surface changes
the stubs; `make stubs` copies the new ones over the references (_korvel.pyi.ref,
_korvel.Http.pyi.ref, ...), so that the change is seen (and reviewed) in the diff."""

import difflib
import os
import subprocess
import sys
import types
from pathlib import Path

import pytest

import _korvel

REFERENCES = Path(__file__).resolve().parent.parent / "stubs"
STUBS = Path(_korvel.__file__).with_name("_korvel")
SUBMODULES = sorted(name for name, value in vars(_korvel).items()
                    if isinstance(value, types.ModuleType)
                    and value.__name__ == f"_korvel.{name}")


def built_stub(module):
    return STUBS / ("__init__.pyi" if module == "_korvel" else module.split(".")[1] + ".pyi")


def reference(module):
    return REFERENCES / f"{module}.pyi.ref"


def test_every_submodule_has_a_stub_and_a_reference():
    assert {"Http", "Json", "chart"} <= set(SUBMODULES)
    assert (STUBS / "py.typed").is_file(), "without the marker mypy ignores installed stubs"
    for name in SUBMODULES:
        assert built_stub(f"_korvel.{name}").is_file(), name
        assert reference(f"_korvel.{name}").is_file(), name


@pytest.mark.parametrize("module", ["_korvel"] + [f"_korvel.{name}" for name in SUBMODULES])
def test_stubs_match_the_reference(module):
    built = built_stub(module)
    assert built.exists(), "the build makes the stub package beside the module"
    diff = list(difflib.unified_diff(reference(module).read_text().splitlines(),
                                     built.read_text().splitlines(),
                                     "reference", "built", lineterm="", n=1))
    assert not diff, "the stubs changed (run `make stubs` if that is intended):\n" + \
        "\n".join(diff[:80])


@pytest.mark.parametrize("module, line", [
    ("_korvel", "def remove_widget(self, widget: WWidget) -> WWidget: ..."),
    ("_korvel", "def validator(self, /) -> WValidator | None: ..."),
    ("_korvel", "def emit(self, arg: datetime.date | None, /) -> None: ..."),
    ("_korvel", "class WTableRow:"),
    ("_korvel", "def remove_row(self, row: int) -> WTableRow: ..."),
    ("_korvel", "def __init__(self, strings: Sequence[str]) -> None: ..."),
    ("_korvel", "def row_count(self, parent: WModelIndex = WModelIndex()) -> int:"),
    ("_korvel",
     "def set_title(self, title: str, link: WLink | str | WResource = WLink()) -> None:"),
    ("_korvel", "def model(self, /) -> WAbstractItemModel | None: ..."),
    # A second name of a class is an alias of it, not a copy that checkers take for another.
    ("_korvel", "Options: TypeAlias = _korvel.Options"),
    ("_korvel.Http", "Header: TypeAlias = _korvel.Http.Header"),
    ("_korvel.Http", "def on_done(self, callback: Callable) -> _korvel.Connection:"),
    ("_korvel.Json", "def to_dict(self) -> dict:"),
    ("_korvel.Json", "def from_python(value: object) -> Value:"),
    ("_korvel.chart", "class WCartesianChart(WAbstractChart):"),
])
def test_stubs_show_the_documented_signatures(module, line):
    assert line in reference(module).read_text()


def test_the_stub_package_does_not_shadow_the_module(tmp_path):
    # A directory named _korvel holding stubs (as build/ and site-packages have beside the
    # module) must not be imported in the module's place, even ahead of it on the path.
    shadow = tmp_path / "_korvel"
    shadow.mkdir()
    for stub in STUBS.iterdir():
        (shadow / stub.name).write_bytes(stub.read_bytes())
    env = dict(os.environ, PYTHONPATH=os.pathsep.join([str(tmp_path), str(STUBS.parent)]))
    code = "import _korvel; print(_korvel.__file__); print(_korvel.Http.Client.__name__)"
    for cwd in (tmp_path, STUBS.parent):
        result = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True,
                                env=env, cwd=cwd, timeout=120)
        assert result.returncode == 0, result.stderr
        assert result.stdout.split() == [_korvel.__file__, "Client"]
