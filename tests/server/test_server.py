import gc
import http.client
import json
import re
import socket
import subprocess
import sys
import threading
import time
import weakref

import pytest

import korvel
from korvel import CallbackResource, EntryPointType, WApplication, WMemoryResource, WServer
from runtime_client import RuntimeClient
from serving import (Served, free_port, interrupt, python_env, python_process, serving,
                     serving_page)


def test_server_construction_and_configuration_errors():
    server = WServer()
    server.set_server_configuration(["prog", "--http-port", "0", "--docroot", "."])
    server.set_server_configuration(("prog",))
    server.set_server_configuration([])
    with pytest.raises(TypeError):
        server.set_server_configuration("prog --http-port 0")
    with pytest.raises(TypeError):
        server.set_server_configuration(["prog", 5])
    assert not server.is_running()
    assert [m.value for m in EntryPointType] == [0, 1, 2]


# A program's command line (sys.argv) goes to the server as it is: --help and mistakes must
# end the program as a command-line tool does, with the options listed and no traceback.
APP = """
import sys
from korvel import WServer
WServer().set_server_configuration(sys.argv)
print("configured")
"""


@pytest.mark.parametrize("arguments, status, out, err", [
    (["--help"], 0, "Usage: app.py [options]\n", ""),
    (["-h"], 0, "Usage: app.py [options]\n", ""),
    (["--no-such-option"], 2, "", "error: unrecognised option '--no-such-option'\n"),
    (["--http-port", "eighty"], 2, "",
     "error: the argument ('eighty') for option '--http-port' is invalid\n"),
    (["--threads", "2"], 0, "configured\n", None),
], ids=["help", "h", "unknown-option", "bad-value", "good"])
def test_the_command_line_asks_for_the_options_or_is_refused_with_them(
        tmp_path, arguments, status, out, err):
    script = tmp_path / "app.py"
    script.write_text(APP)
    result = subprocess.run([sys.executable, script, *arguments], env=python_env(),
                            capture_output=True, text=True, timeout=60)
    assert result.returncode == status, result.stderr[-2000:]
    assert "Traceback" not in result.stderr
    if out == "configured\n":
        assert (result.stdout, result.stderr) == (out, "")
        return
    usage = result.stdout if status == 0 else result.stderr
    assert usage.startswith(err + ("\n" if err else "") + "Usage: app.py [options]\n")
    for option in ("--http-address", "--http-port", "--docroot", "--threads", "--config"):
        assert f" {option} " in usage, option
    assert (result.stderr if status == 0 else result.stdout) == ""


SERVE_ARGV = """
import sys
from korvel import WServer
server = WServer()
server.set_server_configuration(sys.argv)
server.run()
"""


def test_without_an_address_the_server_listens_on_loopback_only(tmp_path):
    # It listened on every interface (0.0.0.0), so a development run was open to the network.
    script = tmp_path / "app.py"
    script.write_text(SERVE_ARGV)
    port = free_port()
    with python_process([script, "--http-port", port, "--docroot", "."]) as process:
        line = process.stderr.readline()
        assert line == f"[korvel] info: started server: http://127.0.0.1:{port}\n", (
            line + process.stderr.read() if process.poll() is not None else line)
        with socket.create_connection(("127.0.0.1", port), timeout=10):
            pass
        # Any other address of the machine is not listened on; 127.0.0.2 reaches this
        # machine as 127.0.0.1 does, so only the address bound tells them apart.
        with pytest.raises(ConnectionRefusedError):
            socket.create_connection(("127.0.0.2", port), timeout=10).close()
        stderr = interrupt(process)
    assert process.returncode == 0, stderr[-2000:]


@pytest.mark.parametrize("factory", [42, None, "app"], ids=["int", "none", "str"])
def test_add_entry_point_refuses_a_factory_that_cannot_be_called(factory):
    # A non-callable factory was accepted and failed only the first session.
    with pytest.raises(TypeError):
        WServer().add_entry_point(EntryPointType.Application, factory, "/never")


def test_mounted_resources_over_http():
    memory = WMemoryResource("text/plain", b"hello")

    def echo(request, response):
        response.set_mime_type("application/json")
        response.write(json.dumps({"path_info": request.path_info,
                                   "params": request.parameters,
                                   "port": request.server_port}))

    with serving(resources=[("/mem", memory), ("/echo", CallbackResource(echo))]) as srv:
        status, headers, body = srv.get("/mem")
        assert (status, body) == (200, b"hello")
        status, _, body = srv.get("/echo/a/b?n=1&n=2")
        data = json.loads(body)
        assert data["path_info"] == "/a/b" and data["params"] == {"n": ["1", "2"]}
        assert data["port"] == str(srv.port)
        assert srv.get("/nothing-here")[0] == 404


def test_concurrent_callback_requests():
    count = [0]
    lock = threading.Lock()

    def handler(request, response):
        with lock:
            count[0] += 1
        response.write("ok")

    with serving(resources=[("/r", CallbackResource(handler))]) as srv:
        results = []

        def client():
            for _ in range(10):
                results.append(srv.get("/r")[2])

        threads = [threading.Thread(target=client) for _ in range(8)]
        for t in threads:
            t.start()
        for t in threads:
            t.join()
        assert results == [b"ok"] * 80 and count[0] == 80


def test_factory_runs_once_per_session_and_failures_keep_serving():
    calls = []

    def good(env):
        calls.append(env.user_agent)
        app = WApplication(env)
        app.root.add_widget("hello from python")
        return app

    def bad_type(env):
        return 42

    def raises(env):
        raise ValueError("no app")

    entry_points = [("/good", good), ("/badtype", bad_type), ("/raises", raises),
                    ("/none", lambda env: None)]
    with serving(entry_points=entry_points) as srv:
        for path in ("/badtype", "/raises", "/none"):
            assert srv.get(path)[0] == 500
        status, _, body = srv.get("/good", headers={"User-Agent": "pytest-agent"})
        assert status == 200 and b"hello from python" in body
        assert calls == ["pytest-agent"]
        assert srv.get("/good")[0] == 200  # a new session: the factory runs again
        assert len(calls) == 2


def test_same_application_for_two_sessions_fails_the_second():
    made = []

    def factory(env):
        if not made:
            made.append(WApplication(env))
        return made[0]

    with serving(entry_points=[("/", factory)]) as srv:
        assert srv.get("/")[0] == 200
        with pytest.warns(RuntimeWarning):
            assert srv.get("/")[0] == 500


def test_post_to_unknown_session_runs_fallback_on_a_toolkit_thread():
    ran = threading.Event()
    where = []

    def fallback():
        where.append(threading.current_thread() is threading.main_thread())
        ran.set()

    with serving() as srv:
        srv.server.post("no-such-session", lambda: None)
        srv.server.post("no-such-session", lambda: where.append("function"), fallback)
        assert ran.wait(5)
    assert where == [False]
    with pytest.raises(TypeError):
        WServer().post("x", None)


def test_post_all_and_instance_outside_sessions():
    assert WApplication.instance() is None
    with serving() as srv:
        srv.server.post_all(lambda: None)


def test_wait_for_shutdown_is_static():
    assert callable(WServer.wait_for_shutdown)


def _configured(address, port):
    server = WServer()
    server.set_server_configuration(
        ["prog", "--http-address", address, "--http-port", str(port), "--docroot", "."])
    return server


@pytest.mark.parametrize("method", ["start", "run"])
def test_port_in_use_raises_and_the_server_can_start_later(method):
    # Both logged the error and returned normally (start() returned False), so a script
    # exited with 0. They raise with the reason, and the server is left startable.
    with socket.socket() as taken:
        taken.bind(("127.0.0.1", 0))
        taken.listen()
        port = taken.getsockname()[1]
        server = _configured("127.0.0.1", port)
        with pytest.raises(RuntimeError,
                           match=f"^cannot listen on 127.0.0.1:{port}: Address already in use$"):
            getattr(server, method)()
        assert not server.is_running()
    assert server.start() is True
    try:
        assert server.is_running()
    finally:
        server.stop()


def test_an_address_that_cannot_be_bound_raises():
    server = _configured("192.0.2.1", 0)  # TEST-NET-1: no interface of this machine
    with pytest.raises(RuntimeError, match="^cannot listen on 192.0.2.1:0: "):
        server.start()
    assert not server.is_running()


class MyApp(WApplication):
    pass


def _no_parameters():
    return None


@pytest.mark.parametrize("factory, logged", [
    (_no_parameters,
     "TypeError: _no_parameters() takes 0 positional arguments but 1 was given"),
    (MyApp,
     "the application factory returned an instance of the Python subclass MyApp of "
     "WApplication; Python subclasses of WApplication cannot be handed over: return "
     "WApplication(env) and keep your own state beside it"),
    (lambda env: None, "the application factory returned None, not a WApplication"),
    (lambda env: korvel.WText("x"),
     "the application factory returned an object of type WText, not a WApplication"),
    (lambda env: 42, "the application factory returned an object of type int, not a WApplication"),
], ids=["no-parameters", "subclass", "none", "widget", "int"])
def test_a_failing_factory_is_logged_with_what_went_wrong(capfd, factory, logged):
    # Without a traceback the error was logged as "<error while formatting exception>", and a
    # subclass of WApplication as an empty message.
    with serving(entry_points=[("/", factory)]) as srv:
        assert srv.get("/")[0] == 500
    assert f"[korvel] error: the application creator threw: {logged}\n" in capfd.readouterr().err


def test_a_raising_factory_is_logged_with_its_traceback(capfd):
    def factory(env):
        raise ValueError("no app")

    with serving(entry_points=[("/", factory)]) as srv:
        assert srv.get("/")[0] == 500
    err = capfd.readouterr().err
    assert "the application creator threw: Traceback (most recent call last):" in err
    assert 'raise ValueError("no app")' in err and "ValueError: no app" in err


def test_a_failing_slot_is_reported_with_its_session_and_signal_and_folded(unraisable,
                                                                           capfd):
    """A slot that raised was reported as "Exception ignored in: <function ...>", every
    time: the report names the session and the signal, once; repeats are counted."""
    def fill(app):
        button = app.root.add_widget(korvel.WPushButton("Save"))
        button.id = "save"

        def save():
            raise ValueError("no such order")

        button.clicked.connect(save)

    with serving_page(fill) as srv:
        page = RuntimeClient(srv.port)
        for _ in range(5):
            assert page.click("save")[0] == 200
    [report] = unraisable
    assert report.exc_type is ValueError and report.object.__name__ == "save"
    assert re.fullmatch(r"Exception ignored in a slot of session \d+ on 'click' of a "
                        r"WPushButton", report.err_msg), report.err_msg
    assert page.boot["sid"] not in report.err_msg
    korvel._flush_slot_error_repeats()
    assert re.search(r"\[korvel\] error: Exception ignored in a slot of session \d+ on "
                     r"'click' of a WPushButton: ValueError at .*test_server.py:\d+ "
                     r"repeated 4 times\n", capfd.readouterr().err)


def test_stop_while_requests_are_in_flight():
    started = threading.Event()

    def slow(request, response):
        started.set()
        time.sleep(0.3)
        response.write("late")

    with serving(resources=[("/slow", CallbackResource(slow))]) as srv:
        client = threading.Thread(target=lambda: _ignore(srv.get, "/slow"))
        client.start()
        assert started.wait(5)
        srv.server.stop()
        client.join(5)
        assert not srv.server.is_running()


def _ignore(function, *args):
    try:
        function(*args)
    except (OSError, http.client.HTTPException):
        pass


def test_ended_sessions_leave_no_registry_entries(tmp_path):
    config = tmp_path / "wt_config.xml"
    config.write_text(
        "<server><application-settings location=\"*\"><session-management>"
        "<timeout>1</timeout></session-management></application-settings></server>")

    def fill(app):
        button = app.root.add_widget(korvel.WPushButton("x"))
        button.clicked.connect(lambda: None)

    baseline = korvel._live_connection_count()
    with serving_page(fill, extra_args=["--config", str(config)]) as srv:
        for _ in range(3):
            assert srv.get("/")[0] == 200
        assert korvel._live_connection_count() == baseline + 3
        deadline = time.monotonic() + 15
        while korvel._live_connection_count() > baseline and time.monotonic() < deadline:
            time.sleep(0.1)
        assert korvel._live_connection_count() == baseline


class _Holder:
    """A weakly referenceable object that a factory refers to, holding its server."""


def _server_in_a_cycle():
    """A server whose factory refers back to it: a cycle through C++. Returns a weak
    reference to the holder the factory closes over, and the port."""
    port = free_port()
    server = _configured("127.0.0.1", port)
    holder = _Holder()
    holder.server = server

    def factory(env):
        app = WApplication(env)
        app.root.add_widget(korvel.WText(type(holder.server).__name__))
        return app

    server.add_entry_point(EntryPointType.Application, factory, "/")
    resource = CallbackResource(lambda request, response: response.write(str(holder)))
    server.add_resource(resource, "/r")
    return weakref.ref(holder), port


def test_a_stopped_server_in_a_cycle_is_collected():
    # The collector could not see what a server held, so such a cycle was never freed.
    holder, _ = _server_in_a_cycle()
    gc.collect()
    assert holder() is None


def test_a_running_server_in_a_cycle_is_not_collected():
    # Its workers may call the factory at any moment: it stays whole while it runs.
    holder, port = _server_in_a_cycle()
    holder().server.start()
    gc.collect()
    assert holder() is not None
    try:
        status, _, body = Served(None, port).get("/")
        assert status == 200 and b"WServer" in body
    finally:
        holder().server.stop()
    gc.collect()
    assert holder() is None


def test_a_replaced_factory_is_let_go():
    # The server keeps a copy of each factory for the collector; a replaced one must not stay.
    server = WServer()
    holder = _Holder()
    server.add_entry_point(EntryPointType.Application, lambda env, holder=holder: None, "/")
    gone = weakref.ref(holder)
    del holder
    assert gone() is not None
    server.add_entry_point(EntryPointType.Application, lambda env: None, "/")
    assert gone() is None
