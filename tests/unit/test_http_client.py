"""The Http client's types in-process: Method, Header, Message, ClientURL and Client's settings
(the requests themselves are in tests/server/test_http_client_requests.py)."""

import enum
import math

import pytest

from korvel import Http, WObject


def test_names_and_aliases():
    assert issubclass(Http.Method, enum.Enum)
    assert [(m.name, m.value) for m in Http.Method] == [
        ("Get", 0), ("Post", 1), ("Put", 2), ("Delete", 3), ("Patch", 4), ("Head", 5)]
    assert Http.Message.Header is Http.Header
    assert Http.Client.URL is Http.ClientURL
    assert issubclass(Http.Client, WObject)


def test_header():
    h = Http.Header()
    assert (h.name, h.value) == ("", "")
    h = Http.Header("X-A", "ü")
    h.name, h.value = "X-B", "2"
    assert (h.name, h.value) == ("X-B", "2")


@pytest.mark.parametrize("args, status, headers", [
    ((), -1, []),
    (([Http.Header("A", "1")],), -1, [("A", "1")]),
    (([Http.Header("A", "1")], 201), 201, [("A", "1")]),
    (((Http.Header("A", "1"), Http.Header("B", "2")),), -1, [("A", "1"), ("B", "2")]),
], ids=["empty", "headers", "headers and status", "a tuple"])
def test_message_construction(args, status, headers):
    m = Http.Message(*args)
    assert m.status == status
    assert [(h.name, h.value) for h in m.headers] == headers
    assert m.body == ""


@pytest.mark.parametrize("headers", ["AB", [Http.Header("A", "1"), "B"], [1]],
                         ids=["a str", "a str inside", "an int inside"])
def test_message_refuses_what_is_no_sequence_of_headers(headers):
    with pytest.raises(TypeError):
        Http.Message(headers)


def test_message_headers_and_body():
    m = Http.Message()
    m.add_header("Set-Cookie", "a=1")
    m.add_header("Set-Cookie", "b=2")
    m.set_header("Content-Type", "text/plain")
    m.set_header("content-type", "text/html")
    assert m.get_header("set-cookie") == "a=1"
    assert m.get_header("Absent") is None
    assert [(h.name, h.value) for h in m.headers] == [
        ("Set-Cookie", "a=1"), ("Set-Cookie", "b=2"), ("Content-Type", "text/html")]
    m.add_body_text("a")
    m.add_body_text("é")
    m.set_status(204)
    assert (m.body, m.status) == ("aé", 204)


def test_message_headers_are_copies():
    m = Http.Message([Http.Header("A", "1")])
    m.headers[0].value = "changed"
    assert m.get_header("A") == "1"


@pytest.mark.parametrize("name, value", [
    ("X", "a\r\nInjected: 1"), ("X", "a\nb"), ("X\r", "a"), ("X", "a\x00b"),
    ("", "a"), ("X: y", "a"), ("X Y", "a"),
], ids=["CR LF in value", "LF in value", "CR in name", "NUL in value", "empty name",
        "colon in name", "space in name"])
def test_headers_that_cannot_be_sent_are_refused(name, value):
    """Regression: a header text with CR or LF could split the request into two; a name that
    is no token would write a line the server reads as something else."""
    m = Http.Message()
    with pytest.raises(ValueError):
        m.set_header(name, value)
    with pytest.raises(ValueError):
        m.add_header(name, value)
    assert m.headers == []
    client = Http.Client()
    with pytest.raises(ValueError):
        client.get("http://127.0.0.1:9/", [Http.Header(name, value)])
    with pytest.raises(ValueError):
        client.post("http://127.0.0.1:9/", Http.Message([Http.Header(name, value)]))


def test_parse_url():
    u = Http.Client.parse_url("https://me:pw@example.org:8443/a/b?c=1#f")
    assert (u.protocol, u.auth, u.host, u.port, u.path) == (
        "https", "me:pw", "example.org", 8443, "/a/b?c=1")
    assert isinstance(u.port, int)
    assert Http.Client.parse_url("http://example.org").path == "/"
    assert Http.Client.parse_url("no url at all") is None
    assert Http.Client.parse_url("ftp://example.org/") is None
    with pytest.raises(TypeError):
        Http.ClientURL()
    with pytest.raises(AttributeError):
        u.host = "other"


def test_client_defaults_and_settings():
    c = Http.Client()
    assert (c.timeout_seconds, c.maximum_response_size, c.ssl_certificate_verification_enabled,
            c.follow_redirect, c.max_redirects) == (10.0, 65536, True, False, 20)
    c.set_timeout_seconds(2.5)
    assert c.timeout_seconds == 2.5
    c.set_timeout_seconds(3)
    assert c.timeout_seconds == 3.0
    c.set_timeout_seconds(1e-10)
    assert c.timeout_seconds == 0.0, "below a nanosecond is zero"
    c.set_maximum_response_size(2**64 - 1)
    assert c.maximum_response_size == 2**64 - 1
    c.set_ssl_certificate_verification_enabled(False)
    c.set_follow_redirect(True)
    c.set_max_redirects(3)
    assert (c.ssl_certificate_verification_enabled, c.follow_redirect, c.max_redirects) == (
        False, True, 3)


@pytest.mark.parametrize("seconds, error", [
    (math.nan, ValueError), (-1.0, ValueError), (math.inf, OverflowError),
    (1e10, OverflowError), (9223372037.0, OverflowError),
], ids=["nan", "negative", "infinity", "1e10 s", "just past int64 ns"])
def test_time_outs_the_toolkit_cannot_hold_are_refused(seconds, error):
    """Regression: such a time-out reached an undefined conversion to nanoseconds."""
    c = Http.Client()
    with pytest.raises(error):
        c.set_timeout_seconds(seconds)
    assert c.timeout_seconds == 10.0


@pytest.mark.parametrize("call", [
    lambda c: c.on_done(42),
    lambda c: c.on_headers_received("not callable"),
    lambda c: c.on_body_data_received(None),
    lambda c: c.get("http://x/", [Http.Header("A", "1"), 3]),
    lambda c: c.set_maximum_response_size(-1),
    lambda c: c.set_follow_redirect(1),
    lambda c: c.set_ssl_certificate_verification_enabled(0),
    lambda c: c.get(b"http://x/"),
    lambda c: c.request(Http.Method.Get, "http://x/", "not a message"),
], ids=["on_done", "on_headers_received", "on_body_data_received", "header list",
        "negative size", "int for bool", "int for bool (ssl)", "bytes url", "str for Message"])
def test_wrong_argument_types(call):
    with pytest.raises(TypeError):
        call(Http.Client())


def test_connections_are_returned_and_disconnect():
    c = Http.Client()
    connections = [c.on_done(lambda: None), c.on_headers_received(lambda m: None),
                   c.on_body_data_received(lambda t: None)]
    for connection in connections:
        assert connection.is_connected()
        connection.disconnect()
        assert not connection.is_connected()


@pytest.mark.parametrize("connect", ["on_done", "on_headers_received", "on_body_data_received"])
def test_a_slot_that_refers_back_to_its_client_is_collected(connect):
    """Regression: an object holding a client whose slot is the object's bound method was a
    cycle through C++ that the collector could not see, and never freed."""
    import gc
    import weakref

    import _korvel

    class Owner:
        def slot(self, *args):
            pass

    gc.collect()
    before = _korvel._live_object_count()
    owner = Owner()
    owner.client = Http.Client()
    getattr(owner.client, connect)(owner.slot)
    gone = weakref.ref(owner)
    del owner
    gc.collect()
    assert gone() is None
    assert _korvel._live_object_count() == before, "the client was destroyed"


def test_a_dropped_client_leaves_nothing_in_the_connection_registry():
    """Regression: the entries of each client made outside a session stayed in the registry
    after the client was gone, so a process making clients grew without bound."""
    import korvel

    for _ in range(20):
        client = Http.Client()
        client.on_done(lambda: None)
        client.on_headers_received(lambda m: None)
        client.on_body_data_received(lambda t: None)
        del client
    assert korvel._live_connection_count() == 0
