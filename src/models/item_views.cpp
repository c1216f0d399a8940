// register_models_and_views, its view pieces: the views' click signal, then the
// selection, sort and scroll enumerations and the item views.
#include <Wt/WAbstractItemView.h>
#include <Wt/WLength.h>
#include <Wt/WTableView.h>
#include <Wt/WTreeView.h>
#include <nanobind/stl/shared_ptr.h>

#include <memory>
#include <string>

#include "core/casters.h"
#include "core/properties.h"
#include "core/signal_wrappers.h"
#include "models/models_and_views.h"

namespace korvel {

namespace {

using Wt::WAbstractItemView;
using Wt::WModelIndex;

using ModelIndexMouseSignal = Wt::Signal<WModelIndex, Wt::WMouseEvent>;

// Columns past this take no width: no model shows that many.
constexpr int kMaxColumn = 10000;

// Raises IndexError unless 0 <= column < end.
void check_column(const char *what, int column, int end) {
  // With end 3, columns 0 to 2 pass, while 3 and -1 raise IndexError with the caller's name in the
  // message.
  if (column < 0 || column >= end)
    throw nb::index_error(
        (std::string(what) + ": column " + std::to_string(column) + " is out of range").c_str());
}

void register_abstract_item_view(nb::module_ &m) {
  // No constructor is bound: instances come only from the WTableView and WTreeView bindings below.
  nb::class_<WAbstractItemView, Wt::WWidget> cls(m, "WAbstractItemView");
  // The getter returns the view's shared pointer; for a model made in Python that gives back the
  // model's own Python object.
  cls.def_prop_rw(
      "model", [](const WAbstractItemView &v) { return v.model(); },
      // nanobind's shared-pointer caster: the pointer's deleter holds the model's Python
      // object, so the model lives as long as the view uses it.
      [](WAbstractItemView &v, std::shared_ptr<Wt::WAbstractItemModel> model) {
        // None is refused before this runs, so a view cannot be emptied of its model through this
        // property.
        v.setModel(model);
      },
      nb::arg("model").none(false), nb::for_setter(nb::name("model")));
  cls.def(
         "set_root_index",
         [](WAbstractItemView &v, const WModelIndex &index) { v.setRootIndex(index); },
         nb::arg("root_index"))
      .def_prop_ro(
          "root_index",
          [](const WAbstractItemView &v) -> const WModelIndex & { return v.rootIndex(); },
          nb::rv_policy::reference_internal)
      .def("clear_selection", &WAbstractItemView::clearSelection)
      .def(
          "is_selected",
          [](const WAbstractItemView &v, const WModelIndex &index) { return v.isSelected(index); },
          nb::arg("index"))
      .def(
          "sort_by_column",
          [](WAbstractItemView &v, int column, Wt::SortOrder order) {
            // The view may not have a model yet, so the pointer is checked before columns are
            // counted.
            const auto &model = v.model();
            // With a model of 4 columns under the root index, column 4 raises and 3 sorts; with no
            // model the end is column + 1, so only a negative column raises.
            check_column("sort_by_column", column,
                         model ? model->columnCount(v.rootIndex()) : column + 1);
            v.sortByColumn(column, order);
          },
          nb::arg("column"), nb::arg("order"));
  // The clicked and double_clicked signals carry an index and a mouse event, whose Python wrapper
  // register_view_signals registers before this function runs.
  signal_property(cls, "clicked", &WAbstractItemView::clicked);
  signal_property(cls, "double_clicked", &WAbstractItemView::doubleClicked);
  signal_property(cls, "selection_changed", &WAbstractItemView::selectionChanged);
  cls.def(
      "set_column_width",
      [](WAbstractItemView &v, int column, const Wt::WLength &width) {
        // A width may be set before the model has the column.
        check_column("set_column_width", column, kMaxColumn + 1);
        // The end of kMaxColumn + 1 accepts every column from 0 to 10000, whether or not the model
        // has it yet.
        v.setColumnWidth(column, width);
      },
      nb::arg("column"), nb::arg("width"));
  // Each value_property pairs a toolkit getter with its setter as one Python property.
  value_property<bool>(cls, "sorting_enabled", &WAbstractItemView::isSortingEnabled,
                       &WAbstractItemView::setSortingEnabled);
  value_property<bool>(cls, "column_resize_enabled", &WAbstractItemView::isColumnResizeEnabled,
                       &WAbstractItemView::setColumnResizeEnabled);
  value_property<Wt::SelectionBehavior>(cls, "selection_behavior",
                                        &WAbstractItemView::selectionBehavior,
                                        &WAbstractItemView::setSelectionBehavior);
  value_property<Wt::SelectionMode>(cls, "selection_mode", &WAbstractItemView::selectionMode,
                                    &WAbstractItemView::setSelectionMode);
}

void register_table_view(nb::module_ &m) {
  using Wt::WTableView;
  nb::class_<WTableView, WAbstractItemView> cls(m, "WTableView");
  // WTableView is the first class here with a constructor, since its base is abstract.
  cls.def(widget_new<WTableView>())
      .def(
          "scroll_to",
          [](WTableView &v, const WModelIndex &index, Wt::ScrollHint hint) {
            // With no hint given, EnsureVisible scrolls only as far as needed to show the cell.
            v.scrollTo(index, hint);
          },
          nb::arg("index"), nb::arg("hint") = Wt::ScrollHint::EnsureVisible);
}

void register_tree_view(nb::module_ &m) {
  using Wt::WTreeView;
  nb::class_<WTreeView, WAbstractItemView> cls(m, "WTreeView");
  // As with the table view, construction goes through widget_new.
  cls.def(widget_new<WTreeView>())
      .def(
          "set_expanded",
          [](WTreeView &v, const WModelIndex &index, bool expanded) {
            v.setExpanded(index, expanded);
          },
          nb::arg("index"), nb::arg("expanded"))
      .def(
          "is_expanded",
          [](const WTreeView &v, const WModelIndex &index) { return v.isExpanded(index); },
          nb::arg("index"))
      .def(
          "expand", [](WTreeView &v, const WModelIndex &index) { v.expand(index); },
          nb::arg("index"))
      .def(
          "collapse", [](WTreeView &v, const WModelIndex &index) { v.collapse(index); },
          nb::arg("index"))
      .def("collapse_all", &WTreeView::collapseAll)
      .def(
          "expand_to_depth", [](WTreeView &v, int depth) { v.expandToDepth(depth); },
          nb::arg("depth"));
  // Whether the top-level rows get expand and collapse decorations.
  value_property<bool>(cls, "root_is_decorated", &WTreeView::rootIsDecorated,
                       &WTreeView::setRootIsDecorated);
}

}  // namespace

// register_models_and_views calls this before the models and views, so the signal type already has
// a Python class when the views bind their click signals.
void register_view_signals(nb::module_ &m) {
  bind_signal_wrapper<ModelIndexMouseSignal, WModelIndex, Wt::WMouseEvent>(m,
                                                                           "ModelIndexMouseSignal");
}

// The enumerations are registered before the view classes, so that defaults such as the ScrollHint
// in scroll_to can be written in the signatures.
void register_item_views(nb::module_ &m) {
  nb::enum_<Wt::SelectionBehavior>(m, "SelectionBehavior")
      .value("SelectItems", Wt::SelectionBehavior::SelectItems)
      .value("SelectRows", Wt::SelectionBehavior::SelectRows);
  // A module that also builds the proxy models finds SortOrder already registered here and does
  // not register it a second time.
  nb::enum_<Wt::SortOrder>(m, "SortOrder")
      .value("Ascending", Wt::SortOrder::Ascending)
      .value("Descending", Wt::SortOrder::Descending);
  nb::enum_<Wt::ScrollHint>(m, "ScrollHint")
      .value("EnsureVisible", Wt::ScrollHint::EnsureVisible)
      .value("PositionAtTop", Wt::ScrollHint::PositionAtTop)
      .value("PositionAtBottom", Wt::ScrollHint::PositionAtBottom)
      .value("PositionAtCenter", Wt::ScrollHint::PositionAtCenter)
      .value("PositionAtLeft", Wt::ScrollHint::PositionAtLeft)
      .value("PositionAtRight", Wt::ScrollHint::PositionAtRight)
      .value("NoScroll", Wt::ScrollHint::NoScroll);
  register_abstract_item_view(m);
  register_table_view(m);
  register_tree_view(m);
}

}  // namespace korvel
