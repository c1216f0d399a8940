// CallbackResource: a resource whose requests are answered by a Python callable.
#include <Wt/Http/Request.h>
#include <Wt/Http/Response.h>
#include <Wt/WResource.h>
#include <nanobind/stl/shared_ptr.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "core/error_text.h"
#include "core/funnel.h"
#include "core/thread_state.h"
#include "http/http_groups.h"

namespace korvel {

namespace {

// A handler's request or response, lent to Python for one call: a fresh
// Python object each time, made unusable when the call returns, so a kept
// reference raises instead of reaching a request that no longer exists.
class LentObject {
 public:
  template <class T>
  explicit LentObject(T &object)
      : handle_(nb::inst_reference(nb::type<std::remove_const_t<T>>(),
                                   const_cast<std::remove_const_t<T> *>(&object))) {}
  ~LentObject() { nb::inst_set_state(handle_, /*ready=*/false, /*destruct=*/false); }
  LentObject(const LentObject &) = delete;
  LentObject &operator=(const LentObject &) = delete;

  nb::handle handle() const { return handle_; }

 private:
  nb::object handle_;
};

// Reports an exception raised by `callback` through sys.unraisablehook: one with a
// traceback as a new exception of the same type whose message is the formatted
// traceback; one without (raised by the call itself: the wrong number of
// parameters, say) as it is, its message being all there is to say.
void report_handler_error(nb::python_error &error, nb::handle callback) {
  if (!error.traceback().is_valid()) {
    error.restore();
    PyErr_WriteUnraisable(callback.ptr());
    return;
  }
  nb::object type = nb::borrow(error.type());
  std::string text = python_error_text(error);
  PyObject *replacement = PyObject_CallFunction(type.ptr(), "s", text.c_str());
  if (replacement) {
    PyErr_SetObject(type.ptr(), replacement);
    Py_DECREF(replacement);
  } else {
    // The type cannot be built from one message: report the original.
    PyErr_Clear();
    error.restore();
  }
  PyErr_WriteUnraisable(callback.ptr());
}

class CallbackResource final : public Wt::WResource {
 public:
  explicit CallbackResource(nb::object callback) : callback_(std::move(callback)) {}

  ~CallbackResource() override {
    // Runs with the interpreter lock held (the last holder is a Python
    // object or a shared pointer whose deleter took the lock). A request of
    // this resource may be waiting for that lock while beingDeleted() waits
    // for the request: wait without it.
    {
      BlockingCall wait;
      beingDeleted();
    }
    callback_.reset();
  }

  /// Tells the collector about the handler (see callback_resource_traverse).
  int traverse(visitproc visit, void *arg) const {
    Py_VISIT(callback_.ptr());
    return 0;
  }

  void handleRequest(const Wt::Http::Request &request, Wt::Http::Response &response) override {
    bool failed = false;
    run_with_gil([&] {
      try {
        LentObject py_request(request);
        LentObject py_response(response);
        callback_(py_request.handle(), py_response.handle());
      } catch (nb::python_error &error) {
        report_handler_error(error, callback_);
        failed = true;
      }
    });
    if (failed && response.out().tellp() <= 0)
      throw std::runtime_error("the resource's Python handler raised an exception");
  }

 private:
  nb::object callback_;
};

// The bound type, for the traversal's check (set once, at registration).
PyObject *callback_resource_type = nullptr;

// A module-level resource whose handler refers to it (through the module's
// globals) is a cycle through C++ that the collector sees only through this.
// Only the instance that owns the resource reports the handler: a Python
// subclass's instance is a second handle of the same resource (nb::new_) that
// keeps the owning one alive. No tp_clear: clearing the handler's own members
// breaks such a cycle, and a handler is never emptied under a request.
int callback_resource_traverse(PyObject *self, visitproc visit, void *arg) {
  Py_VISIT(Py_TYPE(self));
  if (!nb::inst_ready(self) ||
      reinterpret_cast<PyObject *>(Py_TYPE(self)) != callback_resource_type)
    return 0;
  return nb::inst_ptr<CallbackResource>(self)->traverse(visit, arg);
}

PyType_Slot callback_resource_slots[] = {
    {Py_tp_traverse, reinterpret_cast<void *>(&callback_resource_traverse)}, {0, nullptr}};

}  // namespace

void register_callback_resource(nb::module_ &m) {
  static constexpr const char *doc =
      "Mount a Python callable as an HTTP endpoint. The callable is invoked as "
      "`callback(request, response)` on every request, with the GIL held. Exceptions are routed "
      "through `PyErr_WriteUnraisable` rather than crashing Wt's worker.";
  auto cls = nb::class_<CallbackResource, Wt::WResource>(m, "CallbackResource",
                                                         nb::type_slots(callback_resource_slots));
  callback_resource_type = cls.ptr();
  cls.def(nb::new_([](nb::callable callback) {
            return std::make_shared<CallbackResource>(std::move(callback));
          }),
          nb::arg("callback"), doc);
}

}  // namespace korvel
