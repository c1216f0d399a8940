// register_input_extras, its editors: the password and in-place edits, the colour picker
// and the rich-text edit. They are added here as they are written.
#include "widgets/input_extras.h"

namespace korvel {

void register_line_editors(nb::module_ &) {}

void register_rich_editors(nb::module_ &) {}

}  // namespace korvel
