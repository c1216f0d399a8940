// register_proxy_models: WAbstractProxyModel, WIdentityProxyModel, WReadOnlyProxyModel and
// WSortFilterProxyModel. Models pass by shared pointer: nanobind's caster makes one whose
// deleter holds a reference to the Python object, so a source stays alive (and the same
// Python object comes back) while a proxy holds it.
#include <Wt/WAbstractProxyModel.h>
#include <Wt/WIdentityProxyModel.h>
#include <Wt/WReadOnlyProxyModel.h>
#include <Wt/WSortFilterProxyModel.h>
#include <nanobind/stl/shared_ptr.h>
#include <nanobind/stl/string.h>

#include <memory>
#include <regex>
#include <typeinfo>

#include "core/casters.h"
#include "module/registration.h"

namespace korvel {

namespace {

using Wt::ItemDataRole;
using Wt::WAbstractItemModel;
using Wt::WAbstractProxyModel;
using Wt::WModelIndex;
using Wt::WSortFilterProxyModel;

// SortOrder belongs with the views, which register it first; a module built without them
// registers it here so that sort()'s default can be written.
void ensure_sort_order(nb::module_ &m) {
  if (nb::type<Wt::SortOrder>().is_valid()) return;
  nb::enum_<Wt::SortOrder>(m, "SortOrder", nb::is_arithmetic())
      .value("Ascending", Wt::SortOrder::Ascending)
      .value("Descending", Wt::SortOrder::Descending);
}

// The proxy's reference to its source's Python object (the shared pointer's deleter holds
// it) is shown to the cycle collector, so that a cycle through a proxy (a model written in
// Python whose module holds the proxy) is found and broken by clearing its Python members.
int proxy_traverse(PyObject *self, visitproc visit, void *arg) {
  Py_VISIT(Py_TYPE(self));
  if (!nb::inst_ready(self)) return 0;
  const auto source = nb::inst_ptr<WAbstractProxyModel>(self)->sourceModel();
  if (!source) return 0;
  nb::object held = nb::find(source.get());
  if (held.is_valid()) Py_VISIT(held.ptr());
  return 0;
}

PyType_Slot proxy_slots[] = {{Py_tp_traverse, reinterpret_cast<void *>(&proxy_traverse)},
                             {0, nullptr}};

}  // namespace

void register_proxy_models(nb::module_ &m) {
  ensure_sort_order(m);

  nb::class_<WAbstractProxyModel, WAbstractItemModel>(m, "WAbstractProxyModel",
                                                      nb::type_slots(proxy_slots))
      .def_prop_rw(
          "source_model", [](const WAbstractProxyModel &p) { return p.sourceModel(); },
          [](WAbstractProxyModel &p, std::shared_ptr<WAbstractItemModel> source) {
            // A proxy over itself (directly or through other proxies) would recurse without
            // end on its first question.
            for (WAbstractItemModel *m = source.get(); m;) {
              if (m == &p) throw nb::value_error("a proxy cannot be its own source model");
              auto *proxy = dynamic_cast<WAbstractProxyModel *>(m);
              m = proxy ? proxy->sourceModel().get() : nullptr;
            }
            p.setSourceModel(source);
          },
          nb::for_getter(nb::sig("def source_model(self) -> WAbstractItemModel | None")),
          nb::for_setter(nb::sig("def source_model(self, arg: WAbstractItemModel, /) -> None")),
          "The wrapped model. Setting it disconnects from the previous source and rewires the "
          "proxy.")
      .def("map_from_source", &WAbstractProxyModel::mapFromSource, nb::arg("source_index"),
           "Translate a source-model index to the proxy's coordinate system "
           "(sorted/filtered/etc. position).")
      .def("map_to_source", &WAbstractProxyModel::mapToSource, nb::arg("proxy_index"),
           "Translate a proxy index back to the source model. Required when handing a "
           "clicked index back to source-specific logic.");

  nb::class_<Wt::WIdentityProxyModel, WAbstractProxyModel>(m, "WIdentityProxyModel",
                                                           nb::type_slots(proxy_slots))
      .def(nb::new_([] { return new Wt::WIdentityProxyModel(); }));

  nb::class_<Wt::WReadOnlyProxyModel, WAbstractProxyModel>(m, "WReadOnlyProxyModel",
                                                           nb::type_slots(proxy_slots))
      .def(nb::new_([] { return new Wt::WReadOnlyProxyModel(); }));

  nb::class_<WSortFilterProxyModel, WAbstractProxyModel>(m, "WSortFilterProxyModel",
                                                         nb::type_slots(proxy_slots))
      .def(nb::new_([] { return new WSortFilterProxyModel(); }))
      .def_prop_rw("filter_key_column", &WSortFilterProxyModel::filterKeyColumn,
                   &WSortFilterProxyModel::setFilterKeyColumn,
                   "Column index in the source model whose values are matched against the "
                   "filter regex. Default 0.",
                   nb::for_setter(nb::name("filter_key_column")))
      .def(
          "set_filter_regexp",
          [](WSortFilterProxyModel &p, const Wt::WString &pattern) {
            // Compiled (and so refused) before the proxy changes: a bad pattern raises
            // RuntimeError with the engine's message and the old filter stays.
            p.setFilterRegExp(pattern);
          },
          nb::arg("pattern"),
          "Set the regex pattern applied to the filter column. Empty string disables "
          "filtering. Wt uses std::regex_match (FULL-STRING match, not substring search), "
          "ECMAScript flavour — to search for a substring, wrap with wildcards: `.*foo.*`. "
          "Re-runs the filter immediately when `dynamic_sort_filter` is True; otherwise call "
          "`invalidate()` afterward.")
      .def_prop_rw(
          "filter_role", [](const WSortFilterProxyModel &p) { return p.filterRole(); },
          [](WSortFilterProxyModel &p, const ItemDataRole &role) { p.setFilterRole(role); },
          "Data role read from the filter column before matching against the regex. Default "
          "Display.",
          nb::for_setter(nb::name("filter_role")))
      .def_prop_rw(
          "sort_role", [](const WSortFilterProxyModel &p) { return p.sortRole(); },
          [](WSortFilterProxyModel &p, const ItemDataRole &role) { p.setSortRole(role); },
          "Data role read when comparing rows during sort. Default Display.",
          nb::for_setter(nb::name("sort_role")))
      .def_prop_ro("sort_column", &WSortFilterProxyModel::sortColumn,
                   "Current sort column, or -1 when sort() has not been called.")
      .def_prop_ro("sort_order", &WSortFilterProxyModel::sortOrder)
      .def_prop_rw("dynamic_sort_filter", &WSortFilterProxyModel::dynamicSortFilter,
                   &WSortFilterProxyModel::setDynamicSortFilter,
                   "When True, the proxy re-runs filter + sort whenever the source model "
                   "changes. False (default) requires an explicit invalidate() call after "
                   "modifications.",
                   nb::for_setter(nb::name("dynamic_sort_filter")))
      .def("invalidate", &WSortFilterProxyModel::invalidate,
           "Force a re-evaluation of filter + sort against the current source data. Needed "
           "after source mutations when dynamic_sort_filter is False.")
      .def(
          "sort",
          [](WSortFilterProxyModel &p, int column, Wt::SortOrder order) { p.sort(column, order); },
          nb::arg("column"), nb::arg("order") = Wt::SortOrder::Ascending,
          "Sort by the given column. -1 disables sorting.");
}

}  // namespace korvel
