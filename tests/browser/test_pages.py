"""What a person sees and does in a real browser (headless Chromium)."""

import http.client
import threading

import pytest

import korvel
from korvel import (CallbackResource, UpdateLock, WApplication, WLineEdit, WPushButton, WText,
                    internal_path)
from serving import serving, serving_page


def websocket_args(tmp_path, on=True):
    """Server arguments that set <web-sockets> (on by default) through a wt_config.xml in
    tmp_path: off, the page uses a POST per event and the long poll."""
    config = tmp_path / "wt_config.xml"
    config.write_text('<server><application-settings location="*">'
                      f"<web-sockets>{'true' if on else 'false'}</web-sockets>"
                      "</application-settings></server>")
    return ["--config", str(config)]


@pytest.fixture(params=["http", "websocket"])
def transport(request, tmp_path):
    """How the page talks to the server: POSTs and the long poll (<web-sockets> off), or one
    WebSocket (the default); the server arguments that choose it."""
    return websocket_args(tmp_path, on=request.param == "websocket")


def served_app(build, path="/", transport=()):
    """Serves one entry point whose application is made by build(app)."""
    apps = []

    def factory(env):
        app = WApplication(env)
        apps.append(app)
        build(app)
        return app

    return serving(entry_points=[(path, factory)], extra_args=transport), apps


def click_app(before="before", label="Change", after="after"):
    """An application builder: a text that a button click changes."""

    def build(app):
        text = app.root.add_widget(WText(before))
        button = app.root.add_widget(WPushButton(label))
        button.clicked.connect(lambda: setattr(text, "text", after))

    return build


def test_click_changes_a_text(page, transport):
    server, _ = served_app(click_app(), transport=transport)
    with server as srv:
        page.goto(srv.url)
        page.get_by_text("before").wait_for()
        page.get_by_role("button", name="Change").click()
        page.get_by_text("after").wait_for()


# Each click sets the next text; the page then shows (textContent, the markup of the text).
TEXT_UPDATES = [
    ("<b>bold</b> start", "bold start", "<b>bold</b> start"),
    ("plain after markup", "plain after markup", "plain after markup"),
    ("fish &amp; chips", "fish & chips", "fish &amp; chips"),
    ("1 > 0, \"quoted\"", "1 > 0, \"quoted\"", "1 &gt; 0, \"quoted\""),
    ("<i>x</i><script>alert(1)</script>", "x", "<i>x</i>"),
]


def test_text_updates_show_as_markup_or_text(page):
    """An XHTML text's update shows its markup; one with nothing to parse shows as text, and
    takes the place of the markup before it."""
    def build(app):
        text = app.root.add_widget(WText("first"))
        text.id = "shown"
        button = app.root.add_widget(WPushButton("Next"))
        step = iter(TEXT_UPDATES)
        button.clicked.connect(lambda: setattr(text, "text", next(step)[0]))

    server, _ = served_app(build)
    with server as srv:
        page.goto(srv.url)
        page.get_by_text("first").wait_for()
        for _, shown, markup in TEXT_UPDATES:
            page.get_by_role("button", name="Next").click()
            page.wait_for_function("(s) => document.getElementById('shown').textContent === s",
                                   arg=shown)
            assert page.eval_on_selector("#shown", "e => e.innerHTML") == markup


# id: (the text, whether Python chose inline, the tag the page has).
BLOCK_TEXTS = {
    "heading": ("<h2>A heading</h2><p>and its paragraph</p>", None, "DIV"),
    "words": ("words <b>in a line</b>", None, "SPAN"),
    "chosen": ("<p>inline all the same</p>", True, "SPAN"),
}


def test_a_text_that_starts_with_a_block_element_is_a_block(page):
    """A WText whose XHTML starts with a block element is a div, which lays out as a block;
    one Python made inline stays a span; a text that becomes a paragraph becomes a div, the
    same widget, still listening."""
    def build(app):
        for text_id, (text, chosen, _) in BLOCK_TEXTS.items():
            text = app.root.add_widget(WText(text))
            text.id = text_id
            if chosen is not None:
                text.set_inline(chosen)
        grows = app.root.add_widget(WText("short"))
        grows.id = "grows"
        status = app.root.add_widget(WText("not clicked"))
        grows.clicked.connect(lambda: setattr(status, "text", f"clicked, inline {grows.inline}"))
        button = app.root.add_widget(WPushButton("Grow"))
        button.clicked.connect(lambda: setattr(grows, "text", "<p>now a paragraph</p>"))

    server, _ = served_app(build)
    with server as srv:
        page.goto(srv.url)
        page.get_by_text("and its paragraph").wait_for()
        for text_id, (_, _, tag) in BLOCK_TEXTS.items():
            assert page.eval_on_selector(f"#{text_id}", "e => e.tagName") == tag, text_id
        heading = page.locator("#heading").bounding_box()
        body = page.locator("body").bounding_box()
        assert heading["width"] >= body["width"] - 20, "a block takes the line's width"
        assert page.eval_on_selector("#grows", "e => e.tagName") == "SPAN"
        page.get_by_role("button", name="Grow").click()
        page.wait_for_function("document.getElementById('grows').tagName === 'DIV'")
        page.get_by_text("now a paragraph").click()
        page.get_by_text("clicked, inline False").wait_for()


def test_typed_text_reaches_python_unchanged(page, transport):
    def build(app):
        edit = app.root.add_widget(WLineEdit())
        echo = app.root.add_widget(WText(""))
        button = app.root.add_widget(WPushButton("Echo"))
        button.clicked.connect(lambda: setattr(echo, "text", "got:" + edit.text))

    server, _ = served_app(build, transport=transport)
    with server as srv:
        page.goto(srv.url)
        page.locator("input").fill("Grüße ✓ 😀")
        page.get_by_role("button", name="Echo").click()
        page.get_by_text("got:Grüße ✓ 😀").wait_for()


def test_mouse_event_details_and_modifiers(page):
    def build(app):
        out = app.root.add_widget(WText("none"))
        area = app.root.add_widget(korvel.WContainerWidget())  # no border: offsets are exact
        area.id = "area"
        area.set_width(100)
        area.set_height(50)
        area.clicked.connect(
            lambda e: setattr(out, "text", f"b={int(e.button)} m={e.modifiers} "
                                           f"x={e.widget.x} y={e.widget.y}"))

    server, _ = served_app(build)
    with server as srv:
        page.goto(srv.url)
        page.locator("#area").click(position={"x": 5, "y": 4}, modifiers=["Shift"])
        text = page.get_by_text("b=").text_content()
        fields = dict(part.split("=") for part in text.split())
        assert fields["b"] == "1" and fields["m"] == "1"
        assert abs(int(fields["x"]) - 5) <= 1 and abs(int(fields["y"]) - 4) <= 1


def test_keys_and_enter(page):
    def build(app):
        out = app.root.add_widget(WText("keys:"))
        edit = app.root.add_widget(WLineEdit())
        edit.key_went_down.connect(lambda e: setattr(out, "text", out.text + f" down{int(e.key)}"))
        edit.key_pressed.connect(lambda e: setattr(out, "text", out.text + f" press{e.char_code}"))
        edit.enter_pressed.connect(lambda: setattr(out, "text", out.text + " enter"))

    server, _ = served_app(build)
    with server as srv:
        page.goto(srv.url)
        page.locator("input").press("a")
        page.get_by_text("press97").wait_for()
        assert "down65" in page.get_by_text("keys:").text_content()
        page.locator("input").press("Enter")
        page.get_by_text("enter").wait_for()


def test_slot_connected_after_render_and_raising_slot(page, unraisable):
    def build(app):
        out = app.root.add_widget(WText("start"))
        first = app.root.add_widget(WPushButton("Arm"))
        second = app.root.add_widget(WPushButton("Fire"))

        def boom():
            raise RuntimeError("slot failure")

        second.clicked.connect(boom)
        first.clicked.connect(lambda: second.clicked.connect(lambda: setattr(out, "text", "fired")))

    server, _ = served_app(build)
    with server as srv:
        page.goto(srv.url)
        page.get_by_role("button", name="Arm").click()
        page.wait_for_timeout(100)
        page.get_by_role("button", name="Fire").click()
        page.get_by_text("fired").wait_for()
    assert any(u.exc_type is RuntimeError for u in unraisable)


def test_disconnect_all_slots_stops_clicks(page):
    count = []

    def build(app):
        out = app.root.add_widget(WText("0"))
        counter = app.root.add_widget(WPushButton("Count"))
        stopper = app.root.add_widget(WPushButton("Stop"))

        def bump():
            count.append(1)
            out.text = str(len(count))

        counter.clicked.connect(bump)
        stopper.clicked.connect(lambda: (counter.clicked.disconnect_all_slots(),
                                         setattr(out, "text", "stopped")))

    server, _ = served_app(build)
    with server as srv:
        page.goto(srv.url)
        page.get_by_role("button", name="Count").click()
        page.get_by_text("1", exact=True).wait_for()
        page.get_by_role("button", name="Stop").click()
        page.get_by_text("stopped").wait_for()
        page.get_by_role("button", name="Count").click()
        page.wait_for_timeout(300)
        assert count == [1]


def test_title_internal_path_and_back_button(page, transport):
    paths = []

    def build(app):
        app.title = "Korvel test"
        app.on_internal_path_changed(paths.append)
        app.root.add_widget(korvel.WAnchor(internal_path("/slide/3"), "Slide 3"))
        out = app.root.add_widget(WText("env:" + app.environment.internal_path))
        out.id = "env"

    server, _ = served_app(build, "/app", transport)
    with server as srv:
        page.goto(srv.url + "/app/start")
        assert page.title() == "Korvel test"
        assert page.locator("#env").text_content() == "env:/start"
        page.get_by_text("Slide 3").click()
        page.wait_for_function("location.pathname.endsWith('/slide/3')")
        page.go_back()
        page.wait_for_function("location.pathname.endsWith('/start')")
        # The page's event for the way back reaches Python after the address changed; on a
        # busy machine later than a fixed pause would wait.
        for _ in range(100):
            page.wait_for_timeout(100)
            if paths[-1:] == ["/start"]:
                break
    assert paths[:1] == ["/slide/3"] and paths[-1] == "/start"


def test_do_javascript_after_require(page):
    script = CallbackResource(lambda rq, rs: (rs.set_mime_type("text/javascript"),
                                              rs.write("window.libLoaded = 41;")))

    def fill(app):
        assert app.require("/lib.js")
        assert not app.require("/lib.js")
        app.do_javascript("window.answer = window.libLoaded + 1;")

    with serving_page(fill, resources=[("/lib.js", script)]) as srv:
        page.goto(srv.url)
        page.wait_for_function("window.answer === 42")


def test_push_from_background_threads(page, transport):
    holder = {}

    def build(app):
        app.enable_updates(True)
        holder["app"] = app
        holder["text"] = app.root.add_widget(WText("idle"))

    server, _ = served_app(build, transport=transport)
    with server as srv:
        page.goto(srv.url)
        page.get_by_text("idle").wait_for()
        app, text = holder["app"], holder["text"]

        def posted():
            text.text = "posted"
            app.trigger_update()

        srv.server.post(app.session_id, text.bind_safe(posted))
        page.get_by_text("posted").wait_for()

        def locker():
            lock = UpdateLock(app)
            assert lock
            text.text = "locked"
            app.trigger_update()
            del lock

        worker = threading.Thread(target=locker)
        worker.start()
        worker.join(5)
        page.get_by_text("locked").wait_for()


def test_defer_rendering_holds_the_answer(page):
    holder = {}

    def build(app):
        holder["app"] = app
        text = app.root.add_widget(WText("waiting"))
        button = app.root.add_widget(WPushButton("Later"))

        def clicked():
            app.defer_rendering()
            text.text = "resumed"
            threading.Timer(0.3, lambda: holder["server"].post(app.session_id,
                                                                app.resume_rendering)).start()

        button.clicked.connect(clicked)

    server, _ = served_app(build)
    with server as srv:
        holder["server"] = srv.server
        try:
            page.goto(srv.url)
            page.get_by_role("button", name="Later").click()
            page.wait_for_timeout(100)
            assert page.get_by_text("waiting").count() == 1
            page.get_by_text("resumed").wait_for()
        finally:
            # The server's entry point reaches holder through the factory: a cycle
            # through C++ that Python's collector cannot see.
            holder.clear()


def test_two_browsers_get_independent_sessions(new_context):
    server, apps = served_app(click_app("fresh", "Mark", "marked"))
    with server as srv:
        one, two = new_context(), new_context()
        try:
            p1, p2 = one.new_page(), two.new_page()
            p1.goto(srv.url)
            p2.goto(srv.url)
            p1.get_by_role("button", name="Mark").click()
            p1.get_by_text("marked").wait_for()
            assert p2.get_by_text("fresh").count() == 1
            assert apps[0].session_id != apps[1].session_id
        finally:
            one.close()
            two.close()


def test_quit_ends_the_session(page, transport):
    clicks = []

    def build(app):
        button = app.root.add_widget(WPushButton("Quit"))
        button.clicked.connect(lambda: (clicks.append(1), app.quit()))

    server, _ = served_app(build, transport=transport)
    with server as srv:
        page.goto(srv.url)
        page.get_by_role("button", name="Quit").click()
        page.get_by_text("session has ended", exact=False).wait_for()
        page.get_by_role("button", name="Quit").click(force=True)
        page.wait_for_timeout(300)
    assert clicks == [1]


# A socket that closes right after carrying its first event: the answer never arrives on it.
DROP_SOCKET_AFTER_EVENT = """
const Native = window.WebSocket;
window.WebSocket = class extends Native {
  send(data) {
    super.send(data);
    if (String(data).indexOf('seq=') >= 0) this.close();
  }
};
"""


@pytest.mark.parametrize("case", ["default", "socket-fails", "off"])
def test_events_go_over_the_socket_unless_it_fails_or_is_off(page, tmp_path, case):
    clicks = []

    def build(app):
        text = app.root.add_widget(WText("clicks 0"))
        button = app.root.add_widget(WPushButton("Count"))

        def clicked():
            clicks.append(1)
            text.text = f"clicks {len(clicks)}"

        button.clicked.connect(clicked)

    if case == "socket-fails":
        page.add_init_script(DROP_SOCKET_AFTER_EVENT)
    posts, sockets, sent = [], [], []
    page.on("request", lambda r: posts.append(r.url) if r.method == "POST" else None)
    page.on("websocket", sockets.append)
    # From the socket's first event on: the frame may be dispatched before the test's own
    # wait for it begins.
    page.on("websocket", lambda socket: socket.on("framesent", sent.append))
    # No configuration: <web-sockets> is on unless it says false.
    server, _ = served_app(build, transport=websocket_args(tmp_path, on=False)
                           if case == "off" else ())
    with server as srv:
        if case == "off":
            page.goto(srv.url)
        else:
            with page.expect_websocket() as opened:
                page.goto(srv.url)
            if not sent:
                opened.value.wait_for_event("framesent")  # the keep-alive it starts with
        for n in (1, 2, 3):
            page.get_by_role("button", name="Count").click()
            page.get_by_text(f"clicks {n}").wait_for()
    # Each click counted once: an event the socket lost went again, with its seq, over HTTP.
    assert len(clicks) == 3
    events = [url for url in posts if "request=event" in url]
    assert len(events) == (0 if case == "default" else 3)
    if case == "off":
        assert sockets == []


# Without a socket the runtime sent nothing until the first event or keep-alive, so an open
# page the user had not touched yet left its session unconfirmed: the first to go when the
# sessions reach max-sessions. The runtime confirms it as it starts, with a keep-alive.
def test_an_open_page_confirms_its_session_before_any_event(page, tmp_path):
    config = tmp_path / "wt_config.xml"
    config.write_text('<server><application-settings location="*">'
                      "<web-sockets>false</web-sockets><session-management>"
                      "<max-sessions>1</max-sessions></session-management>"
                      "</application-settings></server>")
    server, _ = served_app(click_app(), transport=["--config", str(config)])
    with server as srv:
        with page.expect_response(lambda r: "request=keepalive" in r.url) as confirmed:
            page.goto(srv.url)
        assert confirmed.value.status == 200
        connection = http.client.HTTPConnection("127.0.0.1", srv.port, timeout=10)
        try:
            connection.request("GET", "/", headers={"Accept": "text/html"})
            assert connection.getresponse().status == 503  # the one place is the page's
        finally:
            connection.close()
        page.get_by_role("button", name="Change").click()
        page.get_by_text("after").wait_for()


# --- markup in a text cannot take over the page -----------------------------------------------

# Names on document that shadow what the runtime calls; filtered markup loses them, but a
# script may put such elements on the page too.
SHADOWING = '<img name="getElementById" src="x"/><img name="querySelectorAll" src="x"/>'


@pytest.mark.parametrize("how", ["page", "update", "script"])
def test_markup_cannot_stop_the_runtime(page, how):
    """<img name="getElementById"> in a text stopped the runtime starting, or every update
    after the one that added it: updates must keep arriving."""
    errors = []
    page.on("pageerror", lambda e: errors.append(str(e)))
    page.on("console", lambda m: errors.append(m.text) if m.text.startswith("korvel") else None)

    def build(app):
        if how == "page":
            app.root.add_widget(WText(SHADOWING))
        out = app.root.add_widget(WText("clicks 0"))
        add = app.root.add_widget(WPushButton("Add"))
        if how == "script":
            add.clicked.connect(lambda: app.do_javascript(
                f"document.body.insertAdjacentHTML('beforeend', '{SHADOWING}');"))
        else:
            add.clicked.connect(lambda: app.root.add_widget(WText(SHADOWING)))
        count = app.root.add_widget(WPushButton("Count"))
        count.clicked.connect(lambda: setattr(out, "text", f"clicks {int(out.text[7:]) + 1}"))

    server, _ = served_app(build)
    with server as srv:
        page.goto(srv.url)
        if how != "page":
            page.get_by_role("button", name="Add").click()
        for n in (1, 2):
            page.get_by_role("button", name="Count").click()
            page.get_by_text(f"clicks {n}").wait_for()
    assert errors == []


# "out" has the shape of a toolkit id, which the filter drops; "total" stays in the markup.
@pytest.mark.parametrize("set_id", ["out", "total", None], ids=["out", "total", "toolkit-id"])
def test_markup_with_a_widgets_id_does_not_take_its_updates(page, set_id):
    """A <span id="out"> earlier in the page received the updates meant for the widget out."""

    def build(app):
        out = WText("widget before")
        if set_id:
            out.id = set_id
        app.root.add_widget(WText(f'<span id="{out.id}">markup stays</span>'))
        app.root.add_widget(out)
        button = app.root.add_widget(WPushButton("Change"))
        button.clicked.connect(lambda: setattr(out, "text", "widget after"))

    server, _ = served_app(build)
    with server as srv:
        page.goto(srv.url)
        page.get_by_role("button", name="Change").click()
        page.get_by_text("widget after").wait_for()
        assert page.get_by_text("markup stays").count() == 1


@pytest.mark.parametrize("set_id", [True, False], ids=["set-id", "toolkit-id"])
def test_markup_with_a_line_edits_name_does_not_change_its_value(page, set_id):
    """An <a name="le"> made the server read 'undefined' as the text typed into the line
    edit le: the typed text must reach the server."""

    def build(app):
        edit = WLineEdit()
        if set_id:
            edit.id = "le"
        app.root.add_widget(WText(f'<a name="{edit.id}">anchor</a>'))
        app.root.add_widget(edit)
        echo = app.root.add_widget(WText(""))
        button = app.root.add_widget(WPushButton("Echo"))
        button.clicked.connect(lambda: setattr(echo, "text", "got:" + edit.text))

    server, _ = served_app(build)
    with server as srv:
        page.goto(srv.url)
        page.locator("input").fill("typed")
        page.get_by_role("button", name="Echo").click()
        page.get_by_text("got:typed").wait_for()


def test_markup_inside_a_listening_widget_does_not_take_its_events(page):
    """The element an event is reported for is the toolkit's: markup inside a listening text
    that carries another widget's id and listener (as unfiltered markup could) must not
    turn a click on the text into a click on that widget."""
    clicks = []

    def build(app):
        other = app.root.add_widget(WPushButton("Other"))
        other.clicked.connect(lambda: clicks.append("other"))
        text = app.root.add_widget(WText("<b>inside</b>"))
        text.clicked.connect(lambda: clicks.append("text"))
        done = app.root.add_widget(WText(""))
        text.clicked.connect(lambda: setattr(done, "text", "clicked"))

    server, _ = served_app(build)
    with server as srv:
        page.goto(srv.url)
        page.evaluate("""() => {
            const other = document.querySelector('button');
            const b = document.querySelector('b');
            b.id = other.id;
            b.setAttribute('data-wt-ev', other.getAttribute('data-wt-ev'));
        }""")
        page.get_by_text("inside").click()
        page.get_by_text("clicked").wait_for()
    assert clicks == ["text"]


# --- internal-path links under an entry point ---------------------------------------------------

@pytest.mark.parametrize("path, seen", [
    ("/about", "/about"),
    ("//evil.example/x", "/evil.example/x"),
    ("/a b?c#d", "/a b?c#d"),
], ids=["plain", "network-path", "encoded"])
def test_internal_path_link_is_the_url_of_that_path(page, context, path, seen):
    """WAnchor(internal_path("/about")) under /app rendered href="/about", a 404 in a new tab:
    the href, opened directly, must serve the application at that internal path, and be the
    URL a left click pushes."""

    def build(app):
        app.root.add_widget(korvel.WAnchor(internal_path(path), "Go"))
        app.root.add_widget(WText("env:" + app.environment.internal_path))

    server, _ = served_app(build, "/app")
    with server as srv:
        page.goto(srv.url + "/app")
        page.get_by_text("env:/", exact=True).wait_for()
        link = page.get_by_role("link", name="Go")
        href = link.get_attribute("href")
        assert href.startswith("/app/")
        resolved = link.evaluate("a => a.href")

        tab = context.new_page()
        tab.goto(resolved)
        tab.get_by_text("env:" + seen, exact=True).wait_for()
        tab.close()

        link.click()
        page.wait_for_function("u => location.href === u", arg=resolved)


def tab_app(pushed_texts):
    """An application builder for the tabs test: a click counter, and a text that the test
    changes from another thread (pushed_texts: session id -> (app, text))."""

    def build(app):
        app.enable_updates(True)
        count = app.root.add_widget(WText("clicks 0"))
        pushed = app.root.add_widget(WText("pushed none"))
        button = app.root.add_widget(WPushButton("Count"))
        button.clicked.connect(
            lambda: setattr(count, "text", f"clicks {int(count.text.split()[1]) + 1}"))
        pushed_texts[app.session_id] = (app, pushed)

    return build


def boot_of(page):
    return page.evaluate("JSON.parse(document.getElementById('wt-boot').textContent)")


# A page load in a second tab set a new session cookie over the first tab's, which then
# showed "The session has ended" at its next event: every tab of one browser keeps its own
# session (clicks and pushes), also after a reload of either, and only that browser gets in.
def test_tabs_of_one_browser_keep_their_sessions(new_context, context, transport):
    pushed_texts = {}
    server, _ = served_app(tab_app(pushed_texts), transport=transport)
    with server as srv:
        try:
            tabs = [context.new_page(), context.new_page()]
            for tab in tabs:
                tab.goto(srv.url)
                tab.get_by_text("clicks 0").wait_for()
            cookie = {c["name"]: c for c in context.cookies()}["wtbrowser"]
            assert cookie["httpOnly"] and cookie["sameSite"] == "Strict"

            clicks = [0, 0]  # by tab, since its last load

            def exercise(n, mark):
                tab = tabs[n]
                clicks[n] += 1
                tab.bring_to_front()  # as a person does; a background tab's frames are slow
                tab.get_by_role("button", name="Count").click()
                tab.get_by_text(f"clicks {clicks[n]}").wait_for()
                app, text = pushed_texts[boot_of(tab)["sid"]]

                def posted():
                    text.text = f"pushed {mark}"
                    app.trigger_update()

                srv.server.post(app.session_id, text.bind_safe(posted))
                tab.get_by_text(f"pushed {mark}").wait_for()

            for round_ in (1, 2):  # the first tab's turn comes after the second tab's load
                for n in (0, 1):
                    exercise(n, f"{n}.{round_}")
            for reloaded in (1, 0):
                tabs[reloaded].reload()
                tabs[reloaded].get_by_text("clicks 0").wait_for()
                clicks[reloaded] = 0
                for n in (0, 1):
                    exercise(n, f"{n}.r{reloaded}")
            assert not any(tab.evaluate("Wt.isEnded()") for tab in tabs)

            # Another browser with the first tab's id and token, but its own cookie, or none.
            stranger = new_context()
            try:
                other = stranger.new_page()
                other.goto(srv.url)
                other.get_by_text("clicks 0").wait_for()
                boot = boot_of(tabs[0])
                body = f"sid={boot['sid']}&tok={boot['tok']}&seq=50&ack=0"
                post = """([body, credentials]) => fetch('/?request=event', {method: 'POST',
                    headers: {'Content-Type': 'application/x-www-form-urlencoded'}, body,
                    credentials}).then(r => r.status)"""
                assert other.evaluate(post, [body, "same-origin"]) == 403
                assert other.evaluate(post, [body, "omit"]) == 403
            finally:
                stranger.close()
            exercise(0, "0.after")  # the refusals touched nothing
        finally:
            # The builder reaches pushed_texts through the factory: a cycle through C++.
            pushed_texts.clear()
