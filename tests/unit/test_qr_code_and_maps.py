"""The QR code's and the maps' Python surface: coordinates, the hand-over of items and content widgets,
their errors, and handles of items the map let go of."""

import warnings

import pytest
from korvel import (ErrorCorrectionLevel, GoogleMapCoordinate, GoogleMapsVersion, Json, LeafletMapCoordinate,
                    MapTypeControl, WColor, WGoogleMap, WLeafletMap, WLeafletMapAbstractMapItem,
                    WLeafletMapAbstractOverlayItem, WLeafletMapLeafletMarker, WLeafletMapMarker,
                    WLeafletMapPopup, WLeafletMapTooltip, WLeafletMapWidgetMarker, WPushButton,
                    WQrCode, WText)

HERE = LeafletMapCoordinate(51.5, -0.12)


def test_coordinate_values_and_repr():
    assert repr(HERE) == "LeafletMapCoordinate(lat=51.500000, lon=-0.120000)"
    assert repr(LeafletMapCoordinate()) == "LeafletMapCoordinate(lat=0.000000, lon=0.000000)"
    c = LeafletMapCoordinate()
    c.latitude, c.longitude = 1.25, 2.5
    assert (c.latitude, c.longitude) == (1.25, 2.5)
    with pytest.raises(TypeError):
        LeafletMapCoordinate("1", "2")


def test_aliases_are_the_item_classes():
    for alias, cls in [("Coordinate", LeafletMapCoordinate),
                       ("AbstractMapItem", WLeafletMapAbstractMapItem),
                       ("AbstractOverlayItem", WLeafletMapAbstractOverlayItem),
                       ("Popup", WLeafletMapPopup), ("Tooltip", WLeafletMapTooltip),
                       ("Marker", WLeafletMapMarker), ("LeafletMarker", WLeafletMapLeafletMarker),
                       ("WidgetMarker", WLeafletMapWidgetMarker)]:
        assert getattr(WLeafletMap, alias) is cls


@pytest.mark.parametrize("cls", [WLeafletMapAbstractMapItem, WLeafletMapAbstractOverlayItem,
                                 WLeafletMapMarker])
def test_abstract_items_cannot_be_made(cls):
    with pytest.raises(TypeError):
        cls(HERE)


@pytest.mark.parametrize("cls", [WLeafletMapPopup, WLeafletMapTooltip])
def test_overlay_constructors(cls):
    assert cls(HERE).position.latitude == 51.5
    cls("text")  # text content
    widget = WText("inside")
    overlay = cls(HERE, widget)
    widget.text = "still usable"  # the widget went over and its handle stays usable
    assert widget.text == "still usable"
    assert cls(HERE, "words").position.longitude == -0.12
    with pytest.raises(TypeError):
        cls(HERE, 3)
    assert overlay.is_open is False


def test_chained_hand_over_and_the_marker_overlays():
    leaflet = WLeafletMap(Json.Object({"zoomControl": False}))
    marker = WLeafletMapLeafletMarker(HERE)
    popup = WLeafletMapPopup("hello")
    assert marker.popup is None
    assert leaflet.add_marker(marker).add_popup(popup) is popup
    assert marker.popup is popup
    popup.open()
    assert popup.is_open
    tooltip = marker.add_tooltip(WLeafletMapTooltip("tip"))
    assert marker.tooltip is tooltip
    marker.remove_tooltip()
    assert marker.tooltip is None
    with pytest.raises(TypeError, match="was deleted"):
        tooltip.open()  # the removed tooltip is gone, and its handle says so


def test_widget_marker_keeps_its_widget_usable():
    button = WPushButton("on the map")
    marker = WLeafletMapWidgetMarker(HERE, button)
    assert marker.widget is button
    button.text = "renamed"
    assert marker.widget.text == "renamed"
    marker.set_anchor_point(10, -1)


def test_attach_errors():
    leaflet = WLeafletMap()
    marker = leaflet.add_marker(WLeafletMapLeafletMarker(HERE))
    popup = WLeafletMapPopup("hello")
    with pytest.raises(RuntimeError, match="std::bad_cast"):
        marker.add_popup(WLeafletMapTooltip("not a popup"))
    with pytest.raises(RuntimeError, match="std::bad_cast"):
        leaflet.add_marker(popup)
    with pytest.raises(TypeError):
        leaflet.add_marker(None)
    other_map = WLeafletMap()
    second = other_map.add_marker(WLeafletMapLeafletMarker(HERE))
    second.add_popup(popup)
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", RuntimeWarning)
        with pytest.raises(TypeError):  # the popup belongs to the other marker now
            marker.add_popup(popup)
        with pytest.raises(TypeError):
            leaflet.add_marker(marker)  # on the map already
    assert second.popup is popup and marker.popup is None
    with pytest.raises(TypeError):
        WLeafletMap({"a": 1})  # a dict is not a Json.Object
    del other_map  # its items go with it, and their handles say so
    with pytest.raises(TypeError, match="was deleted"):
        popup.open()


def test_replaced_content_and_popup_handles_raise():
    leaflet = WLeafletMap()
    popup = leaflet.add_popup(WLeafletMapPopup(HERE, "first"))
    first = WText("widget content")
    popup.set_content(first)
    popup.set_content_text("text again")
    with pytest.raises(TypeError, match="was deleted"):
        first.text  # noqa: B018 - replaced content was destroyed
    with pytest.raises(RuntimeError, match="std::bad_cast"):
        popup.set_content(HERE)
    marker = leaflet.add_marker(WLeafletMapLeafletMarker(HERE))
    old = marker.add_popup(WLeafletMapPopup("old"))
    marker.add_popup(WLeafletMapPopup("new"))
    with pytest.raises(TypeError, match="was deleted"):
        old.open()


def test_view_state_reads_back():
    leaflet = WLeafletMap()
    leaflet.zoom_level = 7
    leaflet.pan_to(HERE)
    assert leaflet.zoom_level == 7
    first, second = leaflet.position, leaflet.position
    assert first is not second
    assert (first.latitude, first.longitude) == (51.5, -0.12)
    marker = WLeafletMapLeafletMarker(HERE)
    marker.move(LeafletMapCoordinate(1, 2))
    assert marker.position.longitude == 2


# --- the Google map ---------------------------------------------------------------------------

def test_google_coordinate_repr_distance_and_alias():
    berlin = GoogleMapCoordinate(52.52, 13.405)
    assert repr(berlin) == "GoogleMapCoordinate(lat=52.520000, lon=13.405000)"
    assert repr(GoogleMapCoordinate()) == "GoogleMapCoordinate(lat=0.000000, lon=0.000000)"
    assert berlin.distance_to(berlin) == 0.0
    paris = WGoogleMap.Coordinate(48.8566, 2.3522)
    assert 870 < berlin.distance_to(paris) < 890  # kilometres
    assert WGoogleMap.Coordinate is GoogleMapCoordinate


def test_google_map_members_and_their_errors():
    with pytest.raises(TypeError):
        WGoogleMap()  # the version is required
    gmap = WGoogleMap(GoogleMapsVersion.v3)
    here = GoogleMapCoordinate(1, 2)
    gmap.set_center(here)
    gmap.set_center(here, 5)
    gmap.add_polyline((here, here), WColor(1, 2, 3), 2, 0.5)  # any sequence
    gmap.add_polyline([], WColor(1, 2, 3), 2, 0.5)
    gmap.add_circle(here, 100.0, WColor(0, 0, 0), 1, WColor(255, 255, 255))
    gmap.open_info_window(here, "<b>hi</b>")
    gmap.clear_overlays()
    for call in (lambda: gmap.add_polyline([here, 3], WColor(1, 2, 3), 2, 0.5),
                 lambda: gmap.add_polyline([here], 2, WColor(1, 2, 3), 0.5),
                 lambda: gmap.add_polyline([here], WColor(1, 2, 3), 2),
                 lambda: gmap.set_zoom(2.5)):
        with pytest.raises(TypeError):
            call()
    assert [m.name for m in MapTypeControl] == ["None_", "Default", "Menu", "Hierarchical",
                                                "HorizontalBar"]


# --- the QR code ------------------------------------------------------------------------------

def test_qr_code_state_and_errors():
    made = WQrCode()
    made.message = "https://example.org/é"
    made.square_size = 3
    direct = WQrCode("https://example.org/é", 3.0)
    assert (made.message, made.square_size) == (direct.message, direct.square_size)
    high = WQrCode("korvel", ErrorCorrectionLevel.High, 4.0)
    assert (high.message, high.square_size, high.error) == ("korvel", 4.0, False)
    first, second = high.brush, high.brush
    assert first is not second
    first.set_color(WColor(255, 0, 0))
    assert high.brush.color.red == 0  # a copy until assigned back
    high.brush = first
    assert high.brush.color.red == 255
    too_long = WQrCode("x" * 3000, ErrorCorrectionLevel.High, 1.0)
    assert too_long.error
    too_long.set_error_correction_level(ErrorCorrectionLevel.Low)
    too_long.message = "short again"
    assert not too_long.error
    for call in (lambda: WQrCode("m", "4"), lambda: WQrCode(b"m", 4.0),
                 lambda: WQrCode("m", ErrorCorrectionLevel.Low)):
        with pytest.raises(TypeError):
            call()


# The largest QR code's capacity in each of the modes qrcodegen picks for a message.
@pytest.mark.parametrize("message, level, unit, largest", [
    ("x" * 2954, ErrorCorrectionLevel.Low, "bytes", 2953),
    ("x" + "é" * 1165 + "x", ErrorCorrectionLevel.Medium, "bytes", 2331),  # two bytes a letter
    ("7" * 3994, ErrorCorrectionLevel.Quartile, "digits", 3993),
    (("KORVEL 42" * 206)[:1853], ErrorCorrectionLevel.High, "characters", 1852),
], ids=["bytes", "UTF-8", "digits", "alphanumeric"])
def test_a_message_no_qr_code_holds_is_logged_with_the_length_that_fits(capfd, message, level, unit,
                                                                       largest):
    code = WQrCode(message[:-1], level, 1.0)
    assert not code.error  # the largest that fits
    code.message = message
    assert code.error
    code.square_size = 2  # the same message again: no second line
    assert capfd.readouterr().err == (
        f"[korvel] warning: WQrCode: the message is {len(message.encode())} {unit} long, and a QR code "
        f"at the {level.name} error correction level holds at most {largest}\n")
