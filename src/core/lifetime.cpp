#include "core/lifetime.h"

#include "core/object_hook.h"
#include "core/thread_state.h"

namespace nb = nanobind;

namespace korvel {

namespace {

// The binding data of every marked object: it only says "may have handles".
char handled_marker;

// How many KeptMemory records exist. Touched only with the interpreter lock held.
std::size_t kept_records = 0;

// Memory kept for a stale handle. Touched only with the interpreter lock held.
struct KeptMemory {
  KeptMemory() noexcept { ++kept_records; }
  ~KeptMemory() { --kept_records; }
  KeptMemory(const KeptMemory &) = delete;
  KeptMemory &operator=(const KeptMemory &) = delete;

  void *memory = nullptr;  // set once the toolkit confirms it kept the memory
  bool handle_alive = true;
};

void finish_if_done(KeptMemory *kept) noexcept {
  if (kept->handle_alive || !kept->memory) return;
  Wt::WObject::releaseMemory(kept->memory);
  delete kept;
}

// Runs when the stale handle is deallocated.
void stale_handle_died(void *payload) noexcept {
  auto *kept = static_cast<KeptMemory *>(payload);
  kept->handle_alive = false;
  finish_if_done(kept);
}

void *find_and_disarm_handle(Wt::WObject *object) noexcept {
  KeptMemory *kept = nullptr;
  // The live Python object at this address, if any. An owner that is being
  // deallocated (and so deletes the object itself) is not found; nanobind then
  // makes a new non-owning object, which is simply dropped again.
  bool is_new = false;
  PyObject *handle = nb::detail::nb_type_put(&typeid(Wt::WObject), object, nb::rv_policy::reference,
                                             nullptr, &is_new);
  if (handle && !is_new) {
    auto [ready, destruct] = nb::inst_state(handle);
    if (ready && !destruct) {
      try {
        kept = new KeptMemory;
        nb::detail::keep_alive(handle, kept, &stale_handle_died);
        nb::inst_set_state(handle, /*ready=*/false, /*destruct=*/false);
      } catch (...) {
        delete kept;
        kept = nullptr;
      }
    }
  }
  Py_XDECREF(handle);
  return kept;
}

void *object_destroyed(Wt::WObject *object, void *) noexcept {
  if (!nb::is_alive()) return nullptr;  // the interpreter is gone: no handle can be used any more
  GilScope gil;  // a toolkit thread keeps its thread state, as for its other Python work
  // Often runs while an exception is being raised (an owner dropped while
  // unwinding): keep the error indicator as it was.
  nb::error_scope preserve;
  return find_and_disarm_handle(object);
}

void memory_kept(void *token, void *memory) noexcept {
  GilScope gil;
  nb::error_scope preserve;
  auto *kept = static_cast<KeptMemory *>(token);
  kept->memory = memory;
  finish_if_done(kept);
}

}  // namespace

void mark_handled(const Wt::WObject *object) noexcept {
  if (!object->bindingData()) const_cast<Wt::WObject *>(object)->setBindingData(&handled_marker);
}

std::size_t guarded_handle_count() noexcept { return kept_records; }

void install_lifetime_guard() noexcept {
  Wt::WObject::setDestroyHooks(&object_destroyed, &memory_kept);
}

}  // namespace korvel
