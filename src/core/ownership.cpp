#include "core/ownership.h"

#include <string>

namespace korvel {

void raise_not_owned(nb::handle object) {
  std::string type = nb::inst_name(object).c_str();
  throw nb::type_error(("cannot hand over this " + type +
                        ": Python does not own it (it was handed over already, is a reference "
                        "returned by an accessor, or is an instance of a Python subclass)")
                           .c_str());
}

}  // namespace korvel
