// register_models_and_views: model indexes and roles, the item models and the
// item views, each piece in its own file.
#include "models/models_and_views.h"

#include "module/registration.h"

namespace korvel {

void register_models_and_views(nb::module_ &m) {
  register_model_index(m);
  register_view_signals(m);
  register_item_models(m);
  register_item_views(m);
}

}  // namespace korvel
