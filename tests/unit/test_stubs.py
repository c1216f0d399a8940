"""The type stubs the build makes for _korvel (shipped in the wheel) are the reviewed ones.

A change to the Python surface changes the stubs; `make stubs` copies the new ones over the
reference, so that the change is seen (and reviewed) in the diff."""

import difflib
from pathlib import Path

import _korvel

REFERENCE = Path(__file__).resolve().parent.parent / "stubs" / "_korvel.pyi.ref"


def test_stubs_match_the_reference():
    built = Path(_korvel.__file__).with_name("_korvel.pyi")
    assert built.exists(), "the build makes _korvel.pyi beside the module"
    diff = list(difflib.unified_diff(REFERENCE.read_text().splitlines(),
                                     built.read_text().splitlines(),
                                     "reference", "built", lineterm="", n=1))
    assert not diff, "the stubs changed (run `make stubs` if that is intended):\n" + \
        "\n".join(diff[:80])


def test_stubs_show_the_documented_signatures():
    text = REFERENCE.read_text()
    for line in ("def remove_widget(self, widget: WWidget) -> WWidget: ...",
                 "def validator(self, /) -> WValidator | None: ..."):
        assert line in text, line
