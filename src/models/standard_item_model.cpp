// WStandardItem and WStandardItemModel: the items, their hand-over into a model (alone or a
// list at a time), and the guard of the handles of items the toolkit deletes. Sections:
// conversions, handles of deleted items, the list hand-over, registration.
#include <Wt/WStandardItem.h>
#include <Wt/WStandardItemModel.h>
#include <nanobind/stl/string.h>

#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "core/casters.h"
#include "core/hand_over.h"
#include "core/ownership.h"
#include "core/stale_handles.h"
#include "models/item_models.h"

// --- Conversions ---------------------------------------------------------------------------

namespace nanobind::detail {

// Items converted to Python are marked, so that their deletion by the toolkit disarms the
// Python handle (see item_destroyed below).
template <>
struct type_hook<Wt::WStandardItem> {
  static const std::type_info *get(const Wt::WStandardItem *item) {
    if (item) item->setBindingMarked();
    return &typeid(Wt::WStandardItem);
  }
};

// A handle of an item the toolkit deleted raises the TypeError that says so. Items belong to
// no session, so no thread is refused.
template <>
struct type_caster<Wt::WStandardItem> : guarded_caster<Wt::WStandardItem, /*ThreadChecked=*/false> {
};

}  // namespace nanobind::detail

namespace korvel {

using Wt::WAbstractItemModel;
using Wt::WStandardItem;
using Wt::WStandardItemModel;

namespace {

// --- Handles of deleted items --------------------------------------------------------------

using ItemGuard = StaleHandleGuard<WStandardItem>;

// Runs at the end of the destructor of a marked item.
void *item_destroyed(WStandardItem *item) noexcept {
  return ItemGuard::destroyed(item, &typeid(WStandardItem));
}

// --- The list hand-over of items -----------------------------------------------------------

// Where a list of items goes among an item's children: a new row or a new column.
enum class Along { Row, Column };

// Takes every element of `items` (an exact list or a list subclass) from Python, or none:
// an element that is not an item, that Python does not own (nanobind warns), or that parent
// would refuse along a new row or column (the toolkit's own check, asked before anything is
// handed over) leaves every element as it was. The order is a single hand-over's: whether
// Python owns an object is known first.
std::vector<std::unique_ptr<WStandardItem>> take_items(nb::handle items,
                                                       const WStandardItem &parent, Along along) {
  if (!PyList_Check(items.ptr())) throw nb::type_error("items must be a list of WStandardItem");
  nb::list list = nb::borrow<nb::list>(items);
  std::vector<nb::handle> handles;
  handles.reserve(list.size());
  for (nb::handle h : list) {
    if (h.is_none()) throw nb::type_error("None is not a WStandardItem");
    if (!nb::isinstance<WStandardItem>(h)) throw std::bad_cast();
    if (is_deleted_handle(h.ptr())) raise_deleted(h);
    handles.push_back(h);
  }
  std::vector<WStandardItem *> taken;
  taken.reserve(handles.size());
  auto give_back = [&] {
    for (std::size_t k = 0; k < taken.size(); ++k)
      nb::detail::nb_type_restore_ownership(handles[k].ptr(), /*cpp_delete=*/true);
  };
  for (nb::handle h : handles) {
    if (!nb::detail::nb_type_relinquish_ownership(h.ptr(), /*cpp_delete=*/true)) {
      give_back();
      raise_not_owned(h);
    }
    taken.push_back(nb::inst_ptr<WStandardItem>(h));
  }
  try {
    for (std::size_t k = 0; k < taken.size(); ++k) {
      const auto at = static_cast<int>(k);
      if (along == Along::Row)
        parent.checkChild(parent.rowCount(), at, taken[k]);
      else
        parent.checkChild(at, parent.columnCount(), taken[k]);
    }
  } catch (...) {
    give_back();
    throw;
  }
  std::vector<std::unique_ptr<WStandardItem>> result;
  result.reserve(taken.size());
  for (std::size_t k = 0; k < taken.size(); ++k) {
    result.emplace_back(taken[k]);
    nb::inst_set_state(handles[k], /*ready=*/true, /*destruct=*/false);
  }
  return result;
}

// Raises IndexError unless 0 <= value < limit (or <= limit when `end` may be named).
void check_position(const char *what, int value, int limit, bool end) {
  if (value < 0 || (end ? value > limit : value >= limit))
    throw nb::index_error(
        (std::string(what) + " " + std::to_string(value) + " out of range").c_str());
}

void check_count(int count) {
  if (count < 0) throw nb::value_error("count must not be negative");
}

}  // namespace

// --- Registration --------------------------------------------------------------------------

void register_standard_item(nb::module_ &m) {
  WStandardItem::setDestroyHooks(&item_destroyed, &ItemGuard::memory_kept);

  nb::class_<WStandardItem> item(m, "WStandardItem");
  item.def(nb::new_([] { return new WStandardItem(); }))
      .def(nb::new_([](const Wt::WString &text) { return new WStandardItem(text); }),
           nb::arg("text"))
      .def_prop_rw("text", &WStandardItem::text, &WStandardItem::setText,
                   nb::for_setter(nb::name("text")))
      .def_prop_rw("style_class", &WStandardItem::styleClass, &WStandardItem::setStyleClass,
                   nb::for_setter(nb::name("style_class")))
      .def_prop_rw("tool_tip", &WStandardItem::toolTip, &WStandardItem::setToolTip,
                   nb::for_setter(nb::name("tool_tip")));
  const char *icon_doc =
      "URL of a small icon shown beside the text (when the view's delegate honours "
      "ItemDataRole.Decoration).";
  item.def_prop_rw(
          "icon", [](const WStandardItem &i) { return i.icon(); },
          [](WStandardItem &i, const std::string &uri) { i.setIcon(uri); },
          nb::for_getter(nb::sig("def icon(self) -> str")), nb::for_getter(icon_doc),
          nb::for_setter(icon_doc), nb::for_setter(nb::name("icon")))
      .def_prop_rw("checkable", &WStandardItem::isCheckable, &WStandardItem::setCheckable,
                   nb::for_setter(nb::name("checkable")))
      .def_prop_rw("checked", &WStandardItem::isChecked, &WStandardItem::setChecked,
                   nb::for_setter(nb::name("checked")))
      .def_prop_rw("tristate", &WStandardItem::isTristate, &WStandardItem::setTristate,
                   nb::for_setter(nb::name("tristate")))
      .def_prop_rw("editable", &WStandardItem::isEditable, &WStandardItem::setEditable,
                   nb::for_setter(nb::name("editable")))
      .def_prop_ro("has_children", &WStandardItem::hasChildren)
      .def_prop_ro("row_count", &WStandardItem::rowCount)
      .def_prop_ro("column_count", &WStandardItem::columnCount)
      .def(
          "set_row_count",
          [](WStandardItem &i, int rows) {
            check_count(rows);
            i.setRowCount(rows);
          },
          nb::arg("rows"))
      .def(
          "set_column_count",
          [](WStandardItem &i, int columns) {
            check_count(columns);
            i.setColumnCount(columns);
          },
          nb::arg("columns"))
      .def("set_link", &WStandardItem::setLink, nb::arg("link"))
      .def(
          "insert_rows",
          [](WStandardItem &i, int row, int count) {
            check_position("row", row, i.rowCount(), true);
            check_count(count);
            i.insertRows(row, count);
          },
          nb::arg("row"), nb::arg("count"))
      .def(
          "insert_columns",
          [](WStandardItem &i, int column, int count) {
            check_position("column", column, i.columnCount(), true);
            check_count(count);
            i.insertColumns(column, count);
          },
          nb::arg("column"), nb::arg("count"))
      .def(
          "append_row",
          [](WStandardItem &i, nb::handle items) { i.appendRow(take_items(items, i, Along::Row)); },
          nb::arg("items").none(),
          nb::sig("def append_row(self, items: list[WStandardItem]) -> None"),
          "Append a single child row. Each item's Python wrapper stays usable after the call "
          "(re-armed as a non-owning alias).")
      .def(
          "append_column",
          [](WStandardItem &i, nb::handle items) {
            i.appendColumn(take_items(items, i, Along::Column));
          },
          nb::arg("items").none(),
          nb::sig("def append_column(self, items: list[WStandardItem]) -> None"))
      .def("child", &WStandardItem::child, nb::arg("row"), nb::arg("column") = 0,
           nb::rv_policy::reference_internal, "The child item at (row, column) — None if absent.")
      .def(
          "parent",
          [](const WStandardItem &i) -> WStandardItem * {
            WStandardItem *p = i.parent();
            // The invisible root is the model's own, not a parent Python sees.
            return i.model() && p == i.model()->invisibleRootItem() ? nullptr : p;
          },
          nb::rv_policy::reference_internal,
          "Parent item — None for items in invisibleRootItem().");
}

void register_standard_item_model(nb::module_ &m) {
  nb::class_<WStandardItemModel, WAbstractItemModel>(m, "WStandardItemModel")
      .def(nb::new_([] { return new WStandardItemModel(); }))
      .def(nb::new_([](int rows, int columns) {
             check_count(rows);
             check_count(columns);
             return new WStandardItemModel(rows, columns);
           }),
           nb::arg("rows"), nb::arg("columns"))
      .def("clear", &WStandardItemModel::clear,
           "Drop every item; rowCount and columnCount go to 0.")
      .def_prop_ro("invisible_root_item", &WStandardItemModel::invisibleRootItem,
                   nb::rv_policy::reference_internal,
                   "The internal root item. Manipulate it directly for advanced tree "
                   "construction; for flat tables prefer model.append_row.")
      .def("index_from_item", &WStandardItemModel::indexFromItem, nb::arg("item"))
      .def("item_from_index", &WStandardItemModel::itemFromIndex, nb::arg("index"),
           nb::rv_policy::reference_internal)
      .def("item", &WStandardItemModel::item, nb::arg("row"), nb::arg("column") = 0,
           nb::rv_policy::reference_internal, "Top-level item at (row, column).")
      .def(
          "set_item",
          [](WStandardItemModel &self, int row, int column, ObjectHandOver<WStandardItem> &item) {
            if (row < 0 || column < 0) throw nb::index_error("row and column must not be negative");
            WStandardItem &root = *self.invisibleRootItem();
            hand_over_checked(
                item, [&](const WStandardItem &i) { root.checkChild(row, column, &i); },
                [&](std::unique_ptr<WStandardItem> i) { self.setItem(row, column, std::move(i)); });
          },
          nb::arg("row"), nb::arg("column"), nb::arg("item"),
          "Place an item at (row, column). Transfers ownership; the Python wrapper is re-armed "
          "as a non-owning alias.")
      .def(
          "append_row",
          [](WStandardItemModel &self, nb::handle items) {
            self.appendRow(take_items(items, *self.invisibleRootItem(), Along::Row));
          },
          nb::arg("items").none(),
          nb::sig("def append_row(self, items: list[WStandardItem]) -> None"))
      .def(
          "append_column",
          [](WStandardItemModel &self, nb::handle items) {
            self.appendColumn(take_items(items, *self.invisibleRootItem(), Along::Column));
          },
          nb::arg("items").none(),
          nb::sig("def append_column(self, items: list[WStandardItem]) -> None"));
}

}  // namespace korvel
