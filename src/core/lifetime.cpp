#include "core/lifetime.h"

#include "core/object_hook.h"
#include "core/stale_handles.h"
#include "core/thread_state.h"

namespace nb = nanobind;

namespace korvel {

namespace {

// The binding data of a marked object: the registered class its Python handles have (a
// std::type_info), or this marker, which means "a subclass of WObject's class".
char handled_marker;

using Guard = StaleHandleGuard<Wt::WObject>;

// Runs first when the toolkit deletes a marked object, while it is whole (at the end of its
// destructors for an object destroyed otherwise): the handle is made unusable here, so that no
// thread that takes the interpreter lock after this enters the object.
void *object_destroyed(Wt::WObject *object, void *binding_data) noexcept {
  // Classes bound without WObject as their Python base (a chart's axes and series) are
  // looked up as the class they were marked with.
  const std::type_info *type = binding_data == &handled_marker
                                   ? &typeid(Wt::WObject)
                                   : static_cast<const std::type_info *>(binding_data);
  return Guard::destroyed(object, type);
}

// The toolkit deletes an object of no session (and what it owns) inside this: the Python
// threads that may use such objects are kept out by the interpreter lock while they go.
void exclusive(void (*run)(void *), void *context) noexcept {
  if (!nb::is_alive()) return run(context);
  GilScope gil;
  run(context);
}

}  // namespace

void mark_handled(const Wt::WObject *object, const std::type_info *type) noexcept {
  if (object->bindingData()) return;
  // A class whose Python type derives from WObject's is found through WObject.
  nb::handle py_type = nb::detail::nb_type_lookup(type);
  nb::handle py_object = nb::detail::nb_type_lookup(&typeid(Wt::WObject));
  const bool via_object = !py_type.is_valid() || !py_object.is_valid() ||
                          PyType_IsSubtype(reinterpret_cast<PyTypeObject *>(py_type.ptr()),
                                           reinterpret_cast<PyTypeObject *>(py_object.ptr()));
  const void *data = via_object ? static_cast<const void *>(&handled_marker) : type;
  const_cast<Wt::WObject *>(object)->setBindingData(const_cast<void *>(data));
}

void install_lifetime_guard() noexcept {
  Wt::WObject::setDestroyHooks(&object_destroyed, &Guard::memory_kept, &exclusive);
}

}  // namespace korvel
