// register_input_extras: its classes are added here as they are written.
#include "module/registration.h"

namespace korvel {

void register_input_extras(nb::module_ &) {}

}  // namespace korvel
