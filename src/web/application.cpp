// register_application: the class roots of the widget tree and the
// application classes, in base-before-derived order.
#include "module/registration.h"
#include "web/application_groups.h"

namespace korvel {

void register_application(nb::module_ &m) {
  register_environment(m);
  register_object_and_widget_bases(m);
  register_validators(m);
  register_form_widget_base(m);
  register_application_classes(m);
}

}  // namespace korvel
