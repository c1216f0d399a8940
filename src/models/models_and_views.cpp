// register_models_and_views: its classes are added here as they are written.
#include "module/registration.h"

namespace korvel {

void register_models_and_views(nb::module_ &) {}

}  // namespace korvel
