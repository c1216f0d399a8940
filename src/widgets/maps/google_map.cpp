// register_qr_code_and_maps, its Google part: the version and map-type enumerations, the
// coordinate and the map.
#include <Wt/WColor.h>
#include <Wt/WGoogleMap.h>
#include <nanobind/stl/string.h>
#include <nanobind/stl/vector.h>

#include <vector>

#include "core/casters.h"
#include "core/properties.h"
#include "core/repr.h"
#include "widgets/maps/maps.h"

namespace korvel {

namespace {

using Wt::WGoogleMap;
using Coordinate = WGoogleMap::Coordinate;

}  // namespace

void register_google_map(nb::module_ &m) {
  // GoogleMapsVersion has a single member, v3, which is the value the WGoogleMap constructor
  // takes.
  nb::enum_<Wt::GoogleMapsVersion>(m, "GoogleMapsVersion").value("v3", Wt::GoogleMapsVersion::v3);
  // The first member is spelled None_ because None is a Python keyword and cannot be an attribute
  // name.
  nb::enum_<Wt::MapTypeControl>(m, "MapTypeControl")
      .value("None_", Wt::MapTypeControl::None)
      .value("Default", Wt::MapTypeControl::Default)
      .value("Menu", Wt::MapTypeControl::Menu)
      .value("Hierarchical", Wt::MapTypeControl::Hierarchical)
      .value("HorizontalBar", Wt::MapTypeControl::HorizontalBar);

  // The coordinate is a plain value class with no base. It has a default constructor and a
  // (latitude, longitude) constructor.
  nb::class_<Coordinate>(m, "GoogleMapCoordinate")
      .def(nb::init<>())
      .def(nb::init<double, double>(), nb::arg("latitude"), nb::arg("longitude"))
      .def_prop_rw("latitude", &Coordinate::latitude, &Coordinate::setLatitude,
                   nb::for_setter(nb::name("latitude")))
      .def_prop_rw("longitude", &Coordinate::longitude, &Coordinate::setLongitude,
                   nb::for_setter(nb::name("longitude")))
      .def("distance_to", &Coordinate::distanceTo, nb::arg("other"),
           "Great-circle distance to `other` in kilometres (despite Wt's docs naming metres).")
      .def("__repr__", [](const Coordinate &c) {
        // The repr shows both values through fixed6, in the form GoogleMapCoordinate(lat=…,
        // lon=…).
        return "GoogleMapCoordinate(lat=" + fixed6(c.latitude()) +
               ", lon=" + fixed6(c.longitude()) + ")";
      });

  nb::class_<WGoogleMap, Wt::WWidget> cls(m, "WGoogleMap");
  cls.def(widget_new<WGoogleMap, Wt::GoogleMapsVersion>(), nb::arg("version"));
  // setCenter is overloaded in C++, so overload_cast picks one form for each Python overload.
  // nanobind tries them in registration order: a call with only a centre matches this one, and a
  // call with a zoom matches the next.
  cls.def("set_center", nb::overload_cast<const Coordinate &>(&WGoogleMap::setCenter),
          nb::arg("center"));
  cls.def("set_center", nb::overload_cast<const Coordinate &, int>(&WGoogleMap::setCenter),
          nb::arg("center"), nb::arg("zoom"),
          "Pan to `center` and set the zoom level in one call.");
  cls.def("pan_to", &WGoogleMap::panTo, nb::arg("center"));
  // set_zoom and the zoom_in and zoom_out calls below bind the map's methods directly, with no
  // range check here.
  cls.def("set_zoom", &WGoogleMap::setZoom, nb::arg("level"));
  cls.def("zoom_in", &WGoogleMap::zoomIn);
  cls.def("zoom_out", &WGoogleMap::zoomOut);
  cls.def("save_position", &WGoogleMap::savePosition,
          "Remember the current centre + zoom. Restore with return_to_saved_position.");
  cls.def("return_to_saved_position", &WGoogleMap::returnToSavedPosition);
  // add_marker places a default marker. add_icon_marker adds the icon URL as a second, required
  // argument.
  cls.def("add_marker", &WGoogleMap::addMarker, nb::arg("position"));
  cls.def("add_icon_marker", &WGoogleMap::addIconMarker, nb::arg("position"), nb::arg("icon_url"),
          "Marker with a custom icon image at `icon_url`.");
  cls.def("add_polyline", &WGoogleMap::addPolyline, nb::arg("points"), nb::arg("color"),
          nb::arg("width"), nb::arg("opacity"),
          "All four arguments mandatory \u2014 pass korvel.WColor(...) and your line width / "
          "opacity explicitly.");
  // None of the five arguments has a default, so each must be passed.
  cls.def("add_circle", &WGoogleMap::addCircle, nb::arg("center"), nb::arg("radius_metres"),
          nb::arg("stroke_color"), nb::arg("stroke_width"), nb::arg("fill_color"),
          "Circle of `radius_metres` (a real distance, not pixels) around `center`.");
  cls.def("clear_overlays", &WGoogleMap::clearOverlays,
          "Remove every marker, polyline, circle, etc. added so far.");
  cls.def("open_info_window", &WGoogleMap::openInfoWindow, nb::arg("position"), nb::arg("html"),
          "Show a Google-Maps info window with HTML content.");
  cls.def("zoom_window", &WGoogleMap::zoomWindow, nb::arg("top_left"), nb::arg("bottom_right"),
          "Zoom to fit the bounding box (top_left, bottom_right).");
  // WGoogleMap.Coordinate refers to the same type object as GoogleMapCoordinate, which must
  // already be set on the module, as it is above.
  cls.attr("Coordinate") = m.attr("GoogleMapCoordinate");
}

}  // namespace korvel
