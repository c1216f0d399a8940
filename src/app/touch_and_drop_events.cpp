// register_touch_and_drop_events: its classes are added here as they are written.
#include "module/registration.h"

namespace korvel {

void register_touch_and_drop_events(nb::module_ &) {}

}  // namespace korvel
