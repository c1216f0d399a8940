"""SIGTERM to a process in WServer.run() while slow handlers and slots are running.

The process must exit cleanly, and once run() has returned no toolkit thread may call into
Python again: every handler and slot has finished (or never started) by then.
"""

import concurrent.futures
import http.client
import json
import queue
import re
import signal
import subprocess
import sys
import textwrap
import threading
import time

from serving import free_port, python_env, wait_until_listening

SLOW = 0.4  # seconds each handler and slot takes
RESOURCE_REQUESTS = 6
EVENTS = 4  # one per session: a session answers its events one at a time

SCRIPT = """
import json, sys, time, threading
import korvel

marks = []  # (what, when) for each handler or slot start and end
marks_lock = threading.Lock()

def mark(what):
    with marks_lock:
        marks.append((what, time.monotonic()))
        sys.stdout.write(what + "\\n")
        sys.stdout.flush()

def slow_resource(request, response):
    mark("start resource")
    time.sleep({slow})
    response.write("late")
    mark("end resource")

def factory(env):
    app = korvel.WApplication(env)
    button = app.root.add_widget(korvel.WPushButton("Slow"))

    def slow_slot():
        mark("start slot")
        time.sleep({slow})
        mark("end slot")

    button.clicked.connect(slow_slot)
    return app

def main():
    server = korvel.WServer()
    server.set_server_configuration(
        ["serve", "--http-address", "127.0.0.1", "--http-port", "{port}", "--docroot", ".",
         "--threads", "4"])
    resource = korvel.CallbackResource(slow_resource)
    server.add_resource(resource, "/slow")
    server.add_entry_point(korvel.EntryPointType.Application, factory, "/")
    server.run()
    returned = time.monotonic()
    time.sleep({slow} * 2)  # time for a straggler to show itself
    with marks_lock:
        late = [what for what, when in marks if when >= returned]
    print("returned", json.dumps({{"late": late, "marks": len(marks),
                                   "running": server.is_running()}}), flush=True)

main()
"""


def open_session(port):
    connection = http.client.HTTPConnection("127.0.0.1", port, timeout=10)
    try:
        connection.request("GET", "/", headers={"Accept": "text/html"})
        response = connection.getresponse()
        page = response.read().decode()
        boot = json.loads(re.search(r'id="wt-boot">(.*?)</script>', page).group(1))
        cookie = re.search(r"wtbrowser=([0-9a-f]+)", response.getheader("Set-Cookie")).group(1)
    finally:
        connection.close()
    sig = re.search(r'data-wt-ev="click:(\d+)"', page).group(1)
    element = re.search(r'<button[^>]* id="([^"]+)"', page).group(1)
    body = f"sid={boot['sid']}&tok={boot['tok']}&seq=1&sig={sig}&el={element}&type=click"
    return body, cookie


def request(port, method, target, body=None, cookie=None):
    """One request; whatever the server does with it (it is stopping), no error."""
    headers = {}
    if body is not None:
        headers["Content-Type"] = "application/x-www-form-urlencoded"
    if cookie:
        headers["Cookie"] = f"wtbrowser={cookie}"
    connection = http.client.HTTPConnection("127.0.0.1", port, timeout=10)
    try:
        connection.request(method, target, body=body, headers=headers)
        return connection.getresponse().status
    except (OSError, http.client.HTTPException):
        return None
    finally:
        connection.close()


def test_sigterm_during_run_with_requests_in_flight(tmp_path):
    port = free_port()
    script = tmp_path / "serve.py"
    script.write_text(textwrap.dedent(SCRIPT.format(port=port, slow=SLOW)))
    env = python_env()
    process = subprocess.Popen([sys.executable, str(script)], env=env, stdout=subprocess.PIPE,
                               stderr=subprocess.PIPE, text=True)
    lines = queue.Queue()
    reader = threading.Thread(target=lambda: [lines.put(line) for line in process.stdout])
    reader.start()
    out = []  # the lines the script printed
    try:
        wait_until_listening(port)
        sessions = [open_session(port) for _ in range(EVENTS)]
        with concurrent.futures.ThreadPoolExecutor(RESOURCE_REQUESTS + EVENTS) as pool:
            for _ in range(RESOURCE_REQUESTS):
                pool.submit(request, port, "GET", "/slow")
            for body, cookie in sessions:
                pool.submit(request, port, "POST", "/?request=event", body, cookie)
            # Once both kinds run (and more wait for a worker), stop the process.
            deadline = time.monotonic() + 10
            while not {"start resource", "start slot"} <= set(out):
                out.append(lines.get(timeout=max(0.01, deadline - time.monotonic())).strip())
            process.send_signal(signal.SIGTERM)
            process.wait(timeout=20)
    finally:
        process.kill()
        reader.join(5)
        err = process.stderr.read()
        process.stderr.close()
    while not lines.empty():
        out.append(lines.get().strip())

    assert process.returncode == 0, err
    assert "Fatal Python error" not in err and "Traceback" not in err, err
    assert all(line.startswith("[korvel]") for line in err.splitlines()), err
    summary = [line for line in out if line.startswith("returned ")]
    assert len(summary) == 1, out
    result = json.loads(summary[0][len("returned "):])
    assert result["late"] == [] and not result["running"], result
    # Every handler or slot that started also finished before run() returned.
    starts = [line for line in out if line.startswith("start ")]
    ends = [line for line in out if line.startswith("end ")]
    assert len(starts) == len(ends) and len(starts) + len(ends) == result["marks"], out
