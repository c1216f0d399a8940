// Conversions between the toolkit's string, date and time values and Python:
//   Wt::WString   <-> str                 (UTF-8)
//   Wt::WDate     <-> datetime.date       (None <-> null; invalid -> None)
//   Wt::WTime     <-> datetime.time       (milliseconds <-> microseconds)
//   Wt::WDateTime <-> datetime.datetime   (naive; tzinfo is not read)
//
// nanobind refuses None before a caster sees it unless the parameter says it
// accepts None, so every date or time parameter is declared with date_arg().
#pragma once

#include <Wt/WDate.h>
#include <Wt/WDateTime.h>
#include <Wt/WString.h>
#include <Wt/WTime.h>
#include <nanobind/nanobind.h>

#include "core/object_hook.h"

namespace korvel {

namespace nb = nanobind;

/// The cached `datetime.date`, `datetime.time` and `datetime.datetime` types (borrowed).
nb::handle datetime_date_type();
nb::handle datetime_time_type();
nb::handle datetime_datetime_type();

/// A named parameter that also accepts None, for date and time parameters.
inline nb::arg date_arg(const char *name) { return nb::arg(name).none(); }

/// Python str -> toolkit string; false (and no error set) when `src` is not usable text.
bool string_from_python(nb::handle src, Wt::WString &out) noexcept;
/// Toolkit string -> new str; null handle with a Python error set on failure.
nb::handle string_to_python(const Wt::WString &value) noexcept;

bool date_from_python(nb::handle src, Wt::WDate &out) noexcept;
nb::handle date_to_python(const Wt::WDate &value) noexcept;
bool time_from_python(nb::handle src, Wt::WTime &out) noexcept;
nb::handle time_to_python(const Wt::WTime &value) noexcept;
bool datetime_from_python(nb::handle src, Wt::WDateTime &out) noexcept;
nb::handle datetime_to_python(const Wt::WDateTime &value) noexcept;

}  // namespace korvel

namespace nanobind::detail {

template <>
struct type_caster<Wt::WString> {
  NB_TYPE_CASTER(Wt::WString, const_name("str"))
  bool from_python(handle src, uint8_t, cleanup_list *) noexcept {
    return korvel::string_from_python(src, value);
  }
  static handle from_cpp(const Wt::WString &value, rv_policy, cleanup_list *) noexcept {
    return korvel::string_to_python(value);
  }
};

template <>
struct type_caster<Wt::WDate> {
  NB_TYPE_CASTER(Wt::WDate, io_name("datetime.date", "datetime.date | None"))
  bool from_python(handle src, uint8_t, cleanup_list *) noexcept {
    return korvel::date_from_python(src, value);
  }
  static handle from_cpp(const Wt::WDate &value, rv_policy, cleanup_list *) noexcept {
    return korvel::date_to_python(value);
  }
};

template <>
struct type_caster<Wt::WTime> {
  NB_TYPE_CASTER(Wt::WTime, io_name("datetime.time", "datetime.time | None"))
  bool from_python(handle src, uint8_t, cleanup_list *) noexcept {
    return korvel::time_from_python(src, value);
  }
  static handle from_cpp(const Wt::WTime &value, rv_policy, cleanup_list *) noexcept {
    return korvel::time_to_python(value);
  }
};

template <>
struct type_caster<Wt::WDateTime> {
  NB_TYPE_CASTER(Wt::WDateTime, io_name("datetime.datetime", "datetime.datetime | None"))
  bool from_python(handle src, uint8_t, cleanup_list *) noexcept {
    return korvel::datetime_from_python(src, value);
  }
  static handle from_cpp(const Wt::WDateTime &value, rv_policy, cleanup_list *) noexcept {
    return korvel::datetime_to_python(value);
  }
};

}  // namespace nanobind::detail
