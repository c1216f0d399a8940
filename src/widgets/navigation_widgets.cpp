// register_navigation_widgets: AlignmentFlag and WPoint first; the navigation widgets are added
// here as they are written.
#include <Wt/WGlobal.h>
#include <Wt/WPoint.h>
#include <nanobind/stl/string.h>

#include <string>

#include "module/registration.h"

namespace korvel {

namespace {

void register_alignment_and_point(nb::module_ &m) {
  using Wt::AlignmentFlag;
  nb::enum_<AlignmentFlag>(m, "AlignmentFlag", nb::is_arithmetic())
      .value("Left", AlignmentFlag::Left)
      .value("Right", AlignmentFlag::Right)
      .value("Center", AlignmentFlag::Center)
      .value("Justify", AlignmentFlag::Justify)
      .value("Baseline", AlignmentFlag::Baseline)
      .value("Top", AlignmentFlag::Top)
      .value("Middle", AlignmentFlag::Middle)
      .value("Bottom", AlignmentFlag::Bottom);

  using Wt::WPoint;
  nb::class_<WPoint>(m, "WPoint")
      .def(nb::init<>())
      .def(nb::init<int, int>(), nb::arg("x"), nb::arg("y"))
      .def_prop_rw("x", &WPoint::x, &WPoint::setX)
      .def_prop_rw("y", &WPoint::y, &WPoint::setY)
      .def("__repr__", [](const WPoint &p) {
        return "WPoint(x=" + std::to_string(p.x()) + ", y=" + std::to_string(p.y()) + ")";
      });
}

}  // namespace

void register_navigation_widgets(nb::module_ &m) { register_alignment_and_point(m); }

}  // namespace korvel
