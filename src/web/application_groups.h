// Pieces of register_application, which registers the class roots with the
// application classes between them.
#pragma once

#include <nanobind/nanobind.h>

#include "core/object_hook.h"

namespace korvel {

namespace nb = nanobind;

/// WEnvironment, first of the group (environment.cpp).
void register_environment(nb::module_ &m);

/// WObject, WWidget and WInteractWidget (widgets/widget_bases.cpp).
void register_object_and_widget_bases(nb::module_ &m);

/// WFormWidget, after the validators, which it names (widgets/widget_bases.cpp).
void register_form_widget_base(nb::module_ &m);

/// WApplication and UpdateLock, last of the group (application_classes.cpp).
void register_application_classes(nb::module_ &m);

}  // namespace korvel
