// Model cell values (Wt::cpp17::any) to and from Python.
#include "models/model_values.h"

#include <Wt/WDate.h>
#include <Wt/WDateTime.h>
#include <Wt/WGlobal.h>
#include <Wt/WLink.h>
#include <Wt/WString.h>
#include <Wt/WTime.h>

#include <typeinfo>

#include "core/casters.h"

namespace korvel {

using Wt::cpp17::any;
using Wt::cpp17::any_cast;

// Types are matched exactly by typeid, so a type missing from this list, such as char, falls
// through to the text form at the end.
nb::object any_to_python(const any &v) {
  if (!v.has_value()) return nb::none();
  const std::type_info &t = v.type();
  if (t == typeid(Wt::WString)) return nb::cast(*any_cast<Wt::WString>(&v));
  // Plain and C strings are read as UTF-8 through WString, so Python always gets a str.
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
  // A check state comes back as its int value, not as an enum member.
  if (t == typeid(Wt::CheckState)) return nb::int_(static_cast<int>(*any_cast<Wt::CheckState>(&v)));
  // For example, a type with no case above becomes the text Wt::asString gives for it.
  return nb::cast(Wt::asString(v));
}

any any_from_python(nb::handle h, bool rich) {
  if (h.is_none()) return any();
  if (PyUnicode_Check(h.ptr())) {
    Wt::WString s;
    if (!string_from_python(h, s)) throw std::bad_cast();
    return any(s);
  }
  // Tested before PyLong_Check because Python's bool is a subclass of int; without that order,
  // True would be stored as the integer 1.
  if (PyBool_Check(h.ptr())) return any(h.ptr() == Py_True);
  if (PyLong_Check(h.ptr())) {
    int overflow = 0;
    const long long v = PyLong_AsLongLongAndOverflow(h.ptr(), &overflow);
    // For example, 2**70 overflows long long and raises std::bad_cast; when this runs inside
    // py_override, that is reported as a TypeError.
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
    // datetime.datetime is checked before date because it is a subclass of date; otherwise a
    // datetime would lose its time.
    if (PyObject_IsInstance(h.ptr(), datetime_datetime_type().ptr()) == 1 &&
        datetime_from_python(h, dt))
      return any(dt);
    if (PyObject_IsInstance(h.ptr(), datetime_date_type().ptr()) == 1 && date_from_python(h, d))
      return any(d);
    if (PyObject_IsInstance(h.ptr(), datetime_time_type().ptr()) == 1 && time_from_python(h, tm))
      return any(tm);
    Wt::WLink *link = nullptr;
    // The cast succeeds only for a WLink object; None was already handled, so a null pointer here
    // means no link.
    if (nb::try_cast<Wt::WLink *>(h, link) && link) return any(*link);
  }
  // The last rule for every other object, and for dates and links when `rich` is false.
  nb::str text = nb::str(h);  // an exception of str() propagates as it is
  Wt::WString s;
  if (!string_from_python(text, s)) throw std::bad_cast();
  return any(s);
}

}  // namespace korvel
