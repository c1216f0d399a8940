#include "core/stale_handles.h"

#include <string>
#include <unordered_set>
#include <utility>

#include "core/lifetime.h"
#include "core/thread_guard.h"

namespace korvel {

struct StaleHandle {
  StaleHandle() noexcept;
  ~StaleHandle();
  StaleHandle(const StaleHandle &) = delete;
  StaleHandle &operator=(const StaleHandle &) = delete;

  void (*release)(void *) noexcept = nullptr;  // frees the kept memory
  // The handle, held while the object is destroyed: so that no other handle is made for
  // the dying object meanwhile (nanobind finds this one, unusable).
  PyObject *pinned = nullptr;
  PyObject *handle = nullptr;  // the stale handle's address, forgotten when it dies
  void *memory = nullptr;      // once the toolkit confirms it kept the memory
  bool settled = false;        // the toolkit said whether it kept it (memory null: it could not)
  bool handle_alive = true;
};

namespace {

// How many StaleHandle records exist. Touched only with the interpreter lock held.
std::size_t records = 0;

// The Python objects that are stale handles now (see is_deleted_handle()). Touched only with
// the interpreter lock held.
std::unordered_set<PyObject *> stale_handles;

void finish_if_done(StaleHandle *record) noexcept {
  if (record->handle_alive || !record->settled) return;
  if (record->memory) record->release(record->memory);
  delete record;
}

// Runs when the stale handle is deallocated.
void stale_handle_died(void *payload) noexcept {
  auto *record = static_cast<StaleHandle *>(payload);
  stale_handles.erase(record->handle);
  record->handle_alive = false;
  finish_if_done(record);
}

}  // namespace

StaleHandle::StaleHandle() noexcept { ++records; }
StaleHandle::~StaleHandle() { --records; }

StaleHandle *disarm_handle(void *object, const std::type_info *type,
                           void (*release)(void *) noexcept) noexcept {
  StaleHandle *record = nullptr;
  // The live Python object at this address, if any. An owner that is being
  // deallocated (and so deletes the object itself) is not found; nanobind then
  // makes a new non-owning object, which is simply dropped again.
  bool is_new = false;
  PyObject *handle =
      nb::detail::nb_type_put(type, object, nb::rv_policy::reference, nullptr, &is_new);
  if (handle && !is_new) {
    auto [ready, destruct] = nb::inst_state(handle);
    if (ready && !destruct) {
      try {
        record = new StaleHandle;
        record->release = release;
        stale_handles.insert(handle);
        record->handle = handle;
        nb::detail::keep_alive(handle, record, &stale_handle_died);
        nb::inst_set_state(handle, /*ready=*/false, /*destruct=*/false);
        record->pinned = handle;  // the reference nb_type_put gave, until settled
        handle = nullptr;
      } catch (...) {
        if (record && record->handle) stale_handles.erase(record->handle);
        delete record;
        record = nullptr;
      }
    }
  }
  Py_XDECREF(handle);
  return record;
}

void settle_stale_handle(StaleHandle *record, void *memory) noexcept {
  record->memory = memory;
  record->settled = true;
  if (PyObject *pinned = std::exchange(record->pinned, nullptr)) {
    Py_DECREF(pinned);  // the handle's death, now or later, finishes the record
    return;
  }
  finish_if_done(record);
}

std::size_t guarded_handle_count() noexcept { return records; }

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

}  // namespace korvel
