// register_navigation_widgets: its classes are added here as they are written.
#include "module/registration.h"

namespace korvel {

void register_navigation_widgets(nb::module_ &) {}

}  // namespace korvel
