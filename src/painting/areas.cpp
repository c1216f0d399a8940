// register_painter, its clickable areas. They are added here as they are written.
#include "painting/painter_group.h"

namespace korvel {

void register_areas(nb::module_ &) {}

}  // namespace korvel
