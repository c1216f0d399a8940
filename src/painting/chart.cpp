// register_chart: its classes are added here as they are written.
#include "module/registration.h"

namespace korvel {

void register_chart(nb::module_ &) {}

}  // namespace korvel
