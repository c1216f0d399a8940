// Model cell values (Wt::cpp17::any) to and from Python, for every binding source that reads
// or fills a model (the models, the views, the editors).
#pragma once

#include <Wt/WAny.h>
#include <nanobind/nanobind.h>

namespace korvel {

namespace nb = nanobind;

/// A cell value as a new Python object: None for an empty value, str for text, bool, int,
/// float, datetime.date / time / datetime, WLink; another type as its toolkit text.
nb::object any_to_python(const Wt::cpp17::any &value);

/// A Python value as a cell value, by the first rule that matches: None (empty), str
/// (WString), exact bool, int (long long; out of range raises std::bad_cast), float
/// (double); with `rich`, also datetime.datetime, date, time and WLink as themselves;
/// anything else as the text str(value) gives.
Wt::cpp17::any any_from_python(nb::handle value, bool rich);

}  // namespace korvel
