// WColor, the first piece of register_input_extras (see widgets/input_extras.h).
#include <Wt/WColor.h>

#include "core/casters.h"
#include "widgets/input_extras.h"

namespace korvel {

// A WColor can be built empty (is_default), from RGB with alpha defaulting to 255, or from a name.
// set_rgb and set_name change the existing instance in place rather than returning a new one.
void register_color(nb::module_ &m) {
  using Wt::WColor;
  nb::class_<WColor>(m, "WColor")
      .def(nb::init<>())
      .def(nb::init<int, int, int, int>(), nb::arg("red"), nb::arg("green"), nb::arg("blue"),
           nb::arg("alpha") = 255)
      .def(nb::init<const Wt::WString &>(), nb::arg("name"))
      .def_prop_ro("red", &WColor::red)
      .def_prop_ro("green", &WColor::green)
      .def_prop_ro("blue", &WColor::blue)
      .def_prop_ro("alpha", &WColor::alpha)
      .def_prop_ro("is_default", &WColor::isDefault,
                   "True for the default-constructed color (transparent/inherited).")
      .def("set_rgb", &WColor::setRgb, nb::arg("red"), nb::arg("green"), nb::arg("blue"),
           nb::arg("alpha") = 255)
      .def("set_name", &WColor::setName, nb::arg("name"));
}

}  // namespace korvel
