// Pieces of register_models_and_views, in the order the group calls them: the
// index and role values, the views' click signal, the models, then the views.
#pragma once

#include <nanobind/nanobind.h>

namespace korvel {

namespace nb = nanobind;

/// ItemDataRole and WModelIndex (model_index.cpp).
void register_model_index(nb::module_ &m);
/// ModelIndexMouseSignal (item_views.cpp).
void register_view_signals(nb::module_ &m);
/// The model classes, one register function each (item_models.h).
void register_item_models(nb::module_ &m);
/// The view enumerations and classes (item_views.cpp).
void register_item_views(nb::module_ &m);

}  // namespace korvel
