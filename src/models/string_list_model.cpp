// WStringListModel, made from and filled with a sequence of str.
#include <Wt/WStringListModel.h>
#include <nanobind/stl/vector.h>

#include <vector>

#include "core/casters.h"
#include "models/item_models.h"

namespace korvel {

using Wt::WAbstractListModel;
using Wt::WStringListModel;

namespace {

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

void register_string_list_model(nb::module_ &m) {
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
}

}  // namespace korvel
