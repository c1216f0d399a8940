// register_json: the Json submodule (Type, Object, Array, Value, parse and serialize) and the
// conversions between the toolkit's JSON values and Python's.
#include <Wt/Json/Array.h>
#include <Wt/Json/Object.h>
#include <Wt/Json/Parser.h>
#include <Wt/Json/Serializer.h>
#include <Wt/Json/Value.h>

#include <algorithm>
#include <array>
#include <numeric>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "../../toolkit/src/Embedding.h"
#include "core/casters.h"
#include "json/json_values.h"
#include "module/registration.h"

namespace korvel {

namespace {

namespace Json = Wt::Json;

// Python's own json module refuses what nests deeper than its recursion limit allows; the
// toolkit's parser stops at the same depth as this.
constexpr std::size_t kMaxDepth = 512;

constexpr const char *kUnsupported =
    "Wt::Json::Value: don't know how to convert Python value to JSON \u2014 supported types are "
    "None, bool, int, float, str, dict, list, tuple.";

std::string utf8_of(nb::handle text) {
  Py_ssize_t size = 0;
  const char *data = PyUnicode_AsUTF8AndSize(text.ptr(), &size);
  if (!data) {  // a lone surrogate
    PyErr_Clear();
    throw nb::cast_error();
  }
  return std::string(data, static_cast<std::size_t>(size));
}

// The containers being converted, outermost first: one that appears again contains itself.
class FromPython {
 public:
  Json::Value value(nb::handle v) {
    // The common types by their exact type first, which needs no call into Python; their
    // subclasses, and the rest, below.
    const PyTypeObject *type = Py_TYPE(v.ptr());
    if (type == &PyUnicode_Type) return Json::Value(utf8_of(v));
    if (type == &PyFloat_Type) return Json::Value(PyFloat_AsDouble(v.ptr()));
    if (v.is_none()) return Json::Value();
    if (v.is(Py_True)) return Json::Value(true);
    if (v.is(Py_False)) return Json::Value(false);
    if (PyLong_Check(v.ptr())) {
      int overflow = 0;
      const long long n = PyLong_AsLongLongAndOverflow(v.ptr(), &overflow);
      if (overflow) throw nb::cast_error();
      if (n == -1 && PyErr_Occurred()) throw nb::python_error();
      return Json::Value(n);
    }
    if (PyFloat_Check(v.ptr())) return Json::Value(PyFloat_AsDouble(v.ptr()));
    if (PyUnicode_Check(v.ptr())) return Json::Value(utf8_of(v));
    if (PyDict_Check(v.ptr())) {
      Enter enter(*this, v);
      return Json::Value(object(v));
    }
    if (PyList_Check(v.ptr()) || PyTuple_Check(v.ptr())) {
      Enter enter(*this, v);
      return Json::Value(array(v));
    }
    throw std::runtime_error(kUnsupported);
  }

  Json::Object object(nb::handle d) {
    Json::Object result;
    Py_ssize_t position = 0;
    PyObject *key = nullptr;
    PyObject *item = nullptr;
    while (PyDict_Next(d.ptr(), &position, &key, &item)) {
      if (!PyUnicode_Check(key)) throw nb::cast_error();
      std::string name = utf8_of(key);
      // Names that come in order go in at the end, with no search.
      if (result.empty() || std::prev(result.end())->first < name)
        result.emplace_hint(result.end(), std::move(name), value(item));
      else
        result.insert_or_assign(std::move(name), value(item));
    }
    return result;
  }

  Json::Array array(nb::handle sequence) {
    // Read by index each time: an element's conversion cannot change the sequence (it runs
    // no Python code), but the index is checked anyway.
    const bool list = PyList_Check(sequence.ptr());
    Json::Array result;
    const Py_ssize_t n = list ? PyList_Size(sequence.ptr()) : PyTuple_Size(sequence.ptr());
    result.reserve(static_cast<std::size_t>(n));
    for (Py_ssize_t i = 0; i < n; ++i) {
      PyObject *item =
          list ? PyList_GetItem(sequence.ptr(), i) : PyTuple_GetItem(sequence.ptr(), i);
      if (!item) throw nb::python_error();
      result.push_back(value(item));
    }
    return result;
  }

 private:
  struct Enter {
    Enter(FromPython &from, nb::handle container) : from_(from) {
      std::vector<PyObject *> &open = from.open_;
      if (std::find(open.begin(), open.end(), container.ptr()) != open.end())
        throw std::runtime_error("Json.from_python: the value contains itself");
      if (open.size() >= kMaxDepth)
        throw std::runtime_error("Json.from_python: the value nests deeper than " +
                                 std::to_string(kMaxDepth) + " levels");
      open.push_back(container.ptr());
    }
    ~Enter() { from_.open_.pop_back(); }
    FromPython &from_;
  };

  std::vector<PyObject *> open_;
};

// Strict: text that is not UTF-8 raises UnicodeDecodeError. A new reference, or null with the
// Python error set.
PyObject *decode(std::string_view text) {
  return PyUnicode_DecodeUTF8(text.data(), static_cast<Py_ssize_t>(text.size()), "strict");
}

// The str of each distinct member name of one conversion (names repeat: every object of a
// list has the same ones), made once, as json.loads does.
class NameKeys {
 public:
  // A name and its str, both kept by the cache (the str borrowed); str is null, with the
  // Python error set, when the name is not UTF-8.
  struct Key {
    std::string_view name;
    PyObject *str;
  };

  Key key(std::string_view name) {
    auto it = keys_.find(name);
    if (it == keys_.end()) {
      nb::object made = nb::steal(decode(name));
      if (!made) return {{}, nullptr};
      it = keys_.emplace(std::string(name), std::move(made)).first;
    }
    return {it->first, it->second.ptr()};
  }

 private:
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
  };
  std::unordered_map<std::string, nb::object, Hash, std::equal_to<>> keys_;
};

// Python objects for the toolkit's values. Member names repeat (every object of a list has
// the same ones), so each conversion makes one str per distinct name, as json.loads does.
class ToPython {
 public:
  nb::object value(const Json::Value &v) { return nb::steal(make(v)); }
  nb::dict dict(const Json::Object &o) { return nb::steal<nb::dict>(makeDict(o)); }
  nb::list list(const Json::Array &a) { return nb::steal<nb::list>(makeList(a)); }

 private:
  // A new reference; throws with the Python error set.
  PyObject *make(const Json::Value &v) {
    PyObject *result = nullptr;
    switch (v.type()) {
      case Json::Type::String:
        result = decode(v.asUTF8());
        break;
      case Json::Type::Bool:
        result = PyBool_FromLong(static_cast<bool>(v));
        break;
      case Json::Type::Number:
        result = PyFloat_FromDouble(static_cast<double>(v));
        break;
      case Json::Type::Object:
        return makeDict(static_cast<const Json::Object &>(v));
      case Json::Type::Array:
        return makeList(static_cast<const Json::Array &>(v));
      case Json::Type::Null:
        Py_INCREF(Py_None);
        return Py_None;
    }
    if (!result) throw nb::python_error();
    return result;
  }

  PyObject *makeDict(const Json::Object &o) {
    nb::object result = nb::steal(PyDict_New());
    if (!result) throw nb::python_error();
    for (const auto &[name, member] : o) {
      nb::object item = nb::steal(make(member));
      PyObject *key = keys_.key(name).str;
      if (!key || PyDict_SetItem(result.ptr(), key, item.ptr()) != 0) throw nb::python_error();
    }
    return result.release().ptr();
  }

  PyObject *makeList(const Json::Array &a) {
    nb::object result = nb::steal(PyList_New(static_cast<Py_ssize_t>(a.size())));
    if (!result) throw nb::python_error();
    for (std::size_t i = 0; i < a.size(); ++i)
      PyList_SetItem(result.ptr(), static_cast<Py_ssize_t>(i), make(a[i]));  // steals it
    return result.release().ptr();
  }

  NameKeys keys_;
};

// Python objects straight from a document's text, as ToPython makes them from the toolkit's
// values: numbers as floats, and each dict's keys in the order of an Object's names (byte-wise),
// a name given twice keeping its last value. One str per distinct name, as json.loads does.
class FromText final : public Json::detail::ParseEvents {
 public:
  FromText() = default;
  FromText(const FromText &) = delete;
  FromText &operator=(const FromText &) = delete;
  ~FromText() {
    for (PyObject *v : values_) Py_DECREF(v);
    for (const Name &n : names_) Py_DECREF(n.key);
    for (PyObject *small : small_) Py_XDECREF(small);
  }

  // The document's value, once the parser is through.
  nb::object take() {
    PyObject *result = values_.back();
    values_.pop_back();
    return nb::steal(result);
  }

  bool objectEnd(std::size_t n) override {
    PyObject *dict = PyDict_New();
    if (!dict) return false;
    const Name *names = names_.data() + (names_.size() - n);
    PyObject *const *items = values_.data() + (values_.size() - n);
    const auto before = [names](std::size_t a, std::size_t b) {
      return names[a].text < names[b].text;
    };
    order_.resize(n);
    std::iota(order_.begin(), order_.end(), std::size_t(0));
    if (!std::is_sorted(order_.begin(), order_.end(), before))
      std::stable_sort(order_.begin(), order_.end(), before);
    for (std::size_t i : order_) {
      if (PyDict_SetItem(dict, names[i].key, items[i]) != 0) {
        Py_DECREF(dict);
        return false;
      }
    }
    for (std::size_t i = 0; i < n; ++i) {
      Py_DECREF(items[i]);
      Py_DECREF(names[i].key);
    }
    values_.resize(values_.size() - n);
    names_.resize(names_.size() - n);
    return push(dict);
  }

  bool arrayEnd(std::size_t n) override {
    PyObject *list = PyList_New(static_cast<Py_ssize_t>(n));
    if (!list) return false;
    PyObject *const *items = values_.data() + (values_.size() - n);
    for (std::size_t i = 0; i < n; ++i)
      PyList_SetItem(list, static_cast<Py_ssize_t>(i), items[i]);  // steals it
    values_.resize(values_.size() - n);
    return push(list);
  }

  bool name(std::string_view text) override {
    const NameKeys::Key key = keys_.key(text);
    if (!key.str) return false;
    Py_INCREF(key.str);
    try {
      names_.push_back({key.name, key.str});
    } catch (...) {
      Py_DECREF(key.str);
      throw;
    }
    return true;
  }

  bool string(std::string_view text) override { return push(decode(text)); }
  bool integer(long long value) override {
    // Small integers are common, and a float is immutable: one of each per conversion, as
    // Python keeps one of each small int.
    if (value < kSmallMin || value > kSmallMax)
      return push(PyFloat_FromDouble(static_cast<double>(value)));
    PyObject *&small = small_[value - kSmallMin];
    if (!small && !(small = PyFloat_FromDouble(static_cast<double>(value)))) return false;
    Py_INCREF(small);
    return push(small);
  }
  bool number(double value) override { return push(PyFloat_FromDouble(value)); }
  bool boolean(bool value) override { return push(PyBool_FromLong(value)); }
  bool null() override {
    Py_INCREF(Py_None);
    return push(Py_None);
  }

 private:
  struct Name {
    std::string_view text;  // the key cache's
    PyObject *key;          // a reference of its own
  };

  // Takes a new reference (or fails, with the Python error set, on none).
  bool push(PyObject *v) {
    if (!v) return false;
    try {
      values_.push_back(v);
    } catch (...) {
      Py_DECREF(v);
      throw;
    }
    return true;
  }

  // The values of the arrays and objects still open, innermost last, and the names of the
  // open objects' members: references of their own.
  std::vector<PyObject *> values_;
  std::vector<Name> names_;
  std::vector<std::size_t> order_;
  NameKeys keys_;
  static constexpr long long kSmallMin = -5;
  static constexpr long long kSmallMax = 256;
  std::array<PyObject *, kSmallMax - kSmallMin + 1> small_{};
};

// The UTF-8 text a str holds, where it is (a document may be megabytes long); a str that
// cannot be UTF-8 (a lone surrogate) is refused as the str conversion of every other
// parameter refuses it. What a str holds is valid UTF-8 once it has a UTF-8 form at all, so
// the parser need not check it again; escapes that would make invalid text (lone
// surrogates) it still refuses.
std::string_view utf8_document(nb::handle input) {
  Py_ssize_t size = 0;
  const char *data = PyUnicode_AsUTF8AndSize(input.ptr(), &size);
  if (!data) {
    PyErr_Clear();
    throw nb::type_error("the document is not valid text (it holds a lone surrogate)");
  }
  return std::string_view(data, static_cast<std::size_t>(size));
}

Json::Value parse_text(nb::str input) {
  const std::string_view text = utf8_document(input);
  Json::Value result;
  Json::ParseError error;
  if (!Json::parse(text.data(), text.size(), result, error, false)) throw error;
  return result;
}

Json::Type type_of(nb::handle v) {
  if (v.is_none()) return Json::Type::Null;
  if (PyBool_Check(v.ptr())) return Json::Type::Bool;
  if (PyFloat_Check(v.ptr())) return Json::Type::Number;
  if (PyUnicode_Check(v.ptr())) return Json::Type::String;
  if (PyDict_Check(v.ptr())) return Json::Type::Object;
  return Json::Type::Array;
}

// A Json.Value: the toolkit's value, or a document parse_value() read. A parsed document mostly
// goes on to Python as a whole, so it is read straight into Python objects, never becoming a
// tree of the toolkit's values: the first to_python() hands those over, and every later one
// reads the document's text (a str is immutable) again, so that each call returns objects of
// its own, as a conversion of a toolkit's value does.
class AnyValue {
 public:
  AnyValue() = default;
  explicit AnyValue(Json::Value value) : value_(std::move(value)) {}

  static AnyValue parsed(nb::str input) {
    AnyValue result;
    result.made_ = read(input);
    result.type_ = type_of(result.made_);
    result.text_ = std::move(input);
    return result;
  }

  Json::Type type() const { return text_ ? type_ : value_.type(); }

  nb::object to_python() const {
    if (!text_) return ToPython().value(value_);
    if (made_) return std::move(made_);
    return read(text_);
  }

 private:
  static nb::object read(nb::handle input) {
    const std::string_view text = utf8_document(input);
    FromText builder;
    Json::ParseError error;
    if (!Json::detail::parseEvents(text.data(), text.size(), builder, error, false)) {
      if (PyErr_Occurred()) throw nb::python_error();
      throw error;
    }
    return builder.take();
  }

  Json::Value value_;
  nb::object text_;          // the str of a document read, or none
  mutable nb::object made_;  // its Python objects, until to_python() hands them over
  Json::Type type_ = Json::Type::Null;
};

nb::object to_python(const AnyValue &v) { return v.to_python(); }
nb::dict to_dict(const Json::Object &o) { return ToPython().dict(o); }
nb::list to_list(const Json::Array &a) { return ToPython().list(a); }

// A str of the serializer's text (valid UTF-8: it repairs what it writes), made in one step.
nb::str text_of(const std::string &text) {
  PyObject *s = PyUnicode_DecodeUTF8(text.data(), static_cast<Py_ssize_t>(text.size()), "strict");
  if (!s) throw nb::python_error();
  return nb::steal<nb::str>(s);
}

}  // namespace

Json::Value json_from_python(nb::handle value) { return FromPython().value(value); }

void register_json(nb::module_ &m) {
  nb::module_ json = m.def_submodule(
      "Json",
      "The toolkit's JSON value model: Object, Array and Value, with the parse and serialize "
      "functions. Object accepts a dict and Array a list at construction; to_dict() and "
      "to_list() give them back. Caveat on numbers: the toolkit's value has a single "
      "Type.Number tag, so every JSON number comes back to Python as a float and the "
      "difference between 1 and 1.0 in the source is lost. Where that matters, use a "
      "general-purpose JSON library, and convert to korvel.Json only where data is handed to "
      "a toolkit interface.");

  nb::enum_<Json::Type>(json, "Type")
      .value("Null", Json::Type::Null)
      .value("String", Json::Type::String)
      .value("Bool", Json::Type::Bool)
      .value("Number", Json::Type::Number)
      .value("Object", Json::Type::Object)
      .value("Array", Json::Type::Array);

  nb::class_<Json::Object>(json, "Object")
      .def(nb::init<>())
      .def(
          "__init__",
          [](Json::Object *self, nb::dict values) {
            new (self) Json::Object(FromPython().object(values));
          },
          nb::arg("values"),
          "Construct from a Python dict. Values can be None / bool / int / float / str / nested "
          "dict / nested list.")
      .def_prop_ro("empty", [](const Json::Object &o) { return o.empty(); })
      .def("__len__", [](const Json::Object &o) { return o.size(); })
      .def(
          "contains",
          [](const Json::Object &o, const Wt::WString &name) { return o.contains(name.toUTF8()); },
          nb::arg("name"))
      .def("to_dict", &to_dict, "Recursive Python-native view of this Object.");

  nb::class_<Json::Array>(json, "Array")
      .def(nb::init<>())
      .def(
          "__init__",
          [](Json::Array *self, nb::list items) {
            new (self) Json::Array(FromPython().array(items));
          },
          nb::arg("items"),
          "Construct from a Python list. Items can be any JSON-compatible Python value (same set "
          "as Object accepts).")
      .def("__len__", [](const Json::Array &a) { return a.size(); })
      .def("to_list", &to_list);

  nb::class_<AnyValue>(json, "Value")
      .def(nb::init<>(), "Default-construct a Null value.")
      .def(
          "__init__",
          [](AnyValue *self, nb::handle value) { new (self) AnyValue(FromPython().value(value)); },
          nb::arg("value").none(), nb::sig("def __init__(self, value: object) -> None"),
          "Construct from a Python value. Pass any JSON-compatible Python value (None / bool / "
          "int / float / str / dict / list).")
      .def_prop_ro("type", &AnyValue::type)
      .def_prop_ro("is_null", [](const AnyValue &v) { return v.type() == Json::Type::Null; })
      .def("to_python", &to_python, "Recursive Python-native view of this Value.");

  json.def(
      "parse",
      [](nb::str input) {
        Json::Value value = parse_text(input);
        if (value.type() != Json::Type::Object)
          throw Json::ParseError("Json::parse: the document is not a JSON object");
        return std::move(static_cast<Json::Object &>(value));
      },
      nb::arg("input"),
      "Parse a JSON document into a Json.Object. Use `.to_dict()` on the result for a "
      "Python-native view.");
  json.def(
      "parse_value", [](nb::str input) { return AnyValue::parsed(std::move(input)); },
      nb::arg("input"),
      "Parse a JSON document into a Json.Value (handles top-level primitives / arrays / objects "
      "equally).");
  json.def(
      "serialize",
      [](const Json::Object &obj, int indentation) {
        return text_of(Json::serialize(obj, indentation));
      },
      nb::arg("obj"), nb::arg("indentation") = 1, "Serialize a Json.Object to a JSON string.");
  json.def(
      "serialize_array",
      [](const Json::Array &arr, int indentation) {
        return text_of(Json::serialize(arr, indentation));
      },
      nb::arg("arr"), nb::arg("indentation") = 1);
  json.def(
      "from_python", [](nb::handle value) { return AnyValue(FromPython().value(value)); },
      nb::arg("value").none(), nb::sig("def from_python(value: object) -> Value"),
      "Convert a Python value to a Json.Value. Recursive for dicts and lists.");
  json.def("to_python", &to_python, nb::arg("value"),
           "Convert a Json.Value to a Python native value. Inverse of from_python.");
}

}  // namespace korvel
