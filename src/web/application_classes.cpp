// WApplication and UpdateLock, the last piece of register_application.
#include <Wt/WApplication.h>
#include <Wt/WContainerWidget.h>
#include <Wt/WEnvironment.h>
#include <Wt/WLink.h>
#include <Wt/WTheme.h>
#include <nanobind/stl/shared_ptr.h>
#include <nanobind/stl/string.h>

#include <optional>

#include "../../toolkit/src/Embedding.h"
#include "core/casters.h"
#include "core/signals.h"
#include "core/thread_state.h"
#include "web/application_groups.h"

namespace korvel {

namespace {

using Wt::WApplication;

// The interpreter lock, let go while the toolkit waits for a session's lock.
void *let_go() noexcept { return new BlockingCall; }
void take_back(void *call) noexcept { delete static_cast<BlockingCall *>(call); }

// Holds the toolkit's update lock inside the Python object. Taking it may
// wait for a slot of the session that is waiting for the interpreter lock,
// so the wait happens with the interpreter lock released: only the wait. The
// application is read before, holding the interpreter lock, which the toolkit
// takes before it destroys an application Python has a handle to (see
// core/lifetime.h); a session ending meanwhile makes the lock fail.
struct PyUpdateLock {
  explicit PyUpdateLock(AnyThread<WApplication> app) {
    Wt::web::ReleaseWhileWaiting release(&let_go, &take_back);
    lock.emplace(app.object);
  }

  std::optional<WApplication::UpdateLock> lock;
};

// A session ended: its widgets' signals are gone, so the registry forgets the
// entries made in it whose connections are all disconnected.
void forget_ended_session(const void *application) noexcept {
  connection_registry().drop_ended_session(application);
}

}  // namespace

void register_application_classes(nb::module_ &m) {
  WApplication::setSessionEndedHook(&forget_ended_session);
  nb::class_<WApplication, Wt::WObject>(m, "WApplication")
      .def(nb::new_([](const Wt::WEnvironment &env) { return new WApplication(env); }),
           nb::arg("environment"))
      .def_prop_ro("root", &WApplication::root, nb::rv_policy::reference_internal)
      .def_prop_ro(
          "environment",
          [](AnyThread<WApplication> app) -> const Wt::WEnvironment & {
            return app->environment();
          },
          nb::rv_policy::reference_internal)
      .def_prop_rw(
          "title", [](const WApplication &app) { return app.title(); },
          [](WApplication &app, const Wt::WString &title) { app.setTitle(title); },
          nb::for_setter(nb::name("title")))
      .def("set_internal_path", &WApplication::setInternalPath, nb::arg("path"),
           nb::arg("emit_change") = false)
      .def_prop_ro("internal_path", &WApplication::internalPath)
      .def(
          "on_internal_path_changed",
          [](WApplication &app, nb::callable callback) {
            return py_connect<Wt::Signal<std::string>, std::string>(app.internalPathChanged(),
                                                                    std::move(callback));
          },
          nb::arg("callback"),
          "Connect `callback(path: str)` to fire when the URL fragment changes (browser "
          "back/forward, set_internal_path with emit_change=True). Returns a Connection.")
      .def_prop_ro("session_id", [](AnyThread<WApplication> app) { return app->sessionId(); })
      .def("redirect", &WApplication::redirect)
      .def("quit", &WApplication::quit)
      .def(
          "trigger_update", [](AnyThread<WApplication> app) { app->triggerUpdate(); },
          "Force a server-initiated update push to the connected client. Combine with "
          "WServer.post() for cross-thread updates.")
      .def("require", &WApplication::require, nb::arg("url"), nb::arg("symbol") = "",
           "Load an external JavaScript library before the page is rendered. Subsequent "
           "do_javascript() calls are deferred until the library has loaded. If `symbol` is "
           "given, Wt checks for its existence to avoid loading the library twice. Returns True "
           "if the library was scheduled to load, False if `symbol` was already defined.")
      .def("do_javascript", &WApplication::doJavaScript, nb::arg("javascript"),
           nb::arg("after_loaded") = true,
           "Send arbitrary JS to the client. If `after_loaded` is True (default) the JS runs "
           "after all require()'d libraries have loaded; False makes it run inline before the "
           "DOM finishes.")
      .def("enable_updates", &WApplication::enableUpdates, nb::arg("enabled") = true,
           "Allow server-initiated updates: changes made to widgets from a worker thread "
           "(WTimer, WServer.post) are pushed to the connected client. Without this, "
           "server-side widget mutations only reach the browser on the next client-initiated "
           "round-trip.")
      .def("use_style_sheet", &WApplication::useStyleSheet, nb::arg("link"),
           nb::arg("media") = "all",
           "Add an external stylesheet. `link` is a WLink (URL string or a WResource handle, "
           "e.g. one mounted via WServer.add_resource). `media` is the CSS media query (default "
           "'all'). The link tag is added to the page's <head>.")
      .def("defer_rendering", &WApplication::deferRendering,
           "Suspend rendering of the current event response until resume_rendering() is "
           "called. Use this when an async operation (HttpClient request, WServer.post "
           "background work) must complete before the page can be delivered.")
      .def(
          "resume_rendering", [](AnyThread<WApplication> app) { app->resumeRendering(); },
          "Resume rendering after a previous defer_rendering(). Call this from the callback "
          "that signals 'we are ready'.")
      .def_static("instance", &WApplication::instance, nb::rv_policy::reference)
      .def_prop_rw(
          "theme",
          [](const WApplication &app) -> nb::object {
            std::shared_ptr<Wt::WTheme> theme = app.theme();
            // A theme Python gave is that very object, also an instance of a Python subclass
            // (whose object is not the one nanobind finds at the toolkit's address).
            if (const auto *deleter = std::get_deleter<nb::detail::py_deleter>(theme))
              return nb::borrow(deleter->o);
            return nb::cast(std::move(theme));
          },
          [](WApplication &app, std::shared_ptr<Wt::WTheme> theme) {
            app.setTheme(std::move(theme));
          },
          nb::for_getter(nb::sig("def theme(self, /) -> WTheme | None")),
          nb::for_setter(nb::sig("def theme(self, theme: WTheme, /) -> None")));

  nb::class_<PyUpdateLock>(m, "UpdateLock")
      .def(nb::init<AnyThread<WApplication>>(), nb::arg("application"),
           "Acquire the application's update lock. Use bool(lock) to check success \u2014 it "
           "may fail if the application is being torn down.")
      .def("__bool__", [](const PyUpdateLock &held) { return static_cast<bool>(*held.lock); });
}

}  // namespace korvel
