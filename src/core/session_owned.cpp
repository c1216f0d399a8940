#include "core/session_owned.h"

namespace korvel {

destructor nanobind_dealloc() noexcept {
  // WObject's class is bound without slots of its own, so its slot is nanobind's.
  static const destructor dealloc = reinterpret_cast<destructor>(PyType_GetSlot(
      reinterpret_cast<PyTypeObject *>(nb::type<Wt::WObject>().ptr()), Py_tp_dealloc));
  return dealloc;
}

}  // namespace korvel
