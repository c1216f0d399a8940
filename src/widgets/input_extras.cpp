// register_input_extras: the pieces of input_extras.h in their order.
#include "widgets/input_extras.h"

#include "module/registration.h"

namespace korvel {

void register_input_extras(nb::module_ &m) {
  register_color(m);
  register_line_editors(m);
  register_suggestion_popup(m);
  register_rich_editors(m);
}

}  // namespace korvel
