// register_form_widgets: the enumerations first, then the classes in registration order.
#include "widgets/form_widgets.h"

#include "module/registration.h"

namespace korvel {

void register_form_widgets(nb::module_ &m) {
  register_orientation(m);
  register_selection_mode(m);
  register_input_widgets(m);
  register_choice_widgets(m);
}

}  // namespace korvel
