// register_qr_code_and_maps: QR codes and maps, each family in its own file.
#include "module/registration.h"
#include "widgets/maps/maps.h"

namespace korvel {

void register_qr_code_and_maps(nb::module_ &m) {
  register_qr_code(m);
  register_google_map(m);
  register_leaflet_map(m);
}

}  // namespace korvel
