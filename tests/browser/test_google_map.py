"""The Google map in a real browser, against a stand-in for the Maps JavaScript API served
through the browser's request routing: what the page asks of the API is what Python asked
for, and the user's moves come back to Python. Without a key the map says how to set one."""

import json

import pytest
from korvel import (GoogleMapCoordinate, GoogleMapsVersion, WColor, WGoogleMap,
                    WPushButton, WText)
from playwright.sync_api import expect
from serving import serving_page

# A stand-in for the API: records what the page makes, and behaves as far as the map needs.
STUB = """
(function () {
  const calls = window.mapCalls = [];
  function LatLng(p) { return { lat: () => p.lat, lng: () => p.lng }; }
  class Map {
    constructor(element, options) {
      this.center = options.center; this.zoom = options.zoom; this.listeners = {};
      calls.push(['Map', options.center, options.zoom]);
      window.theMap = this;
      setTimeout(() => this.idle(), 0);
    }
    addListener(name, f) { this.listeners[name] = f; }
    idle() { if (this.listeners.idle) this.listeners.idle(); }
    getCenter() { return LatLng(this.center); }
    getZoom() { return this.zoom; }
    setCenter(c) { this.center = c; calls.push(['setCenter', c]); }
    setZoom(z) { this.zoom = z; calls.push(['setZoom', z]); }
    fitBounds(b) { calls.push(['fitBounds', b.points]); }
    userMoves(lat, lng, zoom) { this.center = { lat, lng }; this.zoom = zoom; this.idle(); }
  }
  class Overlay {
    constructor(kind, options) { this.kind = kind; calls.push([kind, options]); }
    setMap(m) { if (m === null) calls.push(['remove', this.kind]); }
  }
  class InfoWindow extends Overlay {
    constructor(o) { super('InfoWindow', { content: o.content, position: o.position }); }
    open() { calls.push(['open']); }
    close() { calls.push(['close']); }
  }
  class LatLngBounds { constructor() { this.points = []; } extend(p) { this.points.push(p); } }
  window.google = { maps: {
    Map, LatLngBounds, InfoWindow,
    Marker: class extends Overlay { constructor(o) { super('Marker', { position: o.position, icon: o.icon }); } },
    Polyline: class extends Overlay { constructor(o) { super('Polyline', { path: o.path, strokeColor: o.strokeColor, strokeOpacity: o.strokeOpacity, strokeWeight: o.strokeWeight }); } },
    Circle: class extends Overlay { constructor(o) { super('Circle', { center: o.center, radius: o.radius, fillColor: o.fillColor, fillOpacity: o.fillOpacity }); } },
  } };
})();
"""

BERLIN = GoogleMapCoordinate(52.52, 13.405)


@pytest.fixture
def config(tmp_path):
    path = tmp_path / "wt_config.xml"
    path.write_text('<server><application-settings location="*"><properties>'
                    '<property name="google_api_key">test-key_1</property>'
                    '</properties></application-settings></server>')
    return str(path)


def served_map(build, config=None):
    log = []

    def fill(app):
        app.root.add_widget(WText("ready"))
        gmap = app.root.add_widget(WGoogleMap(GoogleMapsVersion.v3))
        gmap.set_width(400)
        gmap.set_height(300)
        gmap.set_center(BERLIN, 11)
        build(app, gmap, log)

    extra = ["--config", config] if config else []
    return serving_page(fill, extra_args=extra), log


def calls(page):
    page.evaluate("Wt.idle()")
    return json.loads(page.evaluate("JSON.stringify(window.mapCalls)"))


def test_what_python_asks_is_what_the_api_is_asked(page, config):
    requested = []

    def stub(route):
        requested.append(route.request.url)
        route.fulfill(content_type="text/javascript", body=STUB)

    page.route("https://maps.googleapis.com/**", stub)

    def build(app, gmap, log):
        gmap.add_marker(BERLIN)
        gmap.add_polyline((BERLIN, GoogleMapCoordinate(52.5, 13.3)), WColor(255, 0, 0, 128), 3, 0.5)
        gmap.open_info_window(BERLIN, "<b>Hi</b><script>alert(1)</script>")

        def second_step():
            gmap.clear_overlays()
            gmap.add_circle(BERLIN, 1500.0, WColor(0, 0, 255), 2, WColor(0, 255, 0, 51))
            gmap.zoom_in()

        app.root.add_widget(WPushButton("Next")).clicked.connect(second_step)
        app.root.add_widget(WPushButton("Zoom in")).clicked.connect(gmap.zoom_in)

    served, log = served_map(build, config)
    with served as srv:
        page.goto(srv.url)
        page.get_by_text("ready").wait_for()
        page.wait_for_function("window.mapCalls && window.mapCalls.length >= 4")
        assert requested and "key=test-key_1" in requested[0]
        first = calls(page)
        assert first[0] == ["Map", {"lat": 52.52, "lng": 13.405}, 11]
        kinds = [c[0] for c in first]
        assert kinds[:5] == ["Map", "Marker", "Polyline", "InfoWindow", "open"]
        polyline = first[2][1]
        assert polyline["strokeColor"] == "rgb(255,0,0)" and polyline["strokeWeight"] == 3
        assert polyline["strokeOpacity"] == 0.5
        assert "script" not in first[3][1]["content"] and "<b>Hi</b>" in first[3][1]["content"]

        page.get_by_role("button", name="Next").click()
        after = calls(page)[len(first):]
        assert ["remove", "Marker"] in after and ["remove", "Polyline"] in after
        circle = next(c[1] for c in after if c[0] == "Circle")
        assert circle["radius"] == 1500 and circle["fillColor"] == "rgb(0,255,0)"
        assert abs(circle["fillOpacity"] - 0.2) < 1e-9
        assert ["setZoom", 12] in after

        # The user drags and zooms out; zooming in from Python starts from where the user is.
        page.evaluate("window.theMap.userMoves(48.85, 2.35, 9)")
        seen = len(calls(page))
        page.get_by_role("button", name="Zoom in").click()
        assert calls(page)[seen:] == [["setCenter", {"lat": 48.85, "lng": 2.35}], ["setZoom", 10]]


def test_without_a_key_the_map_says_how_to_set_one(page):
    asked = []
    page.route("https://maps.googleapis.com/**", lambda route: (asked.append(1), route.abort()))
    served, _ = served_map(lambda app, gmap, log: gmap.add_marker(BERLIN))
    with served as srv:
        page.goto(srv.url)
        expect(page.get_by_text("google_api_key")).to_be_visible()
        assert not asked
