// The deallocation of Python objects that own toolkit objects which may belong to a live
// session while Python owns them: a dialog, a popup menu or a suggestion popup, which joins
// its application's dialog layer without being handed over.
//
// The last reference to such an object may go on any thread (a Python thread, the collector
// run by whichever thread allocated last). Its destructor takes it out of the session's tree,
// which only a thread holding that session may change, so nanobind's deallocation of an
// owning instance is wrapped: Python lets go of the object, and Wt::web::destroyInItsSession
// deletes it, at once on a thread that holds its session (or when it is of none), else as a
// task of that session. Either way the toolkit deletes it (so that what leaves the session
// with it stays refused to other threads until it is gone, see Wt::WObject). Nothing waits,
// so the interpreter lock is never held while waiting for a session.
//
//   nb::class_<WDialog, WWidget> cls(m, "WDialog", nb::type_slots(session_owned_slots<WDialog>));
#pragma once

#include <Wt/WObject.h>
#include <nanobind/nanobind.h>

#include <memory>

#include "../../toolkit/src/Embedding.h"

namespace korvel {

namespace nb = nanobind;

/// nanobind's own deallocation of instances (the slot of every class bound without one).
destructor nanobind_dealloc() noexcept;

/// Deallocates an instance of a class bound over T (or of a Python subclass of it).
template <class T>
void session_owned_dealloc(PyObject *self) {
  const auto [ready, owner] = nb::inst_state(self);
  if (ready && owner) {
    T *object = nb::inst_ptr<T>(self);
    nb::inst_set_state(self, /*ready=*/false, /*destruct=*/false);  // Python lets go of it
    nanobind_dealloc()(self);
    Wt::web::destroyInItsSession(std::unique_ptr<Wt::WObject>(object));
    return;
  }
  nanobind_dealloc()(self);
}

/// The type slots of such a class.
template <class T>
inline PyType_Slot session_owned_slots[] = {
    {Py_tp_dealloc, reinterpret_cast<void *>(&session_owned_dealloc<T>)}, {0, nullptr}};

}  // namespace korvel
