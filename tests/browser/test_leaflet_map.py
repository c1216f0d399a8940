"""The Leaflet map in a real browser, with its tiles served by the test's own server: items
land where Web Mercator puts them, what the user does reaches Python, and what Python does
reaches the page."""

import math

import pytest
from korvel import (CallbackResource, Json, LeafletMapCoordinate, WLeafletMap,
                    WLeafletMapLeafletMarker, WLeafletMapPopup, WLeafletMapWidgetMarker,
                    WPushButton, WText)
from playwright.sync_api import expect
from serving import serving_page

CENTER = (50.0, 4.0)
ZOOM = 12
SIZE = (600, 400)


def tile(request, response):
    """A plain square for any {z}/{x}/{y}: enough for Leaflet to lay out its tiles."""
    response.set_mime_type("image/svg+xml")
    response.write(b'<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256">'
                   b'<rect width="256" height="256" fill="#dde8d0" stroke="#9a9"/></svg>')


def mercator(lat, lng, zoom):
    """Pixel coordinates of a point in the world map at that zoom (256-pixel tiles)."""
    scale = 256 * 2 ** zoom
    siny = math.sin(math.radians(lat))
    return (scale * (lng + 180) / 360,
            scale * (0.5 - math.log((1 + siny) / (1 - siny)) / (4 * math.pi)))


def expected_point(lat, lng):
    """Where the map (centre CENTER, zoom ZOOM, size SIZE) shows that point, in its box."""
    x, y = mercator(lat, lng, ZOOM)
    cx, cy = mercator(*CENTER, ZOOM)
    return x - cx + SIZE[0] / 2, y - cy + SIZE[1] / 2


def make_map(app, log):
    leaflet = WLeafletMap()
    leaflet.set_width(SIZE[0])
    leaflet.set_height(SIZE[1])
    leaflet.add_tile_layer("tiles/{z}/{x}/{y}.svg", Json.Object({"maxZoom": 18}))
    leaflet.pan_to(LeafletMapCoordinate(*CENTER))
    leaflet.zoom_level = ZOOM
    leaflet.zoom_level_changed.connect(lambda zoom: log.append(("zoom", zoom)))
    return app.root.add_widget(leaflet)


def serve(build):
    log = []
    state = {}

    def fill(app):
        app.root.add_widget(WText("ready"))
        state["map"] = make_map(app, log)
        build(app, state["map"], log, state)

    return serving_page(fill, resources=[("/tiles", CallbackResource(tile))]), log, state


def box(locator):
    rect = locator.bounding_box()
    assert rect is not None
    return rect


def test_markers_land_where_the_projection_puts_them(page):
    points = [(50.01, 4.02), (49.99, 3.97)]

    def build(app, leaflet, log, state):
        for lat, lng in points:
            leaflet.add_marker(WLeafletMapLeafletMarker(LeafletMapCoordinate(lat, lng)))

    served, _, _ = serve(build)
    with served as srv:
        page.goto(srv.url)
        icons = page.locator(".leaflet-marker-icon")
        expect(icons).to_have_count(2)
        expect(page.locator(".leaflet-tile-loaded").first).to_be_visible()
        container = box(page.locator(".leaflet-container"))
        for i, (lat, lng) in enumerate(points):
            icon = box(icons.nth(i))
            # The default pin's tip is the middle of its bottom edge.
            tip = (icon["x"] + icon["width"] / 2 - container["x"],
                   icon["y"] + icon["height"] - container["y"])
            want = expected_point(lat, lng)
            assert abs(tip[0] - want[0]) <= 2 and abs(tip[1] - want[1]) <= 2, (tip, want)


def report_button(app, log, what):
    """A button whose slot logs what Python holds (read in the session, as a slot does)."""
    button = app.root.add_widget(WPushButton("Report"))
    button.clicked.connect(lambda: log.append(what()))


def popup_on_a_marker(app, leaflet, log, state):
    marker = leaflet.add_marker(WLeafletMapLeafletMarker(LeafletMapCoordinate(*CENTER)))
    popup = marker.add_popup(WLeafletMapPopup("Hello from Python"))
    marker.clicked.connect(lambda: log.append("marker clicked"))
    popup.opened_signal.connect(lambda: log.append("opened"))
    popup.closed_signal.connect(lambda: log.append("closed"))
    app.root.add_widget(WPushButton("Python closes it")).clicked.connect(popup.close)
    app.root.add_widget(WPushButton("Python opens it")).clicked.connect(popup.open)
    report_button(app, log, lambda: ("open", popup.is_open))


def widget_marker(app, leaflet, log, state):
    button = WPushButton("On the map")

    def clicked():
        log.append("widget clicked")
        button.text = "Clicked"

    button.clicked.connect(clicked)
    leaflet.add_marker(WLeafletMapWidgetMarker(LeafletMapCoordinate(*CENTER), button))


def popup_of_a_widget(app, leaflet, log, state):
    content = WText("first words")
    popup = leaflet.add_popup(WLeafletMapPopup(LeafletMapCoordinate(*CENTER), content))
    popup.opened_signal.connect(lambda: log.append("opened"))

    def change():
        content.text = "changed while closed"
        popup.open()

    app.root.add_widget(WPushButton("Change and open")).clicked.connect(change)


def zoom_control(app, leaflet, log, state):
    shown = app.root.add_widget(WText("zoom ?"))
    leaflet.zoom_level_changed.connect(lambda zoom: setattr(shown, "text", f"zoom {zoom}"))
    report_button(app, log, lambda: ("zoom level", leaflet.zoom_level))


def popup_clicked_open_then_closed_both_ways(page):
    text = page.get_by_text("Hello from Python")
    report = page.get_by_role("button", name="Report")
    page.locator(".leaflet-marker-icon").click()
    expect(text).to_be_visible()
    report.click()
    page.get_by_role("button", name="Python closes it").click()
    expect(text).to_be_hidden()
    report.click()
    page.get_by_role("button", name="Python opens it").click()
    expect(text).to_be_visible()
    page.locator(".leaflet-popup-close-button").click()  # the user closes it
    expect(text).to_be_hidden()
    report.click()


def click_widget(page):
    page.locator(".leaflet-marker-pane").get_by_role("button", name="On the map").click()
    expect(page.locator(".leaflet-marker-pane").get_by_role("button", name="Clicked")).to_be_visible()


def change_then_open(page):
    expect(page.get_by_text("first words")).to_be_hidden()
    page.get_by_role("button", name="Change and open").click()
    expect(page.locator(".leaflet-popup-content").get_by_text("changed while closed")).to_be_visible()


def zoom_in(page):
    expect(page.get_by_text(f"zoom {ZOOM}")).to_be_visible()
    page.locator(".leaflet-control-zoom-in").click()
    expect(page.get_by_text(f"zoom {ZOOM + 1}")).to_be_visible()
    page.get_by_role("button", name="Report").click()


# (build, what the user does, what Python has seen, in order)
ROWS = [
    pytest.param(popup_on_a_marker, popup_clicked_open_then_closed_both_ways,
                 ["marker clicked", "opened", ("open", True), "closed", ("open", False),
                  "opened", "closed", ("open", False)], id="popup-in-step"),
    pytest.param(widget_marker, click_widget, ["widget clicked"], id="widget-marker"),
    pytest.param(popup_of_a_widget, change_then_open, ["opened"], id="content-changed-closed"),
    pytest.param(zoom_control, zoom_in, [("zoom", ZOOM + 1), ("zoom level", ZOOM + 1)],
                 id="zoom-control"),
]


@pytest.mark.parametrize("build, act, seen", ROWS)
def test_what_the_user_does_reaches_python(page, build, act, seen):
    served, log, _ = serve(build)
    with served as srv:
        page.goto(srv.url)
        page.get_by_text("ready").wait_for()
        expect(page.locator(".leaflet-container")).to_be_visible()
        act(page)
        page.evaluate("Wt.idle()")
        # The map reports its first zoom level as it sets its view: that is no user's doing.
        assert [entry for entry in log if entry != ("zoom", ZOOM)] == seen
