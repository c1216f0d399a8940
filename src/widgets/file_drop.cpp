// register_file_drop: its classes are added here as they are written.
#include "module/registration.h"

namespace korvel {

void register_file_drop(nb::module_ &) {}

}  // namespace korvel
