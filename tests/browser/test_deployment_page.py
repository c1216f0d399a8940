"""A page in Chromium through the balancer of examples/deploy/ (its style sheet from the
balancer), beside a protocol-level session on the other process: each keeps reaching its
own process; stopping one process
ends only its sessions (the page shows the ended state), the other process's sessions go
on, and new sessions, the reloaded page's too, go to the survivor. It takes some six
seconds: two processes and the balancer start, and the first request that finds the stopped
process waits the balancer's one-second turn-around before it goes to the survivor."""

import os
import re
import signal

from deploying import Browser, deployed, needs_haproxy

pytestmark = needs_haproxy

ENDED = "The session has ended"


def served_by(page):
    page.get_by_text("Served by process").wait_for()
    return re.search(r"process \d+", page.get_by_text("Served by process").inner_text()).group(0)


def test_stopping_one_process_ends_only_its_sessions(page, tmp_path):
    with deployed(2, tmp_path) as deployment:
        url = f"http://127.0.0.1:{deployment.port}/"
        with page.expect_response(lambda r: r.url.endswith("/style.css")) as sheet:
            page.goto(url)
        assert sheet.value.ok and sheet.value.headers["x-served-by"] == "balancer"
        doomed = served_by(page)
        page.get_by_role("button", name="Where am I?").click()
        page.get_by_text(f"answered by {doomed}").wait_for()

        other = Browser(deployment.port).open()
        while other.process == doomed:
            other = Browser(deployment.port).open()
        survivor = other.process
        assert f"answered by {survivor}" in other.navigate("/before")

        os.kill(int(doomed.split()[1]), signal.SIGTERM)
        page.get_by_text(ENDED, exact=False).wait_for()

        assert f"/after answered by {survivor}" in other.navigate("/after")
        assert Browser(deployment.port).open().process == survivor
        page.reload()
        assert served_by(page) == survivor
        page.get_by_role("button", name="Where am I?").click()
        page.get_by_text(f"answered by {survivor}").wait_for()
