"""Running examples/deploy/deploy.sh for the tests, and speaking to its sessions as a browser's
runtime does: page loads, event POSTs, session resources and the WebSocket, each from
CLIENT so that the browser's address differs from the balancer's."""

import base64
import contextlib
import http.client
import json
import os
import re
import shutil
import signal
import socket
import ssl
import subprocess
import sys
import threading
from pathlib import Path

import pytest

from serving import python_env

ROOT = Path(__file__).resolve().parents[1]
DEPLOY = ROOT / "examples" / "deploy"
CLIENT = "127.0.0.2"  # the browsers' address; the balancer and the processes are on 127.0.0.1

needs_haproxy = pytest.mark.skipif(
    shutil.which("haproxy") is None, reason="haproxy is not installed (scripts/setup.sh installs it)")


def free_ports(count):
    """A base port such that base ... base+count-1 are all free on 127.0.0.1."""
    for _ in range(50):
        with socket.socket() as s:
            s.bind(("127.0.0.1", 0))
            base = s.getsockname()[1]
        if base + count > 65535:
            continue
        with contextlib.ExitStack() as held:
            try:
                for port in range(base, base + count):
                    s = held.enter_context(socket.socket())
                    s.bind(("127.0.0.1", port))
            except OSError:
                continue
        return base
    raise RuntimeError("no run of free ports")


def listening(port):
    with contextlib.suppress(OSError):
        with socket.create_connection(("127.0.0.1", port), timeout=0.5):
            return True
    return False


class Deployment:
    """deploy.sh running `count` processes; `port` is the balancer's, `tls_port` its TLS
    listener's when a certificate (a PEM holding it and its key) is given."""

    def __init__(self, count, tmp_path, certificate=None):
        self.count = count
        self.port = free_ports(count + 2)
        self.tls_port = self.port + count + 1 if certificate else None
        self.tmp = tmp_path
        env = python_env()
        env.update(PYTHON=sys.executable, TMPDIR=str(tmp_path))
        if certificate:
            env.update(KORVEL_TLS_CERT=str(certificate), KORVEL_TLS_PORT=str(self.tls_port))
        self.process = subprocess.Popen(
            ["bash", str(DEPLOY / "deploy.sh"), str(count), str(self.port)], env=env,
            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, start_new_session=True)
        self.log = []
        ready = threading.Event()

        def read():
            for line in self.process.stderr:
                self.log.append(line)
                if "ready on" in line:
                    ready.set()
            ready.set()

        self.reader = threading.Thread(target=read, daemon=True)
        self.reader.start()
        if not ready.wait(30) or self.process.poll() is not None:
            self.kill()
            raise RuntimeError("deploy.sh did not start:\n" + "".join(self.log))

    def stop(self, timeout=20):
        self.process.send_signal(signal.SIGTERM)
        code = self.process.wait(timeout)
        self.reader.join(5)
        return code

    def kill(self):
        """Ends the script and whatever it started (its own process group), if still there."""
        with contextlib.suppress(ProcessLookupError):
            os.killpg(self.process.pid, signal.SIGKILL)
        self.process.wait()


@contextlib.contextmanager
def deployed(count, tmp_path, certificate=None):
    """A Deployment for the block; stopped (killed, if it does not stop) after it."""
    deployment = Deployment(count, tmp_path, certificate)
    try:
        yield deployment
    finally:
        try:
            if deployment.process.poll() is None:
                deployment.stop()
        finally:
            deployment.kill()


def self_signed_pem(directory):
    """A PEM file holding a self-signed certificate for 127.0.0.1 and its key, or None
    without the openssl command."""
    openssl = shutil.which("openssl")
    if not openssl:
        return None
    subprocess.run([openssl, "req", "-x509", "-newkey", "ec", "-pkeyopt",
                    "ec_paramgen_curve:prime256v1", "-nodes", "-keyout", "key.pem", "-out",
                    "cert.pem", "-days", "2", "-subj", "/CN=127.0.0.1",
                    "-addext", "subjectAltName=IP:127.0.0.1"],
                   check=True, capture_output=True, cwd=directory)
    pem = Path(directory) / "site.pem"
    pem.write_bytes((Path(directory) / "cert.pem").read_bytes() +
                    (Path(directory) / "key.pem").read_bytes())
    return pem


class Browser:
    """One browser: its own cookies, each request on a new connection from CLIENT."""

    def __init__(self, port, tls=False):
        self.port = port
        self.tls = tls
        self.cookies = {}

    def request(self, method, path, body=None, headers=None):
        if self.tls:
            context = ssl.create_default_context()
            context.check_hostname = False
            context.verify_mode = ssl.CERT_NONE  # the test's own self-signed certificate
            connection = http.client.HTTPSConnection("127.0.0.1", self.port, timeout=10,
                                                     source_address=(CLIENT, 0), context=context)
        else:
            connection = http.client.HTTPConnection("127.0.0.1", self.port, timeout=10,
                                                    source_address=(CLIENT, 0))
        try:
            sent = dict(headers or {})
            if self.cookies:
                sent["Cookie"] = "; ".join(f"{k}={v}" for k, v in self.cookies.items())
            connection.request(method, path, body=body, headers=sent)
            response = connection.getresponse()
            data = response.read()
            for cookie in response.msg.get_all("Set-Cookie") or []:
                name, _, value = cookie.split(";")[0].partition("=")
                self.cookies[name.strip()] = value.strip()
            return response.status, response.msg, data
        finally:
            connection.close()

    def open(self, **headers):
        """A page load; returns the session it made."""
        status, _, body = self.request("GET", "/", headers={"Accept": "text/html", **headers})
        assert status == 200
        return Session(self, body.decode())


class Session:
    def __init__(self, browser, html):
        self.browser = browser
        self.html = html
        self.boot = json.loads(re.search(r'id="wt-boot">(.*?)</script>', html).group(1))
        self.process = re.search(r"Served by (process \d+)", html).group(1)
        self.client = re.search(r"client ([^<]*)", html).group(1)
        self.resource = re.search(r'href="([^"]*request=resource[^"]*)"', html).group(1)
        self.seq = 0

    def event_body(self, path):
        self.seq += 1
        return f"sid={self.boot['sid']}&tok={self.boot['tok']}&seq={self.seq}&path={path}"

    def navigate(self, path):
        """The user followed an internal path: an event POST; returns its answer's text."""
        status, _, body = self.browser.request(
            "POST", "/?request=event", body=self.event_body(path),
            headers={"Content-Type": "application/x-www-form-urlencoded"})
        assert status == 200, body
        return body.decode()

    def poll(self, ack):
        """The page's long poll; returns its answer's text."""
        status, _, body = self.browser.request(
            "POST", "/?request=poll", body=f"sid={self.boot['sid']}&tok={self.boot['tok']}&ack={ack}",
            headers={"Content-Type": "application/x-www-form-urlencoded"})
        assert status == 200, body
        return body.decode()

    def fetch_resource(self):
        status, _, body = self.browser.request("GET", self.resource.replace("&amp;", "&"))
        assert status == 200
        return body.decode()

    def navigate_over_socket(self, path):
        """The same event sent as the page sends it over its WebSocket; returns the answer."""
        port = self.browser.port
        with socket.create_connection(("127.0.0.1", port), timeout=10,
                                      source_address=(CLIENT, 0)) as sock:
            key = base64.b64encode(os.urandom(16)).decode()
            cookies = "; ".join(f"{k}={v}" for k, v in self.browser.cookies.items())
            sock.sendall((f"GET /?request=ws HTTP/1.1\r\nHost: 127.0.0.1:{port}\r\n"
                          f"Origin: http://127.0.0.1:{port}\r\nUpgrade: websocket\r\n"
                          "Connection: Upgrade\r\nSec-WebSocket-Version: 13\r\n"
                          f"Sec-WebSocket-Key: {key}\r\nCookie: {cookies}\r\n\r\n").encode())
            reader = sock.makefile("rb")
            status = reader.readline()
            assert b" 101 " in status, status
            while reader.readline() not in (b"\r\n", b""):
                pass
            payload = self.event_body(path).encode()
            mask = os.urandom(4)
            assert len(payload) < 126
            sock.sendall(bytes([0x81, 0x80 | len(payload)]) + mask +
                         bytes(b ^ mask[i % 4] for i, b in enumerate(payload)))
            while True:
                head = reader.read(2)
                length = head[1] & 0x7F
                if length == 126:
                    length = int.from_bytes(reader.read(2), "big")
                elif length == 127:
                    length = int.from_bytes(reader.read(8), "big")
                data = reader.read(length)
                if head[0] & 0x0F == 0x1:
                    return data.decode()
                assert head[0] & 0x0F != 0x8, f"closed: {data!r}"
