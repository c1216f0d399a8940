// register_models_and_views, its model pieces: the index and role values and
// the item models. They are added here as they are written.
#include "models/models_and_views.h"

namespace korvel {

void register_model_index(nb::module_ &) {}

void register_item_models(nb::module_ &) {}

}  // namespace korvel
