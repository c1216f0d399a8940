"""examples/deploy/ as a user runs it: HAProxy in front of several processes on loopback.

Each browser (its own cookies, connecting from 127.0.0.2 so that its address differs from
the balancer's) opens a session through the balancer; every later request of that session
(an event, a long poll, its resource, the WebSocket) must reach the process that made it, the
application must see the browser's address and scheme as the balancer forwards them (never
what the browser claims about itself), the docroot's small files come from the balancer,
and the script stops everything it started."""

import json

import pytest

from deploying import (CLIENT, DEPLOY, Browser, Deployment, deployed, listening, needs_haproxy,
                       self_signed_pem)

pytestmark = needs_haproxy


@pytest.fixture(scope="module")
def deployment(tmp_path_factory):
    tmp = tmp_path_factory.mktemp("deploy")
    with deployed(3, tmp, self_signed_pem(tmp)) as running:
        yield running


def test_each_session_keeps_reaching_the_process_that_made_it(deployment):
    sessions = [Browser(deployment.port).open() for _ in range(2 * deployment.count)]
    assert len({s.process for s in sessions}) == deployment.count, "round robin over all"
    for n, session in enumerate(sessions):
        answer = session.navigate(f"/event{n}")
        assert f"/event{n} answered by {session.process}" in answer
        assert session.fetch_resource() == session.process
        answer = session.navigate_over_socket(f"/socket{n}")
        assert f"/socket{n} answered by {session.process}" in answer


def test_a_long_poll_reaches_the_process_that_made_its_session(deployment):
    # /push has the server push a text a moment after the event: the poll gets it, from the
    # session's own process.
    session = Browser(deployment.port).open()
    answer = json.loads(session.navigate("/push"))
    assert "/push answered by " + session.process in json.dumps(answer)
    assert "pushed by " + session.process in session.poll(answer["n"])


def test_a_browsers_later_page_loads_stay_on_its_process(deployment):
    browser = Browser(deployment.port)
    first, second = browser.open(), browser.open()
    assert first.process == second.process
    assert "answered by " + first.process in first.navigate("/first")


def test_the_application_sees_the_browser_as_the_balancer_forwards_it(deployment):
    # What the browser says about itself is dropped at the balancer: the address is the one
    # the balancer saw, the scheme that of the balancer's own listener.
    session = Browser(deployment.port).open(**{"X-Forwarded-For": "203.0.113.7",
                                               "X-Forwarded-Proto": "https"})
    assert session.client == f"{CLIENT} over http"


def test_over_tls_at_the_balancer_the_application_sees_https(deployment):
    # The balancer ends TLS and says so; the processes behind it speak plain HTTP.
    if deployment.tls_port is None:
        pytest.skip("the openssl command is not installed")
    browser = Browser(deployment.tls_port, tls=True)
    session = browser.open(**{"X-Forwarded-Proto": "http"})
    assert session.client == f"{CLIENT} over https"
    assert f"/tls answered by {session.process}" in session.navigate("/tls")


def test_a_process_believes_forwarded_headers_only_from_the_balancer(deployment):
    # Straight to a process from another address: not a trusted proxy, so its claims are
    # ignored.
    session = Browser(deployment.port + 1).open(**{"X-Forwarded-For": "203.0.113.7",
                                                   "X-Forwarded-Proto": "https"})
    assert session.client == f"{CLIENT} over http"


def test_the_docroots_small_files_come_from_the_balancer(deployment):
    status, headers, body = Browser(deployment.port).request("GET", "/robots.txt")
    assert status == 200
    assert headers["X-Served-By"] == "balancer"
    assert body == (DEPLOY / "docroot" / "robots.txt").read_bytes()


def test_stopping_the_script_stops_everything_it_started(tmp_path):
    deployed = Deployment(2, tmp_path)
    ports = range(deployed.port, deployed.port + 3)
    assert all(listening(port) for port in ports)
    try:
        assert deployed.stop() == 0
    finally:
        deployed.kill()
    assert not any(listening(port) for port in ports)
    assert not list(tmp_path.glob("korvel-deploy.*")), "its run directory is removed"
