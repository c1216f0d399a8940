import os
import pathlib
import subprocess
import sys
import zipfile

ROOT = pathlib.Path(__file__).resolve().parents[2]


def settings_of_the_main_build():
    """The wheel's build settings that make it compile as build/ did (its compiler and build
    type, in a tree as deep as build/): ccache then answers every compilation from what
    build/ left, and the wheel costs a link, not a second build of everything. With the
    compiler cache off, the wheel packs build/'s module instead of compiling it again."""
    cache = ROOT / "build" / "CMakeCache.txt"
    if not cache.is_file():
        return []
    settings = ["-C", "build-dir=build-wheel"]
    if os.environ.get("CCACHE_DISABLE", "").lower() not in ("", "0", "false", "no", "disable") and \
            (ROOT / "build" / "_korvel.abi3.so").is_file():
        return settings + ["-C", f"cmake.define.KORVEL_PREBUILT_DIR={ROOT / 'build'}"]
    # Said each time: build-wheel/ keeps what an earlier run defined.
    settings += ["-C", "cmake.define.KORVEL_PREBUILT_DIR="]
    wanted = {"CMAKE_CXX_COMPILER", "CMAKE_BUILD_TYPE"}
    for line in cache.read_text().splitlines():
        name, _, value = line.partition("=")
        name = name.split(":")[0]
        if name in wanted and value:
            key = "cmake.build-type" if name == "CMAKE_BUILD_TYPE" else f"cmake.define.{name}"
            settings += ["-C", f"{key}={value}"]
    return settings


def test_wheel_is_stable_abi_and_imports(tmp_path):
    subprocess.run(
        # At the lowest priority: the unit, server and stress suites run beside this test
        # (scripts/test-python.sh), and a compiler must not take their cores from them.
        ["nice", "-n", "19", sys.executable, "-m", "pip", "wheel", str(ROOT), "--no-deps",
         "--no-build-isolation", "-q", "-w", str(tmp_path / "dist"),
         *settings_of_the_main_build()],
        # With ccache the wheel is a link, and with the cache off a copy of build/'s module;
        # a compile of everything (no build/ yet) takes a 2-core machine a quarter of an hour.
        check=True, timeout=1800,
    )
    (wheel,) = (tmp_path / "dist").glob("*.whl")
    assert "-cp312-abi3-" in wheel.name

    site = tmp_path / "site"
    with zipfile.ZipFile(wheel) as archive:
        names = archive.namelist()
        archive.extractall(site)
    assert "_korvel.abi3.so" in names and "korvel/__init__.py" in names
    # Typed for checkers: korvel inline, _korvel and its submodules by a stub package whose
    # py.typed marker makes mypy read it from site-packages (it ignores a lone _korvel.pyi).
    assert "korvel/py.typed" in names and "_korvel/py.typed" in names
    assert {f"_korvel/{stub}.pyi" for stub in ("__init__", "Http", "Json", "chart")} <= set(names)
    assert "_korvel.pyi" not in names and "_korvel/__init__.py" not in names
    assert not any("fixture" in name for name in names)

    env = {k: v for k, v in os.environ.items() if k != "PYTHONPATH"}
    env["PYTHONPATH"] = str(site)
    result = subprocess.run(
        [sys.executable, "-c",
         "import korvel, _korvel; print(korvel.__file__); print(_korvel.__file__); "
         "print(korvel._live_connection_count())"],
        capture_output=True, text=True, env=env, cwd=tmp_path, timeout=60,
    )
    assert result.returncode == 0, result.stderr
    location, module, count = result.stdout.split()
    assert location.startswith(str(site)) and count == "0"
    assert module == str(site / "_korvel.abi3.so")  # the stub package beside it is no rival
