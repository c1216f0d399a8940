import os
import pathlib
import subprocess
import sys
import zipfile

ROOT = pathlib.Path(__file__).resolve().parents[2]


def test_wheel_is_stable_abi_and_imports(tmp_path):
    subprocess.run(
        [sys.executable, "-m", "pip", "wheel", str(ROOT), "--no-deps", "--no-build-isolation",
         "-q", "-w", str(tmp_path / "dist")],
        check=True, timeout=600,
    )
    (wheel,) = (tmp_path / "dist").glob("*.whl")
    assert "-cp312-abi3-" in wheel.name

    site = tmp_path / "site"
    with zipfile.ZipFile(wheel) as archive:
        names = archive.namelist()
        archive.extractall(site)
    assert "_korvel.abi3.so" in names and "korvel/__init__.py" in names
    assert "_korvel.pyi" in names and "korvel/py.typed" in names  # typed for checkers
    assert not any("fixture" in name for name in names)

    env = {k: v for k, v in os.environ.items() if k != "PYTHONPATH"}
    env["PYTHONPATH"] = str(site)
    result = subprocess.run(
        [sys.executable, "-c",
         "import korvel; print(korvel.__file__); print(korvel._live_connection_count())"],
        capture_output=True, text=True, env=env, cwd=tmp_path, timeout=60,
    )
    assert result.returncode == 0, result.stderr
    location, count = result.stdout.split()
    assert location.startswith(str(site)) and count == "0"
