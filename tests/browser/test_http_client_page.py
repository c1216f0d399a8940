"""Http.Client inside a session, seen in a real browser (headless Chromium)."""


from korvel import CallbackResource, Http, WApplication, WPushButton, WText
from serving import serving


def test_a_client_made_in_a_slot_updates_the_page_in_on_done(page):
    """The client made in a click's slot belongs to that session: its on_done runs inside it
    (so it may change widgets) and the change reaches the page by server push."""
    data = CallbackResource(lambda request, response: (response.set_mime_type("text/plain"),
                                                       response.write("data ✓")))
    port = {}

    def factory(env):
        app = WApplication(env)
        app.enable_updates(True)
        text = app.root.add_widget(WText("idle"))
        button = app.root.add_widget(WPushButton("Fetch"))
        held = {}  # the client must outlive the slot that makes it

        def done(error, message):
            text.text = f"fetched {message.status}: {message.body}{error}"

        def fetch():
            client = held["client"] = Http.Client()
            client.on_done(done)
            assert client.get(f"http://127.0.0.1:{port['value']}/data")
            text.text = "fetching"

        button.clicked.connect(fetch)
        return app

    with serving(entry_points=[("/", factory)], resources=[("/data", data)]) as srv:
        port["value"] = srv.port
        page.goto(srv.url)
        page.get_by_role("button", name="Fetch").click()
        page.get_by_text("fetched 200: data ✓").wait_for()


def test_the_demo_fetches_from_its_own_server(page, demo):
    page.goto(demo)
    page.get_by_role("button", name="Fetch a fortune").click()
    page.get_by_text("The server says (200):").wait_for()
