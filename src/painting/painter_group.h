// Pieces of register_painter, in the order the group calls them: the painter
// and the painted widget (painter.cpp), then the clickable areas (areas.cpp).
#pragma once

#include <nanobind/nanobind.h>

namespace korvel {

namespace nb = nanobind;

/// PainterImage, WPainter, WPaintedWidget and RenderMethod.
void register_painter_classes(nb::module_ &m);
/// WAbstractArea, WCircleArea, WRectArea and WPolygonArea.
void register_areas(nb::module_ &m);

}  // namespace korvel
