// register_file_upload: its classes are added here as they are written.
#include "module/registration.h"

namespace korvel {

void register_file_upload(nb::module_ &) {}

}  // namespace korvel
