// Pieces of register_resources.
#pragma once

#include <nanobind/nanobind.h>

#include "core/casters.h"

namespace korvel {

namespace nb = nanobind;

/// CallbackResource (last of the resources group).
void register_callback_resource(nb::module_ &m);

}  // namespace korvel
