// register_item_models, the model pieces of register_models_and_views: one register function
// per model class, each family in its own file, in base-before-derived order.
#include "models/item_models.h"

#include "models/models_and_views.h"

namespace korvel {

void register_item_models(nb::module_ &m) {
  register_abstract_item_model(m);
  register_abstract_list_model(m);
  register_string_list_model(m);
  register_standard_item(m);
  register_standard_item_model(m);
}

}  // namespace korvel
