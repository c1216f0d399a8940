"""A page's WebSockets against a live server, opened and spoken as the runtime does: each
frame the body the runtime would POST, each answer a text frame."""

import json
import struct

import korvel
from runtime_client import RuntimeClient
from serving import serving_page

CLOSE, TEXT = 0x8, 0x1
BOUND = 2  # the sockets one session keeps open


def answer_to(sock, body):
    """Sends an event's body over sock; returns its answer (JSON)."""
    sock.send(body)
    while True:
        opcode, payload = sock.receive()
        assert opcode not in (CLOSE, None), f"closed: {payload!r}"
        if opcode == TEXT:
            return json.loads(payload)


def test_one_session_keeps_a_bounded_number_of_sockets_and_works_over_its_newest(capfd):
    """Nothing bounded the WebSockets of one session (300 of them stayed open, 300 file
    descriptors): binding one past the bound closes the oldest (1008, with a warning), and
    the page goes on over its newest."""
    clicks = []

    def fill(app):
        button = app.root.add_widget(korvel.WPushButton("Click"))
        button.id = "go"
        button.clicked.connect(lambda: clicks.append(len(clicks)))

    with serving_page(fill) as srv:
        page = RuntimeClient(srv.port)
        sockets = []
        try:
            for _ in range(10):
                sock = page.open_socket()
                sockets.append(sock)
                # The first frame binds the socket to the session; its answer says it came.
                assert answer_to(sock, page.event_body())["seq"] == page.seq
            for sock in sockets[:-BOUND]:
                opcode, payload = sock.receive()
                while opcode == TEXT:  # what was sent before the close, if anything
                    opcode, payload = sock.receive()
                assert opcode == CLOSE and struct.unpack("!H", payload[:2])[0] == 1008
                sock.send(payload[:2], CLOSE)  # the closing handshake, as a browser answers
                assert sock.receive() == (None, b"")  # and the connection went with it
            for sock in sockets[-BOUND:]:
                answer = answer_to(sock, page.event_body(page.click_details("go")))
                assert answer["seq"] == page.seq
            assert clicks == [0, 1]
        finally:
            for sock in sockets:
                sock.close()
    err = capfd.readouterr().err
    assert err.count(f"a session opened more than {BOUND} WebSockets: the oldest was closed") == 8
