#include "core/lifetime.h"

#include <string>
#include <unordered_set>
#include <utility>

#include "core/object_hook.h"
#include "core/thread_state.h"

namespace nb = nanobind;

namespace korvel {

namespace {

// The binding data of a marked object: the registered class its Python handles have (a
// std::type_info), or this marker, which means "a subclass of WObject's class".
char handled_marker;

// How many KeptMemory records exist. Touched only with the interpreter lock held.
std::size_t kept_records = 0;

// The Python objects that are stale handles now (see is_deleted_handle()). Touched only with
// the interpreter lock held.
std::unordered_set<PyObject *> stale_handles;

// Memory kept for a stale handle. Touched only with the interpreter lock held.
struct KeptMemory {
  KeptMemory() noexcept { ++kept_records; }
  ~KeptMemory() { --kept_records; }
  KeptMemory(const KeptMemory &) = delete;
  KeptMemory &operator=(const KeptMemory &) = delete;

  // The handle, held while the object is destroyed: so that no other handle is made for
  // the dying object meanwhile (nanobind finds this one, unusable).
  PyObject *pinned = nullptr;
  PyObject *handle = nullptr;  // the stale handle's address, forgotten when it dies
  void *memory = nullptr;      // once the toolkit confirms it kept the memory
  bool settled = false;        // the toolkit said whether it kept it (memory null: it could not)
  bool handle_alive = true;
};

void finish_if_done(KeptMemory *kept) noexcept {
  if (kept->handle_alive || !kept->settled) return;
  if (kept->memory) Wt::WObject::releaseMemory(kept->memory);
  delete kept;
}

// Runs when the stale handle is deallocated.
void stale_handle_died(void *payload) noexcept {
  auto *kept = static_cast<KeptMemory *>(payload);
  stale_handles.erase(kept->handle);
  kept->handle_alive = false;
  finish_if_done(kept);
}

void *find_and_disarm_handle(Wt::WObject *object, void *binding_data) noexcept {
  KeptMemory *kept = nullptr;
  // The live Python object at this address, if any. An owner that is being
  // deallocated (and so deletes the object itself) is not found; nanobind then
  // makes a new non-owning object, which is simply dropped again.
  bool is_new = false;
  // Classes bound without WObject as their Python base (a chart's axes and series) are
  // looked up as the class they were marked with.
  const std::type_info *type = binding_data == &handled_marker
                                   ? &typeid(Wt::WObject)
                                   : static_cast<const std::type_info *>(binding_data);
  PyObject *handle =
      nb::detail::nb_type_put(type, object, nb::rv_policy::reference, nullptr, &is_new);
  if (handle && !is_new) {
    auto [ready, destruct] = nb::inst_state(handle);
    if (ready && !destruct) {
      try {
        kept = new KeptMemory;
        stale_handles.insert(handle);
        kept->handle = handle;
        nb::detail::keep_alive(handle, kept, &stale_handle_died);
        nb::inst_set_state(handle, /*ready=*/false, /*destruct=*/false);
        kept->pinned = handle;  // the reference nb_type_put gave, until memory_kept()
        handle = nullptr;
      } catch (...) {
        if (kept && kept->handle) stale_handles.erase(kept->handle);
        delete kept;
        kept = nullptr;
      }
    }
  }
  Py_XDECREF(handle);
  return kept;
}

// Runs first when the toolkit deletes a marked object, while it is whole (at the end of its
// destructors for an object destroyed otherwise): the handle is made unusable here, so that no
// thread that takes the interpreter lock after this enters the object.
void *object_destroyed(Wt::WObject *object, void *binding_data) noexcept {
  if (!nb::is_alive()) return nullptr;  // the interpreter is gone: no handle can be used any more
  GilScope gil;  // a toolkit thread keeps its thread state, as for its other Python work
  // Often runs while an exception is being raised (an owner dropped while
  // unwinding): keep the error indicator as it was.
  nb::error_scope preserve;
  return find_and_disarm_handle(object, binding_data);
}

// Once the object's destructors have run: memory is its memory, kept, or null (not kept).
void memory_kept(void *token, void *memory) noexcept {
  GilScope gil;
  nb::error_scope preserve;
  auto *kept = static_cast<KeptMemory *>(token);
  kept->memory = memory;
  kept->settled = true;
  if (PyObject *pinned = std::exchange(kept->pinned, nullptr)) {
    Py_DECREF(pinned);  // the handle's death, now or later, finishes the record
    return;
  }
  finish_if_done(kept);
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

std::size_t guarded_handle_count() noexcept { return kept_records; }

bool is_deleted_handle(PyObject *object) noexcept {
  return !stale_handles.empty() && stale_handles.count(object) != 0;
}

void raise_deleted(nb::handle object) {
  PyObject *name = PyType_GetName(Py_TYPE(object.ptr()));
  std::string text = "this ";
  if (const char *utf8 = name ? PyUnicode_AsUTF8AndSize(name, nullptr) : nullptr)
    text += utf8;
  else
    text += "object";
  Py_XDECREF(name);
  PyErr_Clear();
  throw nb::type_error(
      (text + " was deleted by the toolkit (with its parent or owner, or when its session "
              "ended): this Python handle to it can no longer be used")
          .c_str());
}

void install_lifetime_guard() noexcept {
  Wt::WObject::setDestroyHooks(&object_destroyed, &memory_kept, &exclusive);
}

}  // namespace korvel
