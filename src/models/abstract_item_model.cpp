// WAbstractItemModel and WAbstractListModel, and their Python subclasses: trampolines that
// call a subclass's overrides, and the protected members a subclass calls to make its indexes
// and announce its changes. Sections: overrides, trampolines, registration.
#include <Wt/WAbstractItemModel.h>
#include <Wt/WAbstractListModel.h>
#include <nanobind/trampoline.h>

#include <algorithm>
#include <cstdint>
#include <optional>

#include "core/casters.h"
#include "core/funnel.h"
#include "core/signals.h"
#include "models/item_models.h"
#include "models/model_values.h"

namespace korvel {

using Wt::ItemDataRole;
using Wt::WAbstractItemModel;
using Wt::WAbstractListModel;
using Wt::WModelIndex;
using Wt::cpp17::any;

namespace {

// --- Overrides -----------------------------------------------------------------------------

// Calls the Python override `name` of the object behind trampoline t, if its class defines
// one, under the interpreter lock. An exception raised by the override, or a result that
// does not convert, is reported through sys.unraisablehook and gives no result: the toolkit
// then goes on with a neutral value (no rows, no data) instead of unwinding through a view.
template <class R, class Trampoline, class Convert, class... A>
std::optional<R> py_override(const Trampoline &t, const char *name, Convert convert,
                             const A &...args) {
  // The optional stays empty unless an override exists, runs without raising and its result
  // converts, so each caller picks its own fallback through value_or or an if.
  std::optional<R> result;
  run_with_gil([&] {
    // The ticket looks up `name` on the Python subclass through the trampoline's table; with the
    // last argument false, a class that does not define the method gives an invalid key instead of
    // an error.
    nb::detail::ticket ticket(t, name, false);
    // No override in the subclass: nothing is called and the caller's fallback applies, such as
    // Base::headerData for header_data or zero rows for row_count.
    if (!ticket.key.is_valid()) return;
    // Declared outside the try so that both handlers can name the bound method in the report once
    // it has been fetched, and fall back to the instance when the lookup itself raised.
    nb::object method;
    try {
      // t.base() is the Python object, so attribute lookup finds the subclass's own method.
      method = t.base().attr(ticket.key);
      nb::object r = method(args...);
      // A conversion failure, such as nb::cast<int> on a returned str, throws a C++ exception that
      // the second handler catches, not the first.
      result = convert(r);
    } catch (nb::python_error &e) {
      // The Python exception raised inside the override is handed on as it is, with its traceback.
      report_unraisable(e, method.is_valid() ? method : t.base());
    } catch (const std::exception &e) {
      // The C++ message is turned into a Python TypeError, and python_error then takes that
      // pending error so it is reported like one the override raised; for example, row_count
      // returning "3" is reported as row_count() returning a value of the wrong type.
      PyErr_Format(PyExc_TypeError, "%s() returned a value of the wrong type (%s)", name, e.what());
      nb::python_error error;
      report_unraisable(error, method.is_valid() ? method : t.base());
    }
  });
  // Empty in three cases: no override, an override that raised, or a result that did not convert.
  return result;
}

// A count below zero reads as no rows: the toolkit sizes its mappings from it.
constexpr auto to_count = [](nb::handle r) { return std::max(nb::cast<int>(r), 0); };
constexpr auto to_bool = [](nb::handle r) { return nb::cast<bool>(r); };
constexpr auto to_index = [](nb::handle r) { return nb::cast<WModelIndex>(r); };
// With `rich` true, a datetime, date, time or WLink the override returns stays that type in the
// cell instead of becoming its str() text.
constexpr auto to_any = [](nb::handle r) { return any_from_python(r, true); };

// The overridable members common to both abstract models, for a class Base.
#define KORVEL_MODEL_OVERRIDES(Base)                                                             \
  Wt::cpp17::any data(const WModelIndex &index, ItemDataRole role) const override {              \
    return py_override<any>(nb_trampoline, "data", to_any, index, role.value()).value_or(any()); \
  }                                                                                              \
  Wt::cpp17::any headerData(int section, Wt::Orientation orientation, ItemDataRole role)         \
      const override {                                                                           \
    if (auto r = py_override<any>(nb_trampoline, "header_data", to_any, section, orientation,    \
                                  role.value()))                                                 \
      return *r;                                                                                 \
    return Base::headerData(section, orientation, role);                                         \
  }                                                                                              \
  bool setData(const WModelIndex &index, const any &value, ItemDataRole role) override {         \
    std::optional<bool> r;                                                                       \
    run_with_gil([&] {                                                                           \
      nb::object v = any_to_python(value);                                                       \
      r = py_override<bool>(nb_trampoline, "set_data", to_bool, index, v, role.value());         \
    });                                                                                          \
    return r.value_or(false);                                                                    \
  }

// --- Trampolines ---------------------------------------------------------------------------

class PyAbstractItemModel : public WAbstractItemModel {
 public:
  // The table size matches the seven Python names this class looks up: column_count, row_count,
  // index, parent_of, data, header_data and set_data.
  NB_TRAMPOLINE(WAbstractItemModel, 7);

  // A missing or failing override gives zero columns, so views show nothing instead of raising.
  int columnCount(const WModelIndex &parent) const override {
    return py_override<int>(nb_trampoline, "column_count", to_count, parent).value_or(0);
  }
  int rowCount(const WModelIndex &parent) const override {
    return py_override<int>(nb_trampoline, "row_count", to_count, parent).value_or(0);
  }
  // The override is expected to build its result with create_index, which stamps this model into
  // the index.
  WModelIndex index(int row, int column, const WModelIndex &parent) const override {
    // An index the override made for another model is not one of this model's.
    const WModelIndex i =
        py_override<WModelIndex>(nb_trampoline, "index", to_index, row, column, parent)
            .value_or(WModelIndex());
    // An index from another model fails the check and becomes invalid, and so does the default
    // WModelIndex(), whose model is null; only indexes of this model reach the toolkit.
    return i.model() == this ? i : WModelIndex();
  }
  // The Python override is named parent_of, matching the parent_of binding below.
  WModelIndex parent(const WModelIndex &index) const override {
    const WModelIndex p = py_override<WModelIndex>(nb_trampoline, "parent_of", to_index, index)
                              .value_or(WModelIndex());
    // The same check as in index(): a parent that belongs to another model is read as the top
    // level.
    return p.model() == this ? p : WModelIndex();
  }
  // Expands to data, headerData and setData; the class name is passed so that header data falls
  // back to this base's own headerData.
  KORVEL_MODEL_OVERRIDES(WAbstractItemModel)

  // Open for the binding, which lets Python subclasses make their indexes and announce their
  // changes.
  using WAbstractItemModel::beginInsertRows;
  using WAbstractItemModel::beginRemoveRows;
  using WAbstractItemModel::beginResetModel;
  using WAbstractItemModel::createIndex;
  using WAbstractItemModel::endInsertRows;
  using WAbstractItemModel::endRemoveRows;
  using WAbstractItemModel::endResetModel;
};

// Only row_count and the three common members are forwarded to Python; column count, index and
// parent stay WAbstractListModel's own.
class PyAbstractListModel : public WAbstractListModel {
 public:
  // Four names are looked up here: row_count, data, header_data and set_data.
  NB_TRAMPOLINE(WAbstractListModel, 4);

  int rowCount(const WModelIndex &parent) const override {
    // A list has rows only at the top.
    if (parent.isValid()) return 0;
    // Reached only for the invalid top-level parent, so an override returning 5 gives 5 top rows
    // and no rows under any of them.
    return py_override<int>(nb_trampoline, "row_count", to_count, parent).value_or(0);
  }
  KORVEL_MODEL_OVERRIDES(WAbstractListModel)
};

#undef KORVEL_MODEL_OVERRIDES

// The protected members a Python subclass calls, reached through the trampoline's
// using-declarations (every WAbstractItemModel has them).
struct ModelAccess : WAbstractItemModel {
  using WAbstractItemModel::beginInsertRows;
  using WAbstractItemModel::beginRemoveRows;
  using WAbstractItemModel::beginResetModel;
  using WAbstractItemModel::createIndex;
  using WAbstractItemModel::endInsertRows;
  using WAbstractItemModel::endRemoveRows;
  using WAbstractItemModel::endResetModel;
};

// The constructor of an abstract model class: only a Python subclass may be made, as the
// trampoline `Py` that carries its overrides.
template <class Model, class Py>
auto subclass_only_init(const char *message) {
  // nanobind hands __init__ the storage still to be built (v.p) together with the Python instance
  // (v.h), so the trampoline is placed directly into that storage.
  return [message](nb::pointer_and_handle<Model> v) {
    // True only when the instance's type is a Python subclass; calling WAbstractItemModel() itself
    // raises TypeError with the given message and leaves the storage unbuilt.
    if (!nb::detail::nb_inst_python_derived(v.h.ptr())) throw nb::type_error(message);
    ::new (static_cast<void *>(v.p)) Py();
  };
}

}  // namespace

// --- Registration --------------------------------------------------------------------------

void register_abstract_item_model(nb::module_ &m) {
  // The default parent, made once.
  const WModelIndex root;

  // The trampoline as third argument makes Python subclasses build a PyAbstractItemModel; weak
  // references let Python code refer to a model without keeping it alive.
  nb::class_<WAbstractItemModel, Wt::WObject, PyAbstractItemModel> model(
      m, "WAbstractItemModel", nb::is_weak_referenceable());
  // The default argument `root` is copied into each binding, so every call without a parent asks
  // about the invalid top-level index.
  model
      .def("__init__",
           subclass_only_init<WAbstractItemModel, PyAbstractItemModel>(
               "WAbstractItemModel cannot be instantiated: derive from it"),
           "Derive from this class to write a model in Python: override row_count, "
           "column_count, index, parent_of and data (and header_data, set_data if wanted).")
      .def("row_count", &WAbstractItemModel::rowCount,
           nb::arg("parent").sig("WModelIndex()") = root,
           "Number of rows under `parent` (top-level when parent is the default invalid index).")
      .def("column_count", &WAbstractItemModel::columnCount,
           nb::arg("parent").sig("WModelIndex()") = root)
      .def("has_children", &WAbstractItemModel::hasChildren, nb::arg("index"))
      .def(
          "index",
          [](const WAbstractItemModel &self, int row, int column, const WModelIndex &parent) {
            // A virtual call, so a model written in C++ answers with its own index(); for a Python
            // subclass it goes through the trampoline to the override.
            return self.index(row, column, parent);
          },
          nb::arg("row"), nb::arg("column"), nb::arg("parent").sig("WModelIndex()") = root)
      .def(
          "parent_of",
          [](const WAbstractItemModel &self, const WModelIndex &index) {
            // Exposed as parent_of because `parent` is the name the Python WModelIndex uses for
            // its own method.
            return self.parent(index);
          },
          nb::arg("index"))
      .def(
          "display_data",
          [](const WAbstractItemModel &self, const WModelIndex &index) -> nb::object {
            const any v = self.data(index, ItemDataRole::Display);
            // An empty cell gives None, not an empty string, so a caller can tell no data apart
            // from blank text.
            if (!v.has_value()) return nb::none();
            // Wt::asString renders any held type as text, so an int 3 becomes "3" and a date
            // becomes its toolkit text.
            return nb::cast(Wt::asString(v));
          },
          nb::arg("index"))
      .def(
          "data",
          [](const WAbstractItemModel &self, const WModelIndex &index, int role) {
            // The int is turned into an ItemDataRole; this overload comes first, so the role
            // constants, which are plain ints, match it.
            return any_to_python(self.data(index, role));
          },
          nb::arg("index"), nb::arg("role") = static_cast<int>(ItemDataRole::Display),
          "The cell's data under `role` (an ItemDataRole number), converted to Python; None "
          "when there is none.")
      .def(
          "data",
          [](const WAbstractItemModel &self, const WModelIndex &index, const ItemDataRole &role) {
            // Reached when an ItemDataRole object is passed instead of an int.
            return any_to_python(self.data(index, role));
          },
          nb::arg("index"), nb::arg("role"))
      .def(
          "header_data",
          [](const WAbstractItemModel &self, int section, Wt::Orientation orientation, int role) {
            return any_to_python(self.headerData(section, orientation, role));
          },
          nb::arg("section"), nb::arg("orientation") = Wt::Orientation::Horizontal,
          nb::arg("role") = static_cast<int>(ItemDataRole::Display))
      .def(
          "set_data",
          [](WAbstractItemModel &self, const WModelIndex &index, nb::handle value, int role) {
            // Rich conversion, so a date or link is stored as itself; the bool returned is the
            // model's own answer to the edit.
            return self.setData(index, any_from_python(value, true), role);
          },
          nb::arg("index"), nb::arg("value").none(),
          nb::arg("role") = static_cast<int>(ItemDataRole::Edit))
      .def(
          "set_header_data",
          [](WAbstractItemModel &self, int section, nb::handle value) {
            // Not rich: a date, time or link is stored as the text str() gives for it.
            return self.setHeaderData(section, any_from_python(value, false));
          },
          nb::arg("section"), nb::arg("value").none(),
          nb::sig("def set_header_data(self, section: int, value: object) -> bool"),
          "Set a header label. Accepts str/int/float/bool — anything else is stringified via "
          "Python repr.")
      // For Python subclasses: making indexes and announcing changes.
      .def(
          "create_index",
          [](const WAbstractItemModel &self, int row, int column, std::uint64_t id) {
            using Make = WModelIndex (WAbstractItemModel::*)(int, int, std::uint64_t) const;
            // createIndex is protected, but its using-declaration in ModelAccess names it through
            // a pointer to a member of WAbstractItemModel, which can be applied to self; the cast
            // picks the overload that takes a 64-bit id, so create_index(2, 0, 7) gives row 2,
            // column 0 and internal id 7 of this model.
            return (self.*static_cast<Make>(&ModelAccess::createIndex))(row, column, id);
          },
          nb::arg("row"), nb::arg("column"), nb::arg("id") = 0,
          "An index of this model at (row, column) carrying `id`; for index() and parent_of() "
          "of a model written in Python.")
      .def(
          "begin_insert_rows",
          [](WAbstractItemModel &self, const WModelIndex &parent, int first, int last) {
            (self.*(&ModelAccess::beginInsertRows))(parent, first, last);
          },
          nb::arg("parent"), nb::arg("first"), nb::arg("last"))
      .def("end_insert_rows",
           [](WAbstractItemModel &self) { (self.*(&ModelAccess::endInsertRows))(); })
      .def(
          "begin_remove_rows",
          [](WAbstractItemModel &self, const WModelIndex &parent, int first, int last) {
            (self.*(&ModelAccess::beginRemoveRows))(parent, first, last);
          },
          nb::arg("parent"), nb::arg("first"), nb::arg("last"))
      .def("end_remove_rows",
           [](WAbstractItemModel &self) { (self.*(&ModelAccess::endRemoveRows))(); })
      .def("begin_reset_model",
           [](WAbstractItemModel &self) { (self.*(&ModelAccess::beginResetModel))(); })
      .def("end_reset_model",
           [](WAbstractItemModel &self) { (self.*(&ModelAccess::endResetModel))(); })
      .def(
          "emit_data_changed",
          [](WAbstractItemModel &self, const WModelIndex &top_left,
             const WModelIndex &bottom_right) { self.dataChanged().emit(top_left, bottom_right); },
          nb::arg("top_left"), nb::arg("bottom_right"),
          "Tell views and proxies that the cells from top_left to bottom_right changed.");
}

// Must run after register_abstract_item_model, since the Python base class has to exist first.
void register_abstract_list_model(nb::module_ &m) {
  // The class has no members of its own beyond __init__: row_count, data and the change
  // announcements come from the WAbstractItemModel binding.
  nb::class_<WAbstractListModel, WAbstractItemModel, PyAbstractListModel>(m, "WAbstractListModel")
      .def("__init__",
           subclass_only_init<WAbstractListModel, PyAbstractListModel>(
               "WAbstractListModel cannot be instantiated: derive from it"),
           "Derive from this class to write a list model in Python: override row_count and "
           "data.");
}

}  // namespace korvel
