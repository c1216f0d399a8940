import gc
import json
import warnings
import weakref

import _korvel_fixture
import pytest

import korvel
from korvel import CallbackResource, WLink


def serve(resource, **kw):
    status, headers, body = _korvel_fixture.serve(resource, **kw)
    return status, {k.lower(): v for k, v in headers}, body


def test_construction_needs_a_callable():
    with pytest.raises(TypeError):
        CallbackResource(42)
    CallbackResource(print)
    assert isinstance(CallbackResource(print), korvel.WResource)


def test_handler_receives_request_and_response():
    seen = {}

    def handler(request, response):
        seen["types"] = (type(request), type(response))
        response.set_status(201)
        response.set_mime_type("application/json")
        response.add_header("X-Dup", "1")
        response.add_header("X-Dup", "2")
        response.insert_header("X-One", "a")
        response.insert_header("x-one", "b")
        response.write(json.dumps({
            "method": request.method,
            "query": request.query_string,
            "first": request.get_parameter("n"),
            "all": request.get_parameter_values("n"),
            "absent": request.get_parameter("zz"),
            "absent_all": request.get_parameter_values("zz"),
            "params": request.parameters,
            "header": request.header_value("X-Test"),
            "no_header": request.header_value("X-None"),
            "cookie": request.cookie_value("c"),
            "no_cookie": request.cookie_value("zz"),
            "cookies": request.cookies,
            "length": request.content_length,
        }))
        return "ignored"

    status, headers, body = serve(
        CallbackResource(handler), query="n=a&n=b",
        headers=[("X-Test", "hi"), ("Cookie", "c=1; d=2")])
    assert status == 201
    assert seen["types"] == (korvel.Http.Request, korvel.Http.Response)
    assert headers["content-type"] == "application/json"
    assert headers["x-one"] == "b"
    data = json.loads(body)
    assert data == {
        "method": "GET", "query": "n=a&n=b", "first": "a", "all": ["a", "b"], "absent": None,
        "absent_all": [], "params": {"n": ["a", "b"]}, "header": "hi", "no_header": "",
        "cookie": "1", "no_cookie": None, "cookies": {"c": "1", "d": "2"}, "length": 0,
    }


def test_raw_body_and_form_body():
    bodies = []

    def handler(request, response):
        bodies.append((request.body(), request.body(), request.get_parameter("x")))
        response.write(b"\x00\xff")

    status, _, body = serve(CallbackResource(handler), method="POST",
                            headers=[("Content-Type", "application/octet-stream")],
                            body=b"\x00\x01raw")
    assert (status, body) == (200, b"\x00\xff")
    serve(CallbackResource(handler), method="POST",
          headers=[("Content-Type", "application/x-www-form-urlencoded")], body=b"x=1")
    assert bodies == [(b"\x00\x01raw", b"", None), (b"", b"", "1")]


def test_write_str_is_utf8_and_bytearray_is_refused():
    errors = []

    def handler(request, response):
        response.write("é")
        try:
            response.write(bytearray(b"x"))
        except TypeError:
            errors.append("bytearray")
        try:
            response.set_content_length(-1)
        except TypeError:
            errors.append("negative")

    assert serve(CallbackResource(handler))[2] == b"\xc3\xa9"
    assert errors == ["bytearray", "negative"]


def test_header_injection_is_refused():
    def handler(request, response):
        with pytest.raises(RuntimeError):
            response.add_header("X-Bad", "a\r\nSet-Cookie: x=1")
        response.write("ok")

    status, headers, body = serve(CallbackResource(handler))
    assert body == b"ok" and "set-cookie" not in headers


def test_raising_handler_is_reported_and_answers_500(unraisable):
    def handler(request, response):
        raise ValueError("broken")

    resource = CallbackResource(handler)
    status, _, body = serve(resource)
    assert (status, body) == (500, b"")
    assert len(unraisable) == 1
    report = unraisable[0]
    assert report.exc_type is ValueError
    assert "broken" in str(report.exc_value) and "Traceback" in str(report.exc_value)
    assert report.object is handler
    del report  # its traceback refers back to this frame
    assert serve(resource)[0] == 500  # the next request calls it again


def test_handler_that_wrote_keeps_its_output(unraisable):
    def handler(request, response):
        response.write("partial")
        raise KeyError("late")

    status, _, body = serve(CallbackResource(handler))
    assert (status, body) == (200, b"partial")
    assert unraisable[0].exc_type is KeyError


def test_wrong_arity_is_a_type_error_report(unraisable):
    # An error without a traceback was reported as "<error while formatting exception>".
    resource = CallbackResource(lambda request: None)
    assert serve(resource)[0] == 500
    assert unraisable[0].exc_type is TypeError
    assert str(unraisable[0].exc_value).endswith(
        ".<lambda>() takes 1 positional argument but 2 were given")


def test_unbuildable_exception_type_reports_the_original(unraisable):
    class Picky(Exception):
        def __init__(self, a, b):
            super().__init__(a, b)

    def handler(request, response):
        raise Picky(1, 2)

    serve(CallbackResource(handler))
    assert unraisable[0].exc_type is Picky


def test_kept_request_is_unusable_after_the_call():
    kept = []
    resource = CallbackResource(lambda request, response: kept.append(request))
    serve(resource)
    serve(resource)
    assert kept[0] is not kept[1]
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", RuntimeWarning)
        with pytest.raises(TypeError):
            kept[0].method  # noqa: B018


def test_subclass_serves_the_same_way():
    class Mine(CallbackResource):
        pass

    resource = Mine(lambda request, response: response.write("sub"))
    assert isinstance(resource, Mine)
    assert serve(resource)[2] == b"sub"


def test_link_keeps_resource_alive():
    calls = []
    link = WLink(CallbackResource(lambda rq, rs: calls.append(1)))
    gc.collect()
    assert link.url != ""
    del link
    gc.collect()


class _Holder:
    """A weakly referenceable object holding a resource whose handler refers to it."""


def _resource_in_a_cycle(kind):
    holder = _Holder()
    holder.resource = kind(lambda request, response: response.write(type(holder).__name__))
    assert serve(holder.resource)[2] == b"_Holder"
    return weakref.ref(holder)


def test_a_resource_whose_handler_refers_to_it_is_collected():
    # A handler that refers to its resource is a cycle through C++ that the collector could
    # not see, so it was never freed.
    holder = _resource_in_a_cycle(CallbackResource)
    gc.collect()
    assert holder() is None


def test_a_subclass_resource_in_a_cycle_is_left_alone():
    # A subclass's instance is a second handle of the resource its __new__ made: the handler
    # must not be reported twice (the collector's counts would go wrong and free live
    # objects). Such a cycle stays; breaking it by hand frees it.
    holder = _resource_in_a_cycle(type("Sub", (CallbackResource,), {}))
    gc.collect()
    assert holder() is not None
    assert serve(holder().resource)[2] == b"_Holder"
    holder().resource = None
    gc.collect()
    assert holder() is None
