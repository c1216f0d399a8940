// register_qr_code_and_maps: its classes are added here as they are written.
#include "module/registration.h"

namespace korvel {

void register_qr_code_and_maps(nb::module_ &) {}

}  // namespace korvel
