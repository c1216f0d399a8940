// Python errors as text for the server's log.
#pragma once

#include <nanobind/nanobind.h>
#include <nanobind/stl/string.h>

#include <string>

namespace korvel {

namespace nb = nanobind;

/// The error as Python prints it: the traceback and the last line ("ValueError: no app"),
/// or that line alone when the error has no traceback (one raised by the call itself, such
/// as a callable given the wrong number of arguments). Needs the interpreter lock.
std::string python_error_text(const nb::python_error &error);

}  // namespace korvel
