"""docs/architecture.md's file map stays true: every source file of the toolkit and the
binding is named in it once, every file it names exists, and its tables are whole."""

import re
from collections import Counter
from pathlib import Path

import pytest

ROOT = Path(__file__).resolve().parents[2]
DOC = ROOT / "docs" / "architecture.md"
# The source folders whose every file the map must name.
COVERED = ["toolkit/src", "toolkit/include", "toolkit/js", "src"]
SOURCE_SUFFIXES = {".cpp", ".h", ".hpp", ".js", ".cmake", ".def"}


def parse_map(text):
    """The (folder, name) pairs the file tables name, in order, repeats kept."""
    files = text.split("\n## The files\n", 1)
    assert len(files) == 2, "docs/architecture.md has no '## The files' section"
    named, folder = [], None
    for line in files[1].splitlines():
        heading = re.fullmatch(r"### `([^`]*)/`", line)
        if heading:
            folder = heading.group(1)
        elif line.startswith("| `"):
            assert folder is not None, f"a file row before any folder heading: {line}"
            first_cell = line.split(" | ", 1)[0]
            for name in re.findall(r"`([^`]+)`", first_cell):
                named.append(str(Path(folder) / name) if folder != "." else name)
    return named


def test_every_source_file_is_named_once_and_exists():
    named = parse_map(DOC.read_text(encoding="utf-8"))
    counts = Counter(named)
    doubled = sorted(name for name, n in counts.items() if n > 1)
    gone = sorted(name for name in counts if not (ROOT / name).is_file())
    sources = {
        str(path.relative_to(ROOT))
        for folder in COVERED
        for path in (ROOT / folder).rglob("*")
        if path.suffix in SOURCE_SUFFIXES and path.is_file()
    }
    missing = sorted(sources - set(counts))
    faults = {"not named": missing, "named twice": doubled, "no such file": gone}
    faults = {what: names for what, names in faults.items() if names}
    assert not faults, f"docs/architecture.md's file map: {faults}"


@pytest.mark.parametrize(
    "text, fault",
    [
        ("## The files\n\n### `src/`\n\n| `a.cpp` | x |\n| `a.cpp` | y |\n", "twice"),
        ("## The files\n\n| `a.cpp` | x |\n", "before any folder"),
    ],
)
def test_the_parser_sees_what_it_must(text, fault):
    if fault == "twice":
        assert Counter(parse_map("\n" + text))["src/a.cpp"] == 2
    else:
        with pytest.raises(AssertionError, match=fault):
            parse_map("\n" + text)


def test_tables_are_whole_and_not_repeated():
    lines = DOC.read_text(encoding="utf-8").splitlines()
    broken = [
        i + 2
        for i in range(len(lines) - 2)
        if lines[i].startswith("|")
        and not lines[i + 1].strip()
        and lines[i + 2].startswith("|")
        and not (i + 3 < len(lines) and lines[i + 3].startswith("|---"))
    ]
    rows = Counter(
        line for line in lines if line.startswith("| ") and not line.startswith("| file | job |")
    )
    repeated = sorted(row for row, n in rows.items() if n > 1)
    assert not broken, f"docs/architecture.md: a blank line inside a table before line {broken}"
    assert not repeated, f"docs/architecture.md: rows written twice: {repeated}"
