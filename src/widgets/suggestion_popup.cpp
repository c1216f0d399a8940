// register_input_extras, its suggestion popup. It is added here as it is written.
#include "widgets/input_extras.h"

namespace korvel {

void register_suggestion_popup(nb::module_ &) {}

}  // namespace korvel
