// register_server: EntryPointType and WServer, with the entry-point factory
// adapter through which the toolkit asks Python for each session's application.
#include <Wt/WApplication.h>
#include <Wt/WEnvironment.h>
#include <Wt/WResource.h>
#include <Wt/WServer.h>
#include <nanobind/stl/function.h>
#include <nanobind/stl/shared_ptr.h>
#include <nanobind/stl/string.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "../../toolkit/src/Embedding.h"
#include "core/casters.h"
#include "core/error_text.h"
#include "core/ownership.h"
#include "core/signals.h"
#include "core/thread_state.h"
#include "module/registration.h"

namespace korvel {

namespace {

using Wt::WApplication;
using Wt::WServer;

// What a factory returned when it is no application the toolkit can take, in Python terms.
std::string refused_application(nb::handle result, bool is_application) {
  const std::string type_name = nb::cast<std::string>(nb::getattr(result.type(), "__name__"));
  if (result.is_none()) return "the application factory returned None, not a WApplication";
  if (!is_application)
    return "the application factory returned an object of type " + type_name +
           ", not a WApplication";
  if (!result.type().is(nb::type<WApplication>()))
    return "the application factory returned an instance of the Python subclass " + type_name +
           " of WApplication; Python subclasses of WApplication cannot be handed over: return "
           "WApplication(env) and keep your own state beside it";
  return "the application factory returned a WApplication that Python no longer owns (one "
         "already handed to another session?): return a new WApplication(env) each time";
}

// The callback of an entry point: its copies share one strong reference to the
// Python factory, released with the interpreter lock held. Whatever goes wrong
// leaves as a std::runtime_error whose message the session logs.
class PyApplicationFactory {
 public:
  explicit PyApplicationFactory(SharedCallable factory) : factory_(std::move(factory)) {}

  std::unique_ptr<WApplication> operator()(const Wt::WEnvironment &environment) const {
    GilScope gil;
    try {
      return create(environment);
    } catch (nb::python_error &error) {
      throw std::runtime_error(python_error_text(error));
    }
  }

 private:
  std::unique_ptr<WApplication> create(const Wt::WEnvironment &environment) const {
    nb::object env = nb::cast(&environment, nb::rv_policy::reference);
    nb::object result = (*factory_)(env);  // a Python error leaves as nb::python_error

    void *pointer = nullptr;
    const bool is_application =
        nb::detail::nb_type_get(&typeid(WApplication), result.ptr(), 0, nullptr, &pointer) &&
        pointer;
    if (!is_application && PyErr_Occurred()) throw nb::python_error();
    // A Python subclass's instance is a non-owning handle of the application its
    // __new__ made (nb::new_): there is no ownership to hand over.
    if (!is_application || !result.type().is(nb::type<WApplication>()) ||
        !nb::detail::nb_type_relinquish_ownership(result.ptr(), /*cpp_delete=*/true))
      throw std::runtime_error(refused_application(result, is_application));
    HandOver<WApplication> application(result, static_cast<WApplication *>(pointer));
    std::unique_ptr<WApplication> owned = application.take();
    application.give();  // the program may keep using its handle
    return owned;
  }

  SharedCallable factory_;
};

// The server as Python holds it: destroying a running server stops it first,
// with the interpreter lock released while its threads finish.
// Every live server, so that the ones still running when the interpreter
// exits are stopped while their workers can still run Python.
std::mutex servers_mutex;
std::set<WServer *> servers;

class PyServer final : public WServer {
 public:
  PyServer() : PyServer(std::string{}) {}
  explicit PyServer(const std::string &application_path) : WServer(application_path) {
    std::lock_guard lock(servers_mutex);
    servers.insert(this);
  }
  ~PyServer() override {
    {
      std::lock_guard lock(servers_mutex);
      servers.erase(this);
    }
    if (isRunning()) {
      BlockingCall wait;
      stop();
    }
  }

  // The Python objects the toolkit holds for this server: the factory of each entry
  // point and each mounted resource (through the py_deleter of nanobind's shared
  // pointer). A copy of each is kept here so that the collector can be told about
  // them; a copy that is the last one left (its mount was replaced) is let go.
  void hold(SharedCallable factory) {
    auto unused = take_unused(factories_);
    factories_.push_back(std::move(factory));
  }  // the unused ones go last: letting one go may run Python, which may mount again
  void hold(std::shared_ptr<Wt::WResource> resource) {
    auto unused = take_unused(resources_);
    resources_.push_back(std::move(resource));
  }

  // Reports what the server holds, but only while nothing of it runs. A running
  // server's workers may call its factories at any moment, so it stays a root; and
  // the answer must not change under the collector's feet, which is why run() counts
  // itself here (under the interpreter lock) before it starts the server without it.
  int traverse(visitproc visit, void *arg) const {
    if (runs_ > 0 || !Wt::httpd::ServerAccess::idle(*this)) return 0;
    for (const SharedCallable &factory : factories_) Py_VISIT(factory->ptr());
    for (auto it = resources_.begin(); it != resources_.end(); ++it) {
      // Copies that share one owner hold one reference between them.
      const auto same_owner = [&](const auto &other) {
        return !other.owner_before(*it) && !it->owner_before(other);
      };
      if (std::any_of(resources_.begin(), it, same_owner)) continue;
      if (const auto *deleter = std::get_deleter<nb::detail::py_deleter>(*it)) Py_VISIT(deleter->o);
    }
    return 0;
  }

  int runs_ = 0;  // run() calls under way; changed with the interpreter lock held

 private:
  // Moves out the copies that are the only ones left.
  template <class Pointer>
  static std::vector<Pointer> take_unused(std::vector<Pointer> &held) {
    const auto kept = std::stable_partition(held.begin(), held.end(),
                                            [](const Pointer &p) { return p.use_count() > 1; });
    std::vector<Pointer> unused(std::make_move_iterator(kept), std::make_move_iterator(held.end()));
    held.erase(kept, held.end());
    return unused;
  }

  std::vector<SharedCallable> factories_;
  std::vector<std::shared_ptr<Wt::WResource>> resources_;
};

int server_traverse(PyObject *self, visitproc visit, void *arg) {
  Py_VISIT(Py_TYPE(self));
  if (!nb::inst_ready(self)) return 0;
  return nb::inst_ptr<PyServer>(self)->traverse(visit, arg);
}

// No tp_clear: a cycle through a server is broken by clearing its Python members
// (a function's globals, a closure's cells), never by emptying a server.
PyType_Slot server_slots[] = {{Py_tp_traverse, reinterpret_cast<void *>(&server_traverse)},
                              {0, nullptr}};

// At exit: stop the servers still running, with the interpreter lock released
// so that requests in flight finish their Python calls first. stop() also
// waits for a stop that another thread began (such a server no longer says it
// is running), so no worker is left in Python when the interpreter finalizes.
void stop_running_servers() {
  BlockingCall wait;
  std::lock_guard lock(servers_mutex);
  for (WServer *server : servers) server->stop();
}

void set_server_configuration(PyServer &server, nb::handle argv, const std::string &wt_config) {
  if (PyUnicode_Check(argv.ptr()) || PyBytes_Check(argv.ptr()) || !PySequence_Check(argv.ptr()))
    throw nb::next_overload();
  std::vector<std::string> arguments;
  for (nb::handle item : nb::borrow<nb::sequence>(argv)) {
    if (!PyUnicode_Check(item.ptr()))
      throw nb::type_error("set_server_configuration(): every argument must be a str");
    arguments.push_back(nb::cast<std::string>(item));
  }
  std::vector<char *> pointers;
  pointers.reserve(arguments.size() + 1);
  for (std::string &argument : arguments) pointers.push_back(argument.data());
  pointers.push_back(nullptr);
  try {
    server.setServerConfiguration(static_cast<int>(arguments.size()), pointers.data(), wt_config);
  } catch (const WServer::UsageException &usage) {
    // As a command-line program does: --help prints the options and exits with 0; a command
    // line it cannot use prints the reason and the options to standard error and exits with 2.
    nb::module_ sys = nb::module_::import_("sys");
    const bool help = usage.helpRequested();
    const std::string text =
        help ? usage.usage() : std::string("error: ") + usage.what() + "\n\n" + usage.usage();
    nb::object stream = sys.attr(help ? "stdout" : "stderr");
    if (!stream.is_none()) {
      stream.attr("write")(text);
      stream.attr("flush")();
    }
    PyErr_SetObject(PyExc_SystemExit, nb::int_(help ? 0 : 2).ptr());
    throw nb::python_error();
  }
}

}  // namespace

void register_server(nb::module_ &m) {
  nb::module_::import_("atexit").attr("register")(nb::cpp_function(&stop_running_servers));
  nb::enum_<Wt::EntryPointType>(m, "EntryPointType")
      .value("Application", Wt::EntryPointType::Application)
      .value("WidgetSet", Wt::EntryPointType::WidgetSet)
      .value("StaticResource", Wt::EntryPointType::StaticResource);

  nb::class_<PyServer>(m, "WServer", nb::type_slots(server_slots))
      .def(nb::init<>())
      .def(nb::init<const std::string &>(), nb::arg("application_path"))
      .def("set_server_configuration", &set_server_configuration, nb::arg("argv"),
           nb::arg("wt_config") = "",
           nb::sig("def set_server_configuration(self, argv: collections.abc.Sequence[str], "
                   "wt_config: str = '') -> None"))
      .def(
          "add_entry_point",
          [](PyServer &server, Wt::EntryPointType type, nb::callable factory,
             const std::string &path, const std::string &favicon) {
            SharedCallable shared = make_shared_callable(std::move(factory));
            server.addEntryPoint(type, PyApplicationFactory(shared), path, favicon);
            server.hold(std::move(shared));
          },
          nb::arg("type"), nb::arg("factory"), nb::arg("path") = "/", nb::arg("favicon") = "")
      .def(
          "add_resource",
          [](PyServer &server, const std::shared_ptr<Wt::WResource> &resource,
             const std::string &path) {
            server.addResource(resource, path);
            server.hold(resource);
          },
          nb::arg("resource"), nb::arg("path"),
          "Mount `resource` at the URL `path` on this server. The path is process-wide, "
          "independent of any session. Returns nothing; clients fetch the resource at that "
          "path of the server's address.")
      .def("start", [](PyServer &server) { return server.start(); })
      .def(
          "stop", [](PyServer &server) { server.stop(); }, nb::call_guard<BlockingCall>())
      .def("run",
           [](PyServer &server) {
             ++server.runs_;
             try {
               BlockingCall wait;
               server.run();
             } catch (...) {
               --server.runs_;  // the lock is back: the BlockingCall ended first
               throw;
             }
             --server.runs_;
           })
      .def("is_running", [](const PyServer &server) { return server.isRunning(); })
      .def_static("wait_for_shutdown", &WServer::waitForShutdown, nb::call_guard<BlockingCall>())
      .def(
          "post",
          [](PyServer &server, const std::string &session_id, std::function<void()> function,
             std::function<void()> fallback) {
            server.post(session_id, std::move(function), std::move(fallback));
          },
          nb::arg("session_id"), nb::arg("function"), nb::arg("fallback").none() = nb::none(),
          "Schedule `function` to run within the session's event loop. Thread-safe. If the "
          "session is gone, `fallback` is called (if given). Returns immediately.")
      .def(
          "post_all",
          [](PyServer &server, std::function<void()> function) {
            server.postAll(std::move(function));
          },
          nb::arg("function"),
          "Schedule `function` to run within every currently-active session. Thread-safe.");
}

}  // namespace korvel
