// The conversion of Python values into the toolkit's JSON values, for binding sources
// outside the Json submodule that hand Python data to the toolkit as JSON.
#pragma once

#include <Wt/Json/Value.h>
#include <nanobind/nanobind.h>

namespace korvel {

namespace nb = nanobind;

/// value as a Json value, as Json.from_python converts it: None, bool, int, float, str,
/// and dicts, lists and tuples of them (a container that contains itself, or nests deeper
/// than 512, raises RuntimeError; another type raises RuntimeError too).
Wt::Json::Value json_from_python(nb::handle value);

}  // namespace korvel
