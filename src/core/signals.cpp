#include "core/signals.h"

#include <Wt/WApplication.h>

#include <cstring>

namespace korvel {

namespace {

struct ReleaseUnderGil {
  void operator()(nb::object *callable) const noexcept {
    if (!nb::is_alive()) {
      // The interpreter is gone: leave the reference, as nanobind's own
      // shared-pointer deleter does.
      (void)callable->release();
      delete callable;
      return;
    }
    GilScope gil;
    delete callable;
  }
};

}  // namespace

SharedCallable make_shared_callable(nb::object callable) {
  return SharedCallable(new nb::object(std::move(callable)), ReleaseUnderGil{});
}

int count_positional_params(nb::handle callable) noexcept {
  try {
    nb::object name = nb::getattr(callable.type(), "__name__");
    if (nb::isinstance<nb::str>(name) &&
        std::strcmp(nb::borrow<nb::str>(name).c_str(), "nb_bound_method") == 0)
      return 0;

    nb::object signature = nb::module_::import_("inspect").attr("signature")(callable);
    int count = 0;
    bool variadic = false;
    for (nb::handle parameter : signature.attr("parameters").attr("values")()) {
      switch (nb::cast<int>(parameter.attr("kind"))) {
        case 0:  // POSITIONAL_ONLY
        case 1:  // POSITIONAL_OR_KEYWORD
          ++count;
          break;
        case 2:  // VAR_POSITIONAL
          variadic = true;
          break;
        default:  // KEYWORD_ONLY, VAR_KEYWORD
          break;
      }
    }
    return variadic ? -1 : count;
  } catch (...) {
    PyErr_Clear();
    return -1;
  }
}

const void *current_session() noexcept { return Wt::WApplication::instance(); }

void report_unraisable(nb::python_error &error, nb::handle context) noexcept {
  error.restore();
  PyErr_WriteUnraisable(context.ptr());
}

}  // namespace korvel
