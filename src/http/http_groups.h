// Pieces of register_resources.
#pragma once

#include "core/casters.h"

#include <nanobind/nanobind.h>

namespace korvel {

namespace nb = nanobind;

/// CallbackResource (last of the resources group).
void register_callback_resource(nb::module_ &m);

} // namespace korvel
