// register_painter: the painter and the painted widget here, the clickable
// areas in areas.cpp. Classes are added as they are written.
#include "module/registration.h"
#include "painting/painter_group.h"

namespace korvel {

void register_painter_classes(nb::module_ &) {}

void register_painter(nb::module_ &m) {
  register_painter_classes(m);
  register_areas(m);
}

}  // namespace korvel
