// register_models_and_views, its model pieces: ItemDataRole and WModelIndex, then the item
// models. Sections: cell values, Python subclasses of the abstract models (trampolines), the
// index and role values, the list hand-over of items, the model classes.
#include <Wt/WAbstractItemModel.h>
#include <Wt/WAbstractListModel.h>
#include <Wt/WLink.h>
#include <Wt/WStandardItem.h>
#include <Wt/WStandardItemModel.h>
#include <Wt/WStringListModel.h>
#include <nanobind/stl/shared_ptr.h>
#include <nanobind/stl/string.h>
#include <nanobind/stl/vector.h>
#include <nanobind/trampoline.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <typeinfo>
#include <unordered_set>
#include <vector>

#include "core/casters.h"
#include "core/funnel.h"
#include "core/hand_over.h"
#include "core/ownership.h"
#include "core/signals.h"
#include "core/thread_state.h"
#include "models/model_values.h"
#include "models/models_and_views.h"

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

}  // namespace nanobind::detail

namespace korvel {

using Wt::ItemDataRole;
using Wt::WAbstractItemModel;
using Wt::WAbstractListModel;
using Wt::WModelIndex;
using Wt::WStandardItem;
using Wt::WStandardItemModel;
using Wt::WStringListModel;
using Wt::cpp17::any;
using Wt::cpp17::any_cast;

// --- Cell values ---------------------------------------------------------------------------

nb::object any_to_python(const any &v) {
  if (!v.has_value()) return nb::none();
  const std::type_info &t = v.type();
  if (t == typeid(Wt::WString)) return nb::cast(*any_cast<Wt::WString>(&v));
  if (t == typeid(std::string)) return nb::cast(Wt::WString::fromUTF8(*any_cast<std::string>(&v)));
  if (t == typeid(const char *))
    return nb::cast(Wt::WString::fromUTF8(*any_cast<const char *>(&v)));
  if (t == typeid(bool)) return nb::bool_(*any_cast<bool>(&v));
  if (t == typeid(int)) return nb::int_(*any_cast<int>(&v));
  if (t == typeid(long)) return nb::int_(*any_cast<long>(&v));
  if (t == typeid(long long)) return nb::int_(*any_cast<long long>(&v));
  if (t == typeid(unsigned)) return nb::int_(*any_cast<unsigned>(&v));
  if (t == typeid(unsigned long)) return nb::int_(*any_cast<unsigned long>(&v));
  if (t == typeid(unsigned long long)) return nb::int_(*any_cast<unsigned long long>(&v));
  if (t == typeid(short)) return nb::int_(*any_cast<short>(&v));
  if (t == typeid(double)) return nb::float_(*any_cast<double>(&v));
  if (t == typeid(float)) return nb::float_(*any_cast<float>(&v));
  if (t == typeid(Wt::WDate)) return nb::cast(*any_cast<Wt::WDate>(&v));
  if (t == typeid(Wt::WTime)) return nb::cast(*any_cast<Wt::WTime>(&v));
  if (t == typeid(Wt::WDateTime)) return nb::cast(*any_cast<Wt::WDateTime>(&v));
  if (t == typeid(Wt::WLink)) return nb::cast(*any_cast<Wt::WLink>(&v));
  if (t == typeid(Wt::CheckState)) return nb::int_(static_cast<int>(*any_cast<Wt::CheckState>(&v)));
  return nb::cast(Wt::asString(v));
}

any any_from_python(nb::handle h, bool rich) {
  if (h.is_none()) return any();
  if (PyUnicode_Check(h.ptr())) {
    Wt::WString s;
    if (!string_from_python(h, s)) throw std::bad_cast();
    return any(s);
  }
  if (PyBool_Check(h.ptr())) return any(h.ptr() == Py_True);
  if (PyLong_Check(h.ptr())) {
    int overflow = 0;
    const long long v = PyLong_AsLongLongAndOverflow(h.ptr(), &overflow);
    if (overflow || (v == -1 && PyErr_Occurred())) {
      PyErr_Clear();
      throw std::bad_cast();
    }
    return any(v);
  }
  if (PyFloat_Check(h.ptr())) return any(PyFloat_AsDouble(h.ptr()));
  if (rich) {
    Wt::WDateTime dt;
    Wt::WDate d;
    Wt::WTime tm;
    if (PyObject_IsInstance(h.ptr(), datetime_datetime_type().ptr()) == 1 &&
        datetime_from_python(h, dt))
      return any(dt);
    if (PyObject_IsInstance(h.ptr(), datetime_date_type().ptr()) == 1 && date_from_python(h, d))
      return any(d);
    if (PyObject_IsInstance(h.ptr(), datetime_time_type().ptr()) == 1 && time_from_python(h, tm))
      return any(tm);
    Wt::WLink *link = nullptr;
    if (nb::try_cast<Wt::WLink *>(h, link) && link) return any(*link);
  }
  nb::str text = nb::str(h);  // an exception of str() propagates as it is
  Wt::WString s;
  if (!string_from_python(text, s)) throw std::bad_cast();
  return any(s);
}

namespace {

// --- Python subclasses of the abstract models ----------------------------------------------

// Calls the Python override `name` of the object behind trampoline t, if its class defines
// one, under the interpreter lock. An exception raised by the override, or a result that
// does not convert, is reported through sys.unraisablehook and gives no result: the toolkit
// then goes on with a neutral value (no rows, no data) instead of unwinding through a view.
template <class R, class Trampoline, class Convert, class... A>
std::optional<R> py_override(const Trampoline &t, const char *name, Convert convert,
                             const A &...args) {
  std::optional<R> result;
  run_with_gil([&] {
    nb::detail::ticket ticket(t, name, false);
    if (!ticket.key.is_valid()) return;
    nb::object method;
    try {
      method = t.base().attr(ticket.key);
      nb::object r = method(args...);
      result = convert(r);
    } catch (nb::python_error &e) {
      report_unraisable(e, method.is_valid() ? method : t.base());
    } catch (const std::exception &e) {
      PyErr_Format(PyExc_TypeError, "%s() returned a value of the wrong type (%s)", name, e.what());
      nb::python_error error;
      report_unraisable(error, method.is_valid() ? method : t.base());
    }
  });
  return result;
}

// A count below zero reads as no rows: the toolkit sizes its mappings from it.
constexpr auto to_count = [](nb::handle r) { return std::max(nb::cast<int>(r), 0); };
constexpr auto to_bool = [](nb::handle r) { return nb::cast<bool>(r); };
constexpr auto to_index = [](nb::handle r) { return nb::cast<WModelIndex>(r); };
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

class PyAbstractItemModel : public WAbstractItemModel {
 public:
  NB_TRAMPOLINE(WAbstractItemModel, 7);

  int columnCount(const WModelIndex &parent) const override {
    return py_override<int>(nb_trampoline, "column_count", to_count, parent).value_or(0);
  }
  int rowCount(const WModelIndex &parent) const override {
    return py_override<int>(nb_trampoline, "row_count", to_count, parent).value_or(0);
  }
  WModelIndex index(int row, int column, const WModelIndex &parent) const override {
    // An index the override made for another model is not one of this model's.
    const WModelIndex i =
        py_override<WModelIndex>(nb_trampoline, "index", to_index, row, column, parent)
            .value_or(WModelIndex());
    return i.model() == this ? i : WModelIndex();
  }
  WModelIndex parent(const WModelIndex &index) const override {
    const WModelIndex p = py_override<WModelIndex>(nb_trampoline, "parent_of", to_index, index)
                              .value_or(WModelIndex());
    return p.model() == this ? p : WModelIndex();
  }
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

class PyAbstractListModel : public WAbstractListModel {
 public:
  NB_TRAMPOLINE(WAbstractListModel, 4);

  int rowCount(const WModelIndex &parent) const override {
    // A list has rows only at the top.
    if (parent.isValid()) return 0;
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

// --- Handles of deleted items -------------------------------------------------------------

// An item the toolkit deleted while a non-owning Python handle to it was alive: the handle is
// made unusable (TypeError on use) and the item's memory is kept until the handle dies.
struct KeptItem {
  void *memory = nullptr;  // set once the toolkit confirms it kept the memory
  bool handle_alive = true;
};

void finish_if_done(KeptItem *kept) noexcept {
  if (kept->handle_alive || !kept->memory) return;
  WStandardItem::releaseMemory(kept->memory);
  delete kept;
}

void item_handle_died(void *payload) noexcept {
  auto *kept = static_cast<KeptItem *>(payload);
  kept->handle_alive = false;
  finish_if_done(kept);
}

void *item_destroyed(WStandardItem *item) noexcept {
  if (!nb::is_alive()) return nullptr;
  GilScope gil;  // a toolkit thread keeps its thread state, as for its other Python work
  nb::error_scope preserve;
  KeptItem *kept = nullptr;
  bool is_new = false;
  PyObject *handle = nb::detail::nb_type_put(&typeid(WStandardItem), item, nb::rv_policy::reference,
                                             nullptr, &is_new);
  if (handle && !is_new) {
    auto [ready, destruct] = nb::inst_state(handle);
    if (ready && !destruct) {
      try {
        kept = new KeptItem;
        nb::detail::keep_alive(handle, kept, &item_handle_died);
        nb::inst_set_state(handle, /*ready=*/false, /*destruct=*/false);
      } catch (...) {
        delete kept;
        kept = nullptr;
      }
    }
  }
  Py_XDECREF(handle);
  return kept;
}

void item_memory_kept(void *token, void *memory) noexcept {
  GilScope gil;  // a toolkit thread keeps its thread state, as for its other Python work
  auto *kept = static_cast<KeptItem *>(token);
  kept->memory = memory;
  finish_if_done(kept);
}

// --- The index and role values -------------------------------------------------------------

std::uint64_t index_hash(const WModelIndex &i) {
  std::uint64_t h = static_cast<std::uint64_t>(static_cast<std::int64_t>(i.row()));
  h ^= (h >> 2) + (h << 6) + static_cast<std::uint64_t>(static_cast<std::int64_t>(i.column())) +
       0x9e3779b9;
  h ^= (h >> 2) + (h << 6) + i.internalId() + 0x9e3779b9;
  return h;
}

// Raises ValueError for an index whose model no longer exists: following it would reach
// freed memory.
const WModelIndex &live(const WModelIndex &i) {
  if (i.isValid() && !WAbstractItemModel::isAlive(i.model()))
    throw nb::value_error("the model of this index has been destroyed");
  return i;
}

// --- The list hand-over of items -----------------------------------------------------------

// Takes every element of `items` (an exact list or a list subclass) from Python, or none:
// an element that is not an item, or that Python does not own, leaves every element as it was.
std::vector<std::unique_ptr<WStandardItem>> take_items(nb::handle items) {
  if (!PyList_Check(items.ptr())) throw nb::type_error("items must be a list of WStandardItem");
  nb::list list = nb::borrow<nb::list>(items);
  std::vector<nb::handle> handles;
  handles.reserve(list.size());
  for (nb::handle h : list) {
    if (h.is_none()) throw nb::type_error("None is not a WStandardItem");
    if (!nb::isinstance<WStandardItem>(h)) throw std::bad_cast();
    handles.push_back(h);
  }
  std::vector<WStandardItem *> taken;
  taken.reserve(handles.size());
  for (nb::handle h : handles) {
    if (!nb::detail::nb_type_relinquish_ownership(h.ptr(), /*cpp_delete=*/true)) {
      for (std::size_t k = 0; k < taken.size(); ++k)
        nb::detail::nb_type_restore_ownership(handles[k].ptr(), /*cpp_delete=*/true);
      raise_not_owned(h);
    }
    taken.push_back(nb::inst_ptr<WStandardItem>(h));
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

// A sequence of str, as the signatures show it.
using StringSequence = nb::typed<nb::sequence, nb::str>;

// Strings of a sequence that is not itself a str or bytes.
std::vector<Wt::WString> string_sequence(nb::handle strings) {
  if (PyUnicode_Check(strings.ptr()) || PyBytes_Check(strings.ptr()) ||
      !PySequence_Check(strings.ptr()))
    throw nb::type_error("strings must be a sequence of str");
  std::vector<Wt::WString> out;
  for (nb::handle e : nb::borrow<nb::sequence>(strings)) {
    Wt::WString s;
    if (!PyUnicode_Check(e.ptr()) || !string_from_python(e, s))
      throw nb::type_error("every element of strings must be a str");
    out.push_back(std::move(s));
  }
  return out;
}

}  // namespace

void register_model_index(nb::module_ &m) {
  nb::class_<ItemDataRole> role(m, "ItemDataRole");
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
  for (const auto &[name, value] : roles) role.attr(name) = nb::int_(value);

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
        if (!i.isValid()) return std::string("WModelIndex(invalid)");
        return "WModelIndex(row=" + std::to_string(i.row()) +
               ", column=" + std::to_string(i.column()) + ")";
      });
}

void register_item_models(nb::module_ &m) {
  WStandardItem::setDestroyHooks(&item_destroyed, &item_memory_kept);
  // The default parent, made once.
  const WModelIndex root;

  nb::class_<WAbstractItemModel, Wt::WObject, PyAbstractItemModel> model(
      m, "WAbstractItemModel", nb::is_weak_referenceable());
  model
      .def(
          "__init__",
          [](nb::pointer_and_handle<WAbstractItemModel> v) {
            if (!nb::detail::nb_inst_python_derived(v.h.ptr()))
              throw nb::type_error("WAbstractItemModel cannot be instantiated: derive from it");
            ::new (static_cast<void *>(v.p)) PyAbstractItemModel();
          },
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
            return self.index(row, column, parent);
          },
          nb::arg("row"), nb::arg("column"), nb::arg("parent").sig("WModelIndex()") = root)
      .def(
          "parent_of",
          [](const WAbstractItemModel &self, const WModelIndex &index) {
            return self.parent(index);
          },
          nb::arg("index"))
      .def(
          "display_data",
          [](const WAbstractItemModel &self, const WModelIndex &index) -> nb::object {
            const any v = self.data(index, ItemDataRole::Display);
            if (!v.has_value()) return nb::none();
            return nb::cast(Wt::asString(v));
          },
          nb::arg("index"))
      .def(
          "data",
          [](const WAbstractItemModel &self, const WModelIndex &index, int role) {
            return any_to_python(self.data(index, role));
          },
          nb::arg("index"), nb::arg("role") = static_cast<int>(ItemDataRole::Display),
          "The cell's data under `role` (an ItemDataRole number), converted to Python; None "
          "when there is none.")
      .def(
          "data",
          [](const WAbstractItemModel &self, const WModelIndex &index, const ItemDataRole &role) {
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
            return self.setData(index, any_from_python(value, true), role);
          },
          nb::arg("index"), nb::arg("value").none(),
          nb::arg("role") = static_cast<int>(ItemDataRole::Edit))
      .def(
          "set_header_data",
          [](WAbstractItemModel &self, int section, nb::handle value) {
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

  nb::class_<WAbstractListModel, WAbstractItemModel, PyAbstractListModel>(m, "WAbstractListModel")
      .def(
          "__init__",
          [](nb::pointer_and_handle<WAbstractListModel> v) {
            if (!nb::detail::nb_inst_python_derived(v.h.ptr()))
              throw nb::type_error("WAbstractListModel cannot be instantiated: derive from it");
            ::new (static_cast<void *>(v.p)) PyAbstractListModel();
          },
          "Derive from this class to write a list model in Python: override row_count and "
          "data.");

  nb::class_<WStringListModel, WAbstractListModel>(m, "WStringListModel")
      .def(nb::new_([] { return new WStringListModel(); }))
      .def(nb::new_([](const StringSequence &strings) {
             return new WStringListModel(string_sequence(strings));
           }),
           nb::arg("strings"))
      .def(
          "set_string_list",
          [](WStringListModel &self, const StringSequence &strings) {
            self.setStringList(string_sequence(strings));
          },
          nb::arg("strings"))
      .def("add_string", &WStringListModel::addString, nb::arg("string"))
      .def_prop_ro("string_list", [](const WStringListModel &self) { return self.stringList(); });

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
          "append_row", [](WStandardItem &i, nb::handle items) { i.appendRow(take_items(items)); },
          nb::arg("items").none(), nb::sig("def append_row(self, items: list) -> None"),
          "Append a single child row. Each item's Python wrapper stays usable after the call "
          "(re-armed as a non-owning alias).")
      .def(
          "append_column",
          [](WStandardItem &i, nb::handle items) { i.appendColumn(take_items(items)); },
          nb::arg("items").none(), nb::sig("def append_column(self, items: list) -> None"))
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
            HandOver<WStandardItem> h = item.hand_over();
            self.setItem(row, column, h.take());
            h.give();
          },
          nb::arg("row"), nb::arg("column"), nb::arg("item"),
          "Place an item at (row, column). Transfers ownership; the Python wrapper is re-armed "
          "as a non-owning alias.")
      .def(
          "append_row",
          [](WStandardItemModel &self, nb::handle items) { self.appendRow(take_items(items)); },
          nb::arg("items").none(), nb::sig("def append_row(self, items: list) -> None"))
      .def(
          "append_column",
          [](WStandardItemModel &self, nb::handle items) { self.appendColumn(take_items(items)); },
          nb::arg("items").none(), nb::sig("def append_column(self, items: list) -> None"));
}

}  // namespace korvel
