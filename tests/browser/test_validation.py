"""The server validates what the user typed with every event, whatever the page did."""

from korvel import WApplication, WIntValidator, WLineEdit, WPushButton, WText
from serving import serving


def test_the_server_validates_typed_text_on_the_next_event(page):
    results = []
    validator = WIntValidator(1, 10)  # shared by every session, as a module-level one would be

    def factory(env):
        app = WApplication(env)
        edit = app.root.add_widget(WLineEdit())
        edit.set_validator(validator)
        edit.validated.connect(lambda result: results.append((result.state.name, result.message)))
        status = app.root.add_widget(WText("idle"))
        button = app.root.add_widget(WPushButton("Send"))
        button.clicked.connect(lambda: setattr(status, "text", f"sent {edit.text}"))
        return app

    with serving(entry_points=[("/", factory)]) as srv:
        page.goto(srv.url)
        field = page.get_by_role("textbox")
        field.fill("42")
        page.get_by_role("button", name="Send").click()
        page.get_by_text("sent 42").wait_for()
        assert results == [("Invalid", "The number must be in the range 1 to 10")]
        assert "Wt-invalid" in field.get_attribute("class")
        assert field.get_attribute("title") == "The number must be in the range 1 to 10"

        field.fill("7")
        page.get_by_role("button", name="Send").click()
        page.get_by_text("sent 7").wait_for()
        assert results[-1] == ("Valid", "")
        assert "Wt-valid" in field.get_attribute("class")
        assert "Wt-invalid" not in field.get_attribute("class")
        assert field.get_attribute("title") is None
