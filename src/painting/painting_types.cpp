// register_painting_types: its classes are added here as they are written.
#include "module/registration.h"

namespace korvel {

void register_painting_types(nb::module_ &) {}

}  // namespace korvel
