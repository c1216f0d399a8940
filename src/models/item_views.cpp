// register_models_and_views, its view pieces: the click signal and the item
// views. They are added here as they are written.
#include "models/models_and_views.h"

namespace korvel {

void register_view_signals(nb::module_ &) {}

void register_item_views(nb::module_ &) {}

}  // namespace korvel
