/*
 * Builds the RuntimeError for a toolkit object used from a thread that does not hold its session,
 * naming the object by its bound Python class.
 */
#include "core/thread_guard.h"

#include <nanobind/stl/string.h>

#include <stdexcept>
#include <string>

namespace korvel {

namespace nb = nanobind;

void raise_wrong_thread(const Wt::WObject *object, const std::type_info &type) {
  // The name Python knows the object by: its most derived bound class.
  const std::type_info *dynamic = &typeid(*object);
  PyObject *bound = nb::detail::nb_type_lookup(dynamic);
  // A derived class with no binding of its own falls back to the binding of the static type; with
  // neither, the message says object.
  if (!bound) bound = nb::detail::nb_type_lookup(&type);
  const std::string name =
      bound ? nb::cast<std::string>(nb::handle(bound).attr("__name__")) : "object";
  throw std::runtime_error(
      "this " + name +
      " belongs to a session that the calling thread does not hold: use a session's widgets "
      "only in its own event handlers, or from another thread through "
      "WServer.post(session_id, function) or while an UpdateLock(app) is held");
}

}  // namespace korvel
