// register_proxy_models: its classes are added here as they are written.
#include "module/registration.h"

namespace korvel {

void register_proxy_models(nb::module_ &) {}

}  // namespace korvel
