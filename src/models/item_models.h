// The pieces of register_item_models, one per model class, in the order it calls them.
#pragma once

#include <nanobind/nanobind.h>

namespace korvel {

namespace nb = nanobind;

/// WAbstractItemModel, derivable from Python (abstract_item_model.cpp).
void register_abstract_item_model(nb::module_ &m);
/// WAbstractListModel, derivable from Python (abstract_item_model.cpp).
void register_abstract_list_model(nb::module_ &m);
/// WStringListModel (string_list_model.cpp).
void register_string_list_model(nb::module_ &m);
/// WStandardItem (standard_item_model.cpp).
void register_standard_item(nb::module_ &m);
/// WStandardItemModel (standard_item_model.cpp).
void register_standard_item_model(nb::module_ &m);

}  // namespace korvel
