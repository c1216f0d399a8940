"""The interpreter exits while a server still works: the process ends cleanly; what a thread
still running at exit holds is not reported as leaked, and a cycle through a client is
collected."""

import subprocess
import sys
import textwrap
import urllib.request
from pathlib import Path

import pytest

from serving import free_port, interrupt, python_env, python_process, wait_until_listening

# The clients use http.client, not urllib.request: urllib's first request makes a TLS
# context, and one still being made in a daemon thread when the process exits crashes in
# OpenSSL's own exit handler.
SERVE = """
    import http.client, threading, time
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
            connection = http.client.HTTPConnection("127.0.0.1", port, timeout=5)
            try:
                connection.request("GET", "/x")
                connection.getresponse().read()
            except (OSError, http.client.HTTPException):
                pass
            finally:
                connection.close()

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


def _readme_example():
    text = (Path(__file__).resolve().parents[2] / "README.md").read_text()
    return text.split("```python\n", 1)[1].split("```", 1)[0]


MODULE_GLOBALS = """
    import korvel
    from korvel import CallbackResource, WPushButton, WServer

    def handle(request, response):
        response.write("served by " + type(resource).__name__)

    resource = CallbackResource(handle)
    button = WPushButton("x")

    def clicked():
        button.text = "clicked"

    button.clicked.connect(clicked)
    server = WServer()
    server.set_server_configuration(["app", "--http-address", "127.0.0.1", "--http-port", "8080",
                                     "--docroot", "."])
    server.add_resource(resource, "/")
    server.run()
"""


@pytest.mark.parametrize("script", [_readme_example, lambda: textwrap.dedent(MODULE_GLOBALS)],
                         ids=["readme", "module-level-resource-and-slot"])
def test_interrupted_script_exits_cleanly_without_a_leak_report(tmp_path, script):
    # A server, resource or slot in a module global whose callable refers back to it through
    # the module's globals is a cycle through C++: nanobind printed "leaked 1 instances!" and
    # more at exit. The collector must see it, and the script must exit 0 with a quiet stderr.
    port = free_port()
    source = script()
    assert '"8080"' in source
    path = tmp_path / "app.py"
    path.write_text(source.replace('"8080"', f'"{port}"'))
    with python_process([path]) as process:
        wait_until_listening(port)
        with urllib.request.urlopen(f"http://127.0.0.1:{port}/", timeout=10) as response:
            assert response.status == 200
        stderr = interrupt(process)
    assert process.returncode == 0, stderr[-2000:]
    # One line says where it serves, and nothing more is said.
    assert stderr == f"[korvel] info: started server: http://127.0.0.1:{port}\n"


# A script as scripts and tests often are: a local HTTP server in a daemon thread, a client in
# a module global whose slot refers to the module's globals, a Json value; and a cycle of a
# dropped client whose slot refers to the client itself.
THREAD_AT_EXIT = """
    import gc, http.server, threading, time, weakref
    import korvel
    from korvel import Http, Json

    class Handler(http.server.BaseHTTPRequestHandler):
        def do_GET(self):
            body = b"hello"
            self.send_response(200)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)

        def log_message(self, *args):
            pass

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    url = "http://127.0.0.1:%d/" % server.server_address[1]
    serving = threading.Thread(target=server.serve_forever, daemon=True)
    serving.start()

    answered = threading.Event()
    answers = []
    client = Http.Client()
    client.on_done(lambda error, message: (answers.append(error or message.body), answered.set()))
    client.get(url)
    settings = Json.Object({"answers": 1})
    assert answered.wait(30)

    def dropped_cycle():
        done = threading.Event()
        dropped = Http.Client()
        slot = lambda error, message: (dropped, done.set())
        dropped.on_done(slot)
        dropped.get(url)
        assert done.wait(30)
        return weakref.ref(slot)

    slot = dropped_cycle()
    for _ in range(100):  # the client is idle once its done() has returned
        gc.collect()
        if slot() is None:
            break
        time.sleep(0.05)
    print(answers, "collected" if slot() is None else "alive")
"""

# How the script ends: its server's thread still running, or ended.
ENDS = {"thread-running": "", "thread-ended": "server.shutdown(); serving.join()"}


@pytest.mark.parametrize("end", ENDS)
def test_what_a_running_thread_holds_at_exit_is_not_reported_as_leaked(tmp_path, end):
    # nanobind printed "leaked 2 instances! ... reference counting issue" at exit: the daemon
    # thread's frames keep the module's globals, and so the client and the Json value, alive
    # for good. That is no fault of the binding: no report then, unless asked for; with the
    # thread ended nothing is left, asked for or not.
    script = tmp_path / "script.py"
    script.write_text(textwrap.dedent(THREAD_AT_EXIT) + ENDS[end] + "\n")
    env = python_env()
    env.pop("KORVEL_LEAK_WARNINGS", None)
    for asked in (False, True):
        if asked:
            env["KORVEL_LEAK_WARNINGS"] = "1"
        result = subprocess.run([sys.executable, str(script)], env=env, capture_output=True,
                                text=True, timeout=60)
        assert result.returncode == 0, result.stderr[-2000:]
        assert result.stdout.strip() == "['hello'] collected", "a cycle through a client is freed"
        reported = "nanobind: leaked" in result.stderr
        assert reported == (asked and end == "thread-running"), result.stderr[-2000:]
        assert reported or "leak" not in result.stderr.lower(), result.stderr[-2000:]
