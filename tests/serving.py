"""Running a korvel server on 127.0.0.1 for the server and browser tests."""

import contextlib
import http.client
import os
import signal
import socket
import subprocess
import sys
import time

import korvel


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def python_env():
    """The environment for a Python subprocess that imports korvel as this process does."""
    env = dict(os.environ)
    env["PYTHONPATH"] = os.pathsep.join(p for p in sys.path if p)
    return env


@contextlib.contextmanager
def python_process(args, **popen):
    """Runs `python args...` as this process would import korvel, with its output piped as
    text; kills it at the end of the block if it still runs."""
    process = subprocess.Popen([sys.executable, *map(str, args)], env=python_env(),
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, **popen)
    try:
        yield process
    finally:
        if process.poll() is None:
            process.kill()
            process.communicate()


def interrupt(process, timeout=30):
    """Stops process as Ctrl-C would and returns what it wrote to stderr."""
    process.send_signal(signal.SIGINT)
    return process.communicate(timeout=timeout)[1]


def wait_until_listening(port, timeout=10.0):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        with contextlib.suppress(OSError):
            with socket.create_connection(("127.0.0.1", port), timeout=0.5):
                return
        time.sleep(0.02)
    raise TimeoutError(f"nothing listens on port {port}")


class Served:
    """A started server; `url` is its base address."""

    def __init__(self, server, port):
        self.server = server
        self.port = port
        self.url = f"http://127.0.0.1:{port}"

    def get(self, path, headers=None):
        connection = http.client.HTTPConnection("127.0.0.1", self.port, timeout=10)
        try:
            connection.request("GET", path, headers=headers or {})
            response = connection.getresponse()
            return response.status, dict(response.getheaders()), response.read()
        finally:
            connection.close()


@contextlib.contextmanager
def serving(entry_points=(), resources=(), extra_args=(), config="", configure=None, threads=4):
    """Serves `entry_points` ((path, factory) pairs) and `resources` ((path, resource)) on
    that many worker threads.

    `configure`, if given, is called with the server just before it starts."""
    port = free_port()
    server = korvel.WServer()
    server.set_server_configuration(
        ["korvel-test", "--http-address", "127.0.0.1", "--http-port", str(port),
         "--docroot", ".", "--threads", str(threads), *extra_args], config)
    for path, factory in entry_points:
        server.add_entry_point(korvel.EntryPointType.Application, factory, path)
    for path, resource in resources:
        server.add_resource(resource, path)
    if configure:
        configure(server)
    assert server.start()
    try:
        wait_until_listening(port)
        yield Served(server, port)
    finally:
        server.stop()


def page_factory(fill):
    """An application factory for an entry point: for each session a WApplication, which
    fill(app) fills."""
    def factory(env):
        app = korvel.WApplication(env)
        fill(app)
        return app

    return factory


def serving_page(fill, **options):
    """serving() of one entry point at "/" whose sessions' applications fill(app) fills;
    `options` as serving() takes them."""
    return serving(entry_points=[("/", page_factory(fill))], **options)


def spool_and_config(tmp_path, monkeypatch, limit_kb, settings=""):
    """A spool folder of its own (the server's TMPDIR) and a configuration file whose
    application settings are max-request-size limit_kb and then settings; returns both
    paths."""
    spool = tmp_path / "spool"
    spool.mkdir()
    monkeypatch.setenv("TMPDIR", str(spool))
    config = tmp_path / "wt_config.xml"
    config.write_text('<server><application-settings location="*">'
                      f"<max-request-size>{limit_kb}</max-request-size>{settings}"
                      "</application-settings></server>")
    return spool, config


def run_browser_row(page, build, act):
    """One row of a browser table: serves a page whose root holds a "ready" text, on which
    build(app, log, status) puts its widgets; waits for the page, runs act(page) and returns
    what the slots appended to log."""
    log = []

    def fill(app):
        status = app.root.add_widget(korvel.WText("ready"))
        build(app, log, status)

    with serving_page(fill) as srv:
        page.goto(srv.url)
        page.get_by_text("ready").wait_for()
        act(page)
    return log
