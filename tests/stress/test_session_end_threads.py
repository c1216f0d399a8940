"""Python threads that keep using a session's widgets while the session ends.

The session ends by time-out, by app.quit() and by a server stop while a few Python threads
read and change its widgets in a loop, most of them refused (RuntimeError: the threads do
not hold the session), some of them allowed (under an UpdateLock; widgets that belong to no
session). A widget's destructor used to untie it from its session before its Python handle
was made unusable, and a thread let in between used a half-destroyed widget: the process
crashed. Now no use may reach a widget being destroyed, and once the session is gone every
use of its widgets raises RuntimeError or the TypeError of a deleted object.

Each mode runs in a process of its own, so that a crash fails the test instead of pytest.
"""

import json
import textwrap

import pytest
from serving import python_process

SCRIPT = r"""
import http.client, json, socket, sys, threading, time, warnings

import _korvel
import korvel
from korvel import (UpdateLock, WApplication, WContainerWidget, WDialog, WLineEdit, WMenu,
                    WMenuItem, WPoint, WPopupMenu, WStackedWidget, WText)

MODE, CONFIG, ROUNDS = sys.argv[1], sys.argv[2], int(sys.argv[3])
SESSIONS = 2      # per round
THREADS = 3       # per session
WIDGETS = 30      # texts per session, each with a Python handle
BOUND = 30.0      # seconds for anything to happen that the script waits for

# A deleted widget's handle raises TypeError with nanobind's RuntimeWarning; the threads
# count the TypeErrors and need no warnings.
warnings.simplefilter("ignore", RuntimeWarning)
# Hand the interpreter lock from thread to thread often: the destructors wait for it.
sys.setswitchinterval(0.0002)


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def factory(env, made):
    app = WApplication(env)
    box = app.root.add_widget(WContainerWidget())
    texts = [box.add_widget(WText(f"text {i}")) for i in range(WIDGETS)]
    edit = app.root.add_widget(WLineEdit("edit"))
    # Where the threads holding the session's lock add widgets and clear them again.
    scratch = app.root.add_widget(WContainerWidget())
    # The contents of a menu item loaded lazily: the session owns it, outside its tree.
    stack = app.root.add_widget(WStackedWidget())
    menu = app.root.add_widget(WMenu(stack))
    menu.add_item(WMenuItem("shown"))
    lazy = WText("not shown yet")
    menu.add_item(WMenuItem("lazy", lazy))
    # Objects Python owns that live in the session's dialog layer: one kept past the end,
    # one the threads drop while the session lives (its session destroys it).
    kept = WDialog("kept")
    kept.contents.add_widget(WText("inside"))
    kept.show()
    dropped = WDialog("dropped")
    inside = dropped.contents.add_widget(WText("inside"))  # keeps no handle of the dialog alive
    dropped.show()
    popup = WPopupMenu()
    popup.add_item("item")
    popup.popup(WPoint(5, 5))
    made.append({"app": app, "box": box, "texts": texts, "edit": edit, "scratch": scratch,
                 "scratched": [scratch.add_widget(WText("scratched"))], "lazy": lazy,
                 "kept": kept, "kept contents": kept.contents, "dropped": [dropped],
                 "dropped inside": inside, "popup": popup})
    return app


def open_session(port):
    connection = http.client.HTTPConnection("127.0.0.1", port, timeout=10)
    try:
        connection.request("GET", "/", headers={"Accept": "text/html"})
        response = connection.getresponse()
        response.read()
        return response.status
    finally:
        connection.close()


def uses(s, n):
    # What a thread does with one session's handles, round n: (name, action) pairs.
    text = s["texts"][n % WIDGETS]
    return [
        ("read a text", lambda: text.text),
        ("set a text", lambda: setattr(text, "text", f"set {n}")),
        ("add a child", lambda: s["box"].add_widget(WText("new"))),
        ("count the children", lambda: s["box"].count),
        ("clear the box", lambda: s["box"].clear() if n % 50 == 49 else None),
        ("read an edit", lambda: s["edit"].text),
        ("set a scratched text", lambda: setattr(s["scratched"][-1], "text", f"s {n}")),
        ("hide an edit", lambda: setattr(s["edit"], "hidden", n % 2 == 0)),
        ("set the lazy contents", lambda: setattr(s["lazy"], "text", f"lazy {n}")),
        ("read the lazy contents", lambda: s["lazy"].text),
        ("title a kept dialog", lambda: setattr(s["kept"], "window_title", f"kept {n}")),
        ("add to a kept dialog", lambda: s["kept contents"].add_widget(WText("x"))),
        ("set a text in a dropped dialog", lambda: setattr(s["dropped inside"], "text", "x")),
        ("drop a dialog", lambda: s["dropped"].clear() if n == 20 else None),
        ("style a popup", lambda: s["popup"].add_style_class(f"c{n % 3}")),
        ("read the title", lambda: s["app"].title),
        ("read the root", lambda: s["app"].root.count),
        ("read the session id", lambda: s["app"].session_id),
        ("lock and set", lambda: locked_set(s, text, n)),
    ]


def locked_set(s, text, n):
    lock = UpdateLock(s["app"])
    try:
        if lock:
            text.text = f"locked {n}"
            s["texts"][(n + 1) % WIDGETS].text = "locked too"
            if n % 10 == 9:
                s["scratch"].clear()  # the threads' handles of its children: deleted now
            s["scratched"][-1:] = [s["scratch"].add_widget(WText(f"scratched {n}"))]
    finally:
        del lock


def hammer(s, stop, under_way, tally, unexpected):
    n = 0
    while not stop.is_set() and n < 200_000:
        if n == 1:
            under_way.release()  # one whole round done
        for name, action in uses(s, n):
            try:
                action()
                outcome = "done"
            except RuntimeError as e:
                outcome = "refused"
                if "does not hold" not in str(e):
                    unexpected.append(f"{name}: {e!r}")
            except TypeError:
                outcome = "deleted"
            except Exception as e:  # reported below
                outcome = "other"
                unexpected.append(f"{name}: {e!r}")
            tally[outcome] = tally.get(outcome, 0) + 1
        n += 1


def check_after_end(s, unexpected):
    # Every handle of the session's widgets is refused or deleted; what Python owns stays.
    for name, action in uses(s, 0):
        if name in ("set the lazy contents", "read the lazy contents", "title a kept dialog",
                    "add to a kept dialog", "drop a dialog", "style a popup", "clear the box"):
            continue
        try:
            action()
            unexpected.append(f"after the end, {name}: not refused")
        except (RuntimeError, TypeError):
            pass
    for name in ("lazy", "dropped inside"):
        try:
            s[name].text
            unexpected.append(f"after the end, {name}: usable")
        except TypeError:
            pass
    s["kept"].window_title = "after"
    s["kept contents"].add_widget(WText("after"))
    if s["kept"].window_title != "after":
        unexpected.append("the kept dialog lost its title")
    s["popup"].add_style_class("after")


def one_round(round_number, report):
    port = free_port()
    made = []
    server = korvel.WServer()
    server.set_server_configuration(
        ["stress", "--http-address", "127.0.0.1", "--http-port", str(port), "--docroot", ".",
         "--threads", "4", "--config", CONFIG])
    server.add_entry_point(korvel.EntryPointType.Application,
                           lambda env: factory(env, made), "/")
    assert server.start()
    try:
        statuses = [open_session(port) for _ in range(SESSIONS)]
        assert statuses == [200] * SESSIONS, statuses
        stop, under_way = threading.Event(), threading.Semaphore(0)
        tally, unexpected = {}, []
        threads = [threading.Thread(target=hammer, args=(s, stop, under_way, tally, unexpected))
                   for s in made for _ in range(THREADS)]
        for t in threads:
            t.start()
        for _ in threads:
            under_way.acquire(timeout=BOUND)
        if MODE == "quit":
            for s in made:
                server.post(s["app"].session_id, s["app"].quit)
        elif MODE == "stop":
            server.stop()
        # (time-out: the sessions end by themselves, two seconds after their page load)
        deadline = time.monotonic() + BOUND
        while _korvel._live_session_count() and time.monotonic() < deadline:
            time.sleep(0.05)
        ended = _korvel._live_session_count() == 0
        time.sleep(0.1)  # the threads go on a little past the end
        stop.set()
        for t in threads:
            t.join(BOUND)
        stuck = sum(t.is_alive() for t in threads)
        for s in made:
            check_after_end(s, unexpected)
    finally:
        server.stop()
    report.append({"ended": ended, "stuck": stuck, "tally": tally,
                   "unexpected": unexpected[:10]})


report = []
for r in range(ROUNDS):
    one_round(r, report)
print("report " + json.dumps(report), flush=True)
"""


def run(tmp_path, mode, rounds):
    config = tmp_path / "wt_config.xml"
    config.write_text(
        '<server><application-settings location="*"><session-management>'
        "<timeout>2</timeout></session-management></application-settings></server>")
    script = tmp_path / "hammer.py"
    script.write_text(textwrap.dedent(SCRIPT))
    with python_process([script, mode, config, rounds]) as process:
        out, err = process.communicate(timeout=240)
    assert process.returncode == 0, f"exit status {process.returncode}\n{err[-4000:]}"
    assert "Fatal Python error" not in err and "Traceback" not in err, err[-4000:]
    lines = [line for line in out.splitlines() if line.startswith("report ")]
    assert len(lines) == 1, out
    return json.loads(lines[0][len("report "):])


@pytest.mark.parametrize("mode, rounds", [("timeout", 2), ("quit", 3), ("stop", 3)],
                         ids=["time-out", "quit", "server stop"])
def test_threads_using_a_sessions_widgets_while_it_ends(tmp_path, mode, rounds):
    for n, result in enumerate(run(tmp_path, mode, rounds)):
        assert result["ended"] and not result["stuck"], (n, result)
        assert result["unexpected"] == [], (n, result)
        # The threads were refused while the session lived, and found its widgets deleted
        # once it had ended.
        assert result["tally"].get("refused", 0) > 0, (n, result)
        assert result["tally"].get("deleted", 0) > 0, (n, result)
        assert result["tally"].get("other", 0) == 0, (n, result)
