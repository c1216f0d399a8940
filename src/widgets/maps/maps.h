// Pieces of register_qr_code_and_maps (painting/qr_code_and_maps.cpp), in the order the group
// calls them.
#pragma once

#include <nanobind/nanobind.h>

namespace korvel {

namespace nb = nanobind;

/// ErrorCorrectionLevel and WQrCode (painting/qr_code.cpp).
void register_qr_code(nb::module_ &m);
/// GoogleMapsVersion, MapTypeControl, GoogleMapCoordinate, WGoogleMap and its alias
/// (google_map.cpp).
void register_google_map(nb::module_ &m);
/// LeafletMapCoordinate, the Leaflet map items, WLeafletMap and its class aliases
/// (leaflet_map.cpp).
void register_leaflet_map(nb::module_ &m);

}  // namespace korvel
