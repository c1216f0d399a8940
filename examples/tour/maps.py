"""Maps: a Leaflet map with a pin, a popup, a tooltip and a button on the map, over tiles the
demo draws itself (the /tiles resource below); and a Google map, which needs a key of your
own."""

from korvel import (GoogleMapCoordinate, GoogleMapsVersion, Json, LeafletMapCoordinate, WGoogleMap,
                    WLeafletMap, WLeafletMapLeafletMarker, WLeafletMapPopup, WLeafletMapTooltip,
                    WLeafletMapWidgetMarker, WPushButton, WText)

# Where the map's tiles come from: the demo's own, unless --tiles names another source.
TILES = "tiles/{z}/{x}/{y}.svg"

LEUVEN = LeafletMapCoordinate(50.8798, 4.7005)


def map_tile(request, response):
    """A tile of the demo's own map: a soft colour per tile, a grid, and its address."""
    parts = request.path_info.strip("/").removesuffix(".svg").split("/")
    z, x, y = (int(p) if p.isdigit() else 0 for p in (parts + ["0", "0", "0"])[:3])
    hue = (x * 47 + y * 83 + z * 29) % 360
    response.set_mime_type("image/svg+xml")
    response.write(
        f'<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256">'
        f'<rect width="256" height="256" fill="hsl({hue},45%,88%)"/>'
        f'<path d="M0 128H256M128 0V256" stroke="hsl({hue},30%,75%)" stroke-dasharray="4 4"/>'
        f'<rect width="256" height="256" fill="none" stroke="hsl({hue},25%,70%)"/>'
        f'<text x="8" y="20" font-family="sans-serif" font-size="12" fill="#667">'
        f'{z}/{x}/{y}</text></svg>'.encode())


def build_map(box):
    """A Leaflet map: a pin with a popup, a tooltip, and a push button placed on the map."""
    box.add_widget(WText("<h2>A map</h2>"))
    leaflet = box.add_widget(WLeafletMap())
    leaflet.style_class = "map"
    leaflet.add_tile_layer(TILES, Json.Object({"maxZoom": 18, "attribution": "tiles: the demo"}))
    leaflet.pan_to(LEUVEN)
    leaflet.zoom_level = 14
    pin = leaflet.add_marker(WLeafletMapLeafletMarker(LEUVEN))
    pin.add_popup(WLeafletMapPopup("Hello from Python! Click the pin to close me.")).open()
    pin.add_tooltip(WLeafletMapTooltip("A pin placed by the server"))
    button = WPushButton("Clicked 0 times")
    clicks = [0]

    def clicked():
        clicks[0] += 1
        button.text = f"Clicked {clicks[0]} times"

    button.clicked.connect(clicked)
    leaflet.add_marker(WLeafletMapWidgetMarker(LeafletMapCoordinate(50.8760, 4.7100), button))
    status = box.add_widget(WText(""))
    status.style_class = "hint"
    leaflet.zoom_level_changed.connect(lambda zoom: setattr(status, "text", f"zoom level {zoom}"))

    # Google's maps need a key of your own: without one the map says where it goes.
    box.add_widget(WText("<h3>Google Maps</h3>"))
    google = box.add_widget(WGoogleMap(GoogleMapsVersion.v3))
    google.style_class = "map google"
    google.set_center(GoogleMapCoordinate(LEUVEN.latitude, LEUVEN.longitude), 13)
    google.add_marker(GoogleMapCoordinate(LEUVEN.latitude, LEUVEN.longitude))
