// register_paint_devices: its classes are added here as they are written.
#include "module/registration.h"

namespace korvel {

void register_paint_devices(nb::module_ &) {}

}  // namespace korvel
