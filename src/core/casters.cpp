#include "core/casters.h"

#include <climits>

namespace korvel {

namespace {

// Looks up datetime.<name> once. The interpreter lock guards the cache: an
// import can release the lock, so two threads may both import, and the first
// to come back keeps its result. A failed lookup leaves the cache empty so
// that the next call tries again.
PyObject *cached_datetime_type(PyObject *&cache, const char *name) {
  if (cache) return cache;
  nb::object type = nb::module_::import_("datetime").attr(name);
  if (!cache) cache = type.release().ptr();  // kept for the life of the process
  return cache;
}

PyObject *lookup_or_null(nb::handle (*lookup)()) noexcept {
  try {
    return lookup().ptr();
  } catch (nb::python_error &) {
    return nullptr;  // the error was fetched into the exception, nothing stays set
  } catch (...) {
    return nullptr;
  }
}

bool is_instance(nb::handle src, nb::handle (*lookup)()) noexcept {
  PyObject *type = lookup_or_null(lookup);
  if (!type) return false;
  int result = PyObject_IsInstance(src.ptr(), type);
  if (result < 0) PyErr_Clear();
  return result == 1;
}

bool read_int(nb::handle src, const char *name, int &out) noexcept {
  PyObject *attr = PyObject_GetAttrString(src.ptr(), name);
  if (!attr) {
    PyErr_Clear();
    return false;
  }
  long value = PyLong_AsLong(attr);
  Py_DECREF(attr);
  if (value == -1 && PyErr_Occurred()) {
    PyErr_Clear();
    return false;
  }
  if (value < INT_MIN || value > INT_MAX) return false;
  out = static_cast<int>(value);
  return true;
}

nb::handle call_type(nb::handle (*lookup)(), const char *format, auto... args) noexcept {
  PyObject *type = nullptr;
  try {
    type = lookup().ptr();
  } catch (nb::python_error &e) {
    e.restore();
    return nb::handle();
  } catch (...) {
    PyErr_SetString(PyExc_RuntimeError, "datetime is not available");
    return nb::handle();
  }
  return PyObject_CallFunction(type, format, args...);
}

}  // namespace

nb::handle datetime_date_type() {
  static PyObject *cache = nullptr;
  return cached_datetime_type(cache, "date");
}

nb::handle datetime_time_type() {
  static PyObject *cache = nullptr;
  return cached_datetime_type(cache, "time");
}

nb::handle datetime_datetime_type() {
  static PyObject *cache = nullptr;
  return cached_datetime_type(cache, "datetime");
}

bool string_from_python(nb::handle src, Wt::WString &out) noexcept {
  if (!PyUnicode_Check(src.ptr())) return false;
  Py_ssize_t size = 0;
  const char *text = PyUnicode_AsUTF8AndSize(src.ptr(), &size);
  if (!text) {  // lone surrogates cannot be encoded
    PyErr_Clear();
    return false;
  }
  try {
    out = Wt::WString::fromUTF8(std::string(text, static_cast<std::size_t>(size)), false);
  } catch (...) {
    return false;
  }
  return true;
}

nb::handle string_to_python(const Wt::WString &value) noexcept {
  try {
    std::string text = value.toUTF8();
    return PyUnicode_DecodeUTF8(text.data(), static_cast<Py_ssize_t>(text.size()), "strict");
  } catch (const std::exception &e) {
    PyErr_SetString(PyExc_RuntimeError, e.what());
    return nb::handle();
  }
}

bool date_from_python(nb::handle src, Wt::WDate &out) noexcept {
  if (src.is_none()) {
    out = Wt::WDate();
    return true;
  }
  int year, month, day;
  if (!is_instance(src, datetime_date_type) || !read_int(src, "year", year) ||
      !read_int(src, "month", month) || !read_int(src, "day", day))
    return false;
  out = Wt::WDate(year, month, day);
  return true;
}

nb::handle date_to_python(const Wt::WDate &value) noexcept {
  if (value.isNull() || !value.isValid()) return nb::none().release();
  return call_type(datetime_date_type, "iii", value.year(), value.month(), value.day());
}

bool time_from_python(nb::handle src, Wt::WTime &out) noexcept {
  if (src.is_none()) {
    out = Wt::WTime();
    return true;
  }
  int hour, minute, second, microsecond;
  if (!is_instance(src, datetime_time_type) || !read_int(src, "hour", hour) ||
      !read_int(src, "minute", minute) || !read_int(src, "second", second) ||
      !read_int(src, "microsecond", microsecond))
    return false;
  out = Wt::WTime(hour, minute, second, microsecond / 1000);
  return true;
}

nb::handle time_to_python(const Wt::WTime &value) noexcept {
  if (value.isNull() || !value.isValid()) return nb::none().release();
  return call_type(datetime_time_type, "iiii", value.hour(), value.minute(), value.second(),
                   value.msec() * 1000);
}

bool datetime_from_python(nb::handle src, Wt::WDateTime &out) noexcept {
  if (src.is_none()) {
    out = Wt::WDateTime();
    return true;
  }
  int year, month, day, hour, minute, second, microsecond;
  if (!is_instance(src, datetime_datetime_type) || !read_int(src, "year", year) ||
      !read_int(src, "month", month) || !read_int(src, "day", day) ||
      !read_int(src, "hour", hour) || !read_int(src, "minute", minute) ||
      !read_int(src, "second", second) || !read_int(src, "microsecond", microsecond))
    return false;
  out = Wt::WDateTime(Wt::WDate(year, month, day),
                      Wt::WTime(hour, minute, second, microsecond / 1000));
  return true;
}

nb::handle datetime_to_python(const Wt::WDateTime &value) noexcept {
  if (value.isNull() || !value.isValid()) return nb::none().release();
  const Wt::WDate date = value.date();
  const Wt::WTime time = value.time();
  return call_type(datetime_datetime_type, "iiiiiii", date.year(), date.month(), date.day(),
                   time.hour(), time.minute(), time.second(), time.msec() * 1000);
}

}  // namespace korvel
