// Pieces of register_menus_and_dialogs: the dialog classes live in dialogs.cpp,
// and their result enumerations and signals come first in the group.
#pragma once

#include <nanobind/nanobind.h>

namespace korvel {

namespace nb = nanobind;

/// DialogCode, StandardButton and their signal wrappers (first of the group).
void register_dialog_codes(nb::module_ &m);

/// WDialog and WMessageBox (last of the group).
void register_dialogs(nb::module_ &m);

}  // namespace korvel
