// register_media: its classes are added here as they are written.
#include "module/registration.h"

namespace korvel {

void register_media(nb::module_ &) {}

}  // namespace korvel
