// register_themes: its classes are added here as they are written.
#include "module/registration.h"

namespace korvel {

void register_themes(nb::module_ &) {}

}  // namespace korvel
