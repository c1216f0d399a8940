// register_icons_and_popups: its classes are added here as they are written.
#include "module/registration.h"

namespace korvel {

void register_icons_and_popups(nb::module_ &) {}

}  // namespace korvel
