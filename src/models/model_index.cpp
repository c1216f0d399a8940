// register_model_index, the first piece of register_models_and_views: ItemDataRole and
// WModelIndex.
#include <Wt/WAbstractItemModel.h>
#include <Wt/WModelIndex.h>
#include <nanobind/stl/string.h>

#include <cstdint>
#include <string>
#include <utility>

#include "core/casters.h"
#include "models/models_and_views.h"

namespace korvel {

using Wt::ItemDataRole;
using Wt::WAbstractItemModel;
using Wt::WModelIndex;

namespace {

// Mixes row, column and internal id only; indexes at the same position in two models hash alike
// and are told apart by __eq__.
std::uint64_t index_hash(const WModelIndex &i) {
  // The row goes through int64_t so that a negative row is sign-extended: row -1 of an invalid
  // index becomes all 64 bits set, not only the low 32.
  std::uint64_t h = static_cast<std::uint64_t>(static_cast<std::int64_t>(i.row()));
  h ^= (h >> 2) + (h << 6) + static_cast<std::uint64_t>(static_cast<std::int64_t>(i.column())) +
       0x9e3779b9;
  h ^= (h >> 2) + (h << 6) + i.internalId() + 0x9e3779b9;
  return h;
}

// Raises ValueError for an index whose model no longer exists: following it would reach
// freed memory.
const WModelIndex &live(const WModelIndex &i) {
  // An invalid index has no model to check, so it passes; only a valid index pointing at a
  // destroyed model raises.
  if (i.isValid() && !WAbstractItemModel::isAlive(i.model()))
    throw nb::value_error("the model of this index has been destroyed");
  return i;
}

void register_item_data_role(nb::module_ &m) {
  nb::class_<ItemDataRole> role(m, "ItemDataRole");
  // Any int builds a role, so values past User are allowed for a model's own roles.
  role.def(nb::init<int>(), nb::arg("role"))
      .def_prop_ro("value", &ItemDataRole::value)
      .def(
          "__eq__", [](const ItemDataRole &a, const ItemDataRole &b) { return a == b; },
          nb::arg("other"), nb::is_operator())
      .def(
          "__lt__", [](const ItemDataRole &a, const ItemDataRole &b) { return a < b; },
          nb::arg("other"), nb::is_operator())
      .def("__hash__", [](const ItemDataRole &r) { return r.value(); })
      .def("__repr__",
           [](const ItemDataRole &r) { return "ItemDataRole(" + std::to_string(r.value()) + ")"; });
  // The toolkit's role constants paired with the names under which Python sees them.
  const std::pair<const char *, int> roles[] = {
      {"Display", ItemDataRole::Display},
      {"Decoration", ItemDataRole::Decoration},
      {"Edit", ItemDataRole::Edit},
      {"StyleClass", ItemDataRole::StyleClass},
      {"Checked", ItemDataRole::Checked},
      {"ToolTip", ItemDataRole::ToolTip},
      {"Link", ItemDataRole::Link},
      {"MimeType", ItemDataRole::MimeType},
      {"Level", ItemDataRole::Level},
      {"MarkerPenColor", ItemDataRole::MarkerPenColor},
      {"MarkerBrushColor", ItemDataRole::MarkerBrushColor},
      {"MarkerScaleFactor", ItemDataRole::MarkerScaleFactor},
      {"MarkerType", ItemDataRole::MarkerType},
      {"BarPenColor", ItemDataRole::BarPenColor},
      {"BarBrushColor", ItemDataRole::BarBrushColor},
      {"User", ItemDataRole::User},
  };
  // The constants are plain ints on the class, not ItemDataRole objects, which is why data() and
  // header_data() take an int role first.
  for (const auto &[name, value] : roles) role.attr(name) = nb::int_(value);
}

void register_index(nb::module_ &m) {
  // The default-constructed index is the invalid one, the same value the bindings use as the
  // top-level parent.
  nb::class_<WModelIndex>(m, "WModelIndex")
      .def(nb::init<>())
      .def_prop_ro("row", &WModelIndex::row)
      .def_prop_ro("column", &WModelIndex::column)
      .def_prop_ro("is_valid", &WModelIndex::isValid,
                   "False for the root / sentinel index returned by parent() on a top-level "
                   "item.")
      .def_prop_ro("internal_id", &WModelIndex::internalId,
                   "Model-defined opaque id distinguishing tree nodes that share (row, column). "
                   "Stable for the lifetime of the model item.")
      .def(
          "parent", [](const WModelIndex &i) { return live(i).parent(); },
          "Index of this cell's parent — invalid for top-level rows.")
      .def(
          "child",
          [](const WModelIndex &i, int row, int column) { return live(i).child(row, column); },
          nb::arg("row"), nb::arg("column"),
          "Child cell at (row, column) of this index. For non-tree models, only the top-level "
          "index has children.")
      .def(
          "__eq__", [](const WModelIndex &a, const WModelIndex &b) { return a == b; },
          nb::arg("other"), nb::is_operator())
      .def(
          "__lt__", [](const WModelIndex &a, const WModelIndex &b) { return live(a) < live(b); },
          nb::arg("other"), nb::is_operator())
      .def("__hash__", [](const WModelIndex &i) { return index_hash(i); })
      .def("__repr__", [](const WModelIndex &i) {
        // An invalid index has no row or column to print.
        if (!i.isValid()) return std::string("WModelIndex(invalid)");
        return "WModelIndex(row=" + std::to_string(i.row()) +
               ", column=" + std::to_string(i.column()) + ")";
      });
}

}  // namespace

// Roles come first, before the index class.
void register_model_index(nb::module_ &m) {
  register_item_data_role(m);
  register_index(m);
}

}  // namespace korvel
