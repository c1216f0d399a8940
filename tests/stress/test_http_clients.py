"""Python threads making HTTP clients at once, aborting some, dropping others in flight and
collecting cycles through them, against a local server that answers at random sizes and
speeds: every client kept gets its one on_done, and nothing is left behind."""

import gc
import http.server
import random
import threading
import time

import _korvel
from korvel import Http

THREADS = 6
SECONDS = 2.0
WAIT = 10


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def handle_one_request(self):
        try:
            super().handle_one_request()
        except (BrokenPipeError, ConnectionResetError):  # an aborted client went away
            self.close_connection = True

    def do_GET(self):
        size = int(self.path.rsplit("/", 1)[1])
        if size == 1:
            time.sleep(0.02)  # slow enough for an abort or a drop to find it in flight
        self.send_response(200)
        self.send_header("Content-Length", str(size))
        self.end_headers()
        self.wfile.write(b"y" * size)


def test_clients_from_many_threads(unraisable):
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    serving = threading.Thread(target=server.serve_forever, kwargs={"poll_interval": 0.05})
    serving.start()
    url = f"http://127.0.0.1:{server.server_address[1]}/"
    gc.collect()
    objects_before = _korvel._live_object_count()
    problems, counts = [], {"kept": 0, "done": 0}
    lock = threading.Lock()

    def worker(seed):
        rnd = random.Random(seed)
        end = time.monotonic() + SECONDS
        while time.monotonic() < end:
            client = Http.Client()
            client.set_maximum_response_size(rnd.choice([0, 1000, 1 << 20]))
            class Owner:  # a cycle through the client: its slot refers to its owner
                def done(self, error, message):
                    self.calls.append(error)
                    self.finished.set()

            owner = Owner()
            owner.calls, owner.finished = calls, finished = [], threading.Event()
            owner.client = client
            client.on_done(owner.done)
            client.on_body_data_received(lambda text, owner=owner: None)
            client.on_headers_received(lambda message: message.status)
            size = rnd.choice([0, 1, 10, 5000, 100000])
            assert client.get(url + str(size))
            choice = rnd.random()
            if choice < 0.2:
                client.abort()
            if choice < 0.6 or choice >= 0.8:
                if not finished.wait(WAIT):
                    with lock:
                        problems.append(f"no on_done for {size} bytes")
                elif len(calls) != 1:
                    with lock:
                        problems.append(f"on_done {len(calls)} times")
                with lock:
                    counts["kept"] += 1
                    counts["done"] += len(calls)
            del client, owner  # dropped: kept (its cycle) until its request ends
            if rnd.random() < 0.2:
                gc.collect()

    workers = [threading.Thread(target=worker, args=(i,)) for i in range(THREADS)]
    for w in workers:
        w.start()
    for w in workers:
        w.join()
    try:
        assert problems == []
        assert counts["kept"] > 0 and counts["done"] == counts["kept"]
        # The dropped clients finish their requests and are then freed.
        deadline = time.monotonic() + WAIT
        while _korvel._live_object_count() > objects_before and time.monotonic() < deadline:
            gc.collect()
            time.sleep(0.02)
        assert _korvel._live_object_count() == objects_before
        assert [u.exc_value for u in unraisable] == []
    finally:
        server.shutdown()
        serving.join(WAIT)
        server.server_close()
