// register_painter: its classes are added here as they are written.
#include "module/registration.h"

namespace korvel {

void register_painter(nb::module_ &) {}

}  // namespace korvel
