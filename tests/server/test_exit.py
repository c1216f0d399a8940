"""The interpreter exits while a server still works: the process ends cleanly."""

import subprocess
import sys
import textwrap

import pytest

from serving import python_env

SERVE = """
    import threading, time, urllib.request
    import korvel
    from serving import free_port

    port = free_port()
    server = korvel.WServer()
    server.set_server_configuration(
        ["exit", "--http-address", "127.0.0.1", "--http-port", str(port), "--docroot", ".",
         "--threads", "4"])
    resource = korvel.CallbackResource(lambda rq, rs: rs.write("x" * 100))
    server.add_resource(resource, "/x")
    server.start()

    def hammer():
        while True:
            try:
                urllib.request.urlopen(f"http://127.0.0.1:{port}/x", timeout=5).read()
            except OSError:
                pass

    for _ in range(3):
        threading.Thread(target=hammer, daemon=True).start()
    time.sleep(0.2)
"""

ENDINGS = {
    # Nothing stops it: the exit must stop it while its workers can still run Python.
    "left-running": "",
    # A daemon thread stops it while the main thread exits.
    "stopped-by-daemon-thread": """
        def stopper():
            time.sleep({delay})
            server.stop()
        threading.Thread(target=stopper, daemon=True).start()
        time.sleep(0.01)
    """,
}


@pytest.mark.parametrize("ending", ENDINGS)
def test_exit_with_a_busy_server(tmp_path, ending):
    env = python_env()
    for delay in ("0.005", "0.01", "0.012", "0.015"):
        script = tmp_path / "serve.py"
        script.write_text(textwrap.dedent(SERVE) + textwrap.dedent(ENDINGS[ending]).format(
            delay=delay))
        result = subprocess.run([sys.executable, str(script)], env=env, capture_output=True,
                                text=True, timeout=30)
        assert result.returncode == 0, result.stderr[-2000:]
        assert "terminate called" not in result.stderr
        assert "Fatal Python error" not in result.stderr
