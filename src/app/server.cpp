// register_server: EntryPointType and WServer, with the entry-point factory
// adapter through which the toolkit asks Python for each session's application.
#include <Wt/WApplication.h>
#include <Wt/WEnvironment.h>
#include <Wt/WResource.h>
#include <Wt/WServer.h>
#include <nanobind/stl/function.h>
#include <nanobind/stl/shared_ptr.h>
#include <nanobind/stl/string.h>

#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "core/casters.h"
#include "core/ownership.h"
#include "core/signals.h"
#include "core/thread_state.h"
#include "module/registration.h"

namespace korvel {

namespace {

using Wt::WApplication;
using Wt::WServer;

// The callback of an entry point: its copies share one strong reference to the
// Python factory, released with the interpreter lock held.
class PyApplicationFactory {
 public:
  explicit PyApplicationFactory(nb::object factory)
      : factory_(make_shared_callable(std::move(factory))) {}

  std::unique_ptr<WApplication> operator()(const Wt::WEnvironment &environment) const {
    GilScope gil;
    nb::object env = nb::cast(&environment, nb::rv_policy::reference);
    nb::object result = (*factory_)(env);  // a Python error leaves as nb::python_error

    void *pointer = nullptr;
    if (!nb::detail::nb_type_get(&typeid(WApplication), result.ptr(), 0, nullptr, &pointer) ||
        !pointer) {
      if (PyErr_Occurred()) throw nb::python_error();
      throw std::bad_cast();  // also for a factory that returned None
    }
    if (!nb::detail::nb_type_relinquish_ownership(result.ptr(), /*cpp_delete=*/true))
      throw nb::next_overload();
    HandOver<WApplication> application(result, static_cast<WApplication *>(pointer));
    std::unique_ptr<WApplication> owned = application.take();
    application.give();  // the program may keep using its handle
    return owned;
  }

 private:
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
};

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
  server.setServerConfiguration(static_cast<int>(arguments.size()), pointers.data(), wt_config);
}

}  // namespace

void register_server(nb::module_ &m) {
  nb::module_::import_("atexit").attr("register")(nb::cpp_function(&stop_running_servers));
  nb::enum_<Wt::EntryPointType>(m, "EntryPointType")
      .value("Application", Wt::EntryPointType::Application)
      .value("WidgetSet", Wt::EntryPointType::WidgetSet)
      .value("StaticResource", Wt::EntryPointType::StaticResource);

  nb::class_<PyServer>(m, "WServer")
      .def(nb::init<>())
      .def(nb::init<const std::string &>(), nb::arg("application_path"))
      .def("set_server_configuration", &set_server_configuration, nb::arg("argv"),
           nb::arg("wt_config") = "",
           nb::sig("def set_server_configuration(self, argv: collections.abc.Sequence[str], "
                   "wt_config: str = '') -> None"))
      .def(
          "add_entry_point",
          [](PyServer &server, Wt::EntryPointType type, nb::object factory, const std::string &path,
             const std::string &favicon) {
            server.addEntryPoint(type, PyApplicationFactory(std::move(factory)), path, favicon);
          },
          nb::arg("type"), nb::arg("factory"), nb::arg("path") = "/", nb::arg("favicon") = "")
      .def(
          "add_resource",
          [](PyServer &server, const std::shared_ptr<Wt::WResource> &resource,
             const std::string &path) { server.addResource(resource, path); },
          nb::arg("resource"), nb::arg("path"),
          "Mount `resource` at the URL `path` on this server. The path is process-wide, "
          "independent of any session. Returns nothing; clients fetch the resource at that "
          "path of the server's address.")
      .def("start", [](PyServer &server) { return server.start(); })
      .def(
          "stop", [](PyServer &server) { server.stop(); }, nb::call_guard<BlockingCall>())
      .def(
          "run", [](PyServer &server) { server.run(); }, nb::call_guard<BlockingCall>())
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
