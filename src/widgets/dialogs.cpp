// register_menus_and_dialogs, its dialog pieces: the result enumerations and
// signals, then the dialog classes. They are added here as they are written.
#include "widgets/menus_and_dialogs.h"

namespace korvel {

void register_dialog_codes(nb::module_ &) {}

void register_dialogs(nb::module_ &) {}

}  // namespace korvel
