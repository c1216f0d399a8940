#include "core/error_text.h"

namespace korvel {

std::string python_error_text(const nb::python_error &error) {
  // nanobind's own what() formats only errors that carry a traceback; without one the
  // stable-ABI build gives a placeholder, so the error is formatted here.
  try {
    nb::handle value = error.value();
    nb::handle traceback = error.traceback();
    nb::object lines = nb::module_::import_("traceback")
                           .attr("format_exception")(nb::handle(value.type()), value,
                                                     traceback.is_valid() ? traceback : nb::none());
    std::string text = nb::cast<std::string>(nb::str("").attr("join")(lines));
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
  } catch (const std::exception &) {
    PyErr_Clear();
    return error.what();
  }
}

}  // namespace korvel
