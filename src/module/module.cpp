// The extension module _korvel: its entry point, the order in which the
// binding groups are registered, and the module-level functions.
#include <Wt/WLink.h>
#include <Wt/WObject.h>
#include <Wt/WServer.h>
#include <nanobind/stl/string.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "core/casters.h"
#include "core/funnel.h"
#include "core/lifetime.h"
#include "core/registry.h"
#include "core/slot_errors.h"
#include "module/registration.h"
// The toolkit's doors for tests (standard headers only).
#include "../../toolkit/src/Embedding.h"

namespace nb = nanobind;

namespace korvel {
namespace {

using RegisterFunction = void (*)(nb::module_ &);

// The registration order. A class comes after its base class, and a type used
// in a default argument value comes before the function that uses it. Groups
// are added here in their place as they are written:
//   events_and_signals, application, resources, container_widget,
//   basic_widgets, form_widgets, date_time_widgets, template_widget,
//   menus_and_dialogs, table, layouts, server, http_client, themes, timer,
//   file_upload, models_and_views, proxy_models, length_and_animation,
//   touch_and_drop_events, icons_and_popups, border_and_fit_layouts, media,
//   painting_types, painter, paint_devices, chart, json, qr_code_and_maps,
//   input_extras, file_drop, navigation_widgets
constexpr RegisterFunction registration_order[] = {
    register_events_and_signals,
    register_application,
    register_resources,
    register_container_widget,
    register_basic_widgets,
    register_form_widgets,
    register_date_time_widgets,
    register_template_widget,
    register_menus_and_dialogs,
    register_table,
    register_layouts,
    register_server,
    register_http_client,
    register_themes,
    register_timer,
    register_file_upload,
    register_models_and_views,
    register_proxy_models,
    register_length_and_animation,
    register_touch_and_drop_events,
    register_icons_and_popups,
    register_border_and_fit_layouts,
    register_media,
    register_painting_types,
    register_painter,
    register_paint_devices,
    register_chart,
    register_json,
    register_qr_code_and_maps,
    register_input_extras,
    register_file_drop,
    register_navigation_widgets,
};

// The toolkit server behind a Python WServer (or a subclass of it).
Wt::WServer &toolkit_server(nb::handle server_type, nb::handle server) {
  if (!PyObject_TypeCheck(server.ptr(), reinterpret_cast<PyTypeObject *>(server_type.ptr())) ||
      !nb::inst_ready(server))
    throw nb::type_error("expected a WServer");
  // The bound class derives from WServer alone, so the object starts with it.
  return *nb::inst_ptr<Wt::WServer>(server);
}

// What the spool's test hook does for the Python tests: each write to a spooled file waits
// while writes are held, then sleeps for the delay. Never destroyed: a spool thread may be
// in it at exit.
struct SpoolWriteHook {
  std::mutex mutex;
  std::condition_variable released;
  bool hold = false;
  int held = 0;  // writes waiting now
  std::chrono::milliseconds delay{0};

  static SpoolWriteHook &instance() {
    static SpoolWriteHook *hook = new SpoolWriteHook;
    return *hook;
  }

  void run() {
    std::chrono::milliseconds sleep;
    {
      std::unique_lock<std::mutex> lock(mutex);
      ++held;
      released.wait(lock, [this] { return !hold; });
      --held;
      sleep = delay;
    }
    std::this_thread::sleep_for(sleep);
  }
};

// Private functions for tests: counts of what the toolkit and the binding hold, and a way
// to shorten a server's connection deadlines. Not part of the API.
void define_test_functions(nb::module_ &m) {
  m.def(
      "_live_session_count", [] { return Wt::web::liveSessionCount(); },
      "Count of sessions that exist in the process (ended ones until they are destroyed).");
  m.def(
      "_memory_trim_count", [] { return Wt::web::memoryTrimCount(); },
      "Count of the times the ends of sessions led to giving freed memory back to the system "
      "(malloc_trim, a while after a burst of ends).");
  m.def(
      "_live_object_count", [] { return Wt::WObject::liveCount(); },
      "Count of toolkit objects (WObject) that exist in the process.");
  m.def(
      "_guarded_handle_count", [] { return guarded_handle_count(); },
      "Count of toolkit objects destroyed while a Python handle to them lived, whose memory "
      "is kept until that handle dies.");
  m.def(
      "_funnel_counts",
      [] {
        const FunnelCounts counts = funnel_counts();
        nb::dict result;
        result["combined"] = counts.combined;
        result["handed"] = counts.handed;
        result["taken_over"] = counts.taken_over;
        return result;
      },
      "What the funnel of Python work did since the process started: queued calls run by "
      "its serving threads, hand-overs of the role to one of them, and hand-overs made by a "
      "waiting thread because the holder had started no call for a while.");
  nb::handle server_type = m.attr("WServer");
  m.def(
      "_set_connection_deadlines",
      [server_type](nb::handle server, int head_ms, int body_ms) {
        if (head_ms <= 0 || body_ms <= 0) throw nb::value_error("deadlines must be positive");
        auto &limits = Wt::httpd::ServerAccess::limits(toolkit_server(server_type, server));
        limits.headerTimeout = std::chrono::milliseconds(head_ms);
        limits.bodyTimeout = std::chrono::milliseconds(body_ms);
      },
      nb::arg("server"), nb::arg("head_ms"), nb::arg("body_ms"),
      "Set the deadlines the server's next start() gives connections: for a request's whole "
      "head (and an idle keep-alive connection), and for each piece of a body (30 s each by "
      "default).");
  m.def(
      "_set_spool_bounds",
      [server_type](nb::handle server, std::size_t files, std::uint64_t bytes) {
        if (files == 0 || bytes == 0) throw nb::value_error("bounds must be positive");
        auto &limits = Wt::httpd::ServerAccess::limits(toolkit_server(server_type, server));
        limits.spooledFiles = files;
        limits.spooledBytes = bytes;
      },
      nb::arg("server"), nb::arg("files"), nb::arg("bytes"),
      "Set what the uploads of one session may keep spooled at once from the server's next "
      "start(): files and bytes (1000 files and 1 GiB, or twice max-request-size, by "
      "default).");
  m.def(
      "_set_spool_write_hook",
      [](int delay_ms, bool hold) {
        if (delay_ms < 0) throw nb::value_error("the delay must not be negative");
        SpoolWriteHook &hook = SpoolWriteHook::instance();
        {
          std::lock_guard<std::mutex> lock(hook.mutex);
          hook.delay = std::chrono::milliseconds(delay_ms);
          hook.hold = hold;
        }
        hook.released.notify_all();
        if (delay_ms == 0 && !hold)
          Wt::Http::detail::setSpoolWriteHookForTests(nullptr);
        else
          Wt::Http::detail::setSpoolWriteHookForTests([] { SpoolWriteHook::instance().run(); });
      },
      nb::arg("delay_ms") = 0, nb::arg("hold") = false,
      "Test hook: every write of an upload to its spool file first waits while hold is true, "
      "then sleeps delay_ms, as on a slow or stalled disk (no arguments: writes as usual).");
  m.def(
      "_spool_writes_held",
      [] {
        SpoolWriteHook &hook = SpoolWriteHook::instance();
        std::lock_guard<std::mutex> lock(hook.mutex);
        return hook.held;
      },
      "Test hook: the writes to spool files waiting now because _set_spool_write_hook holds "
      "them.");
}

void define_module_functions(nb::module_ &m) {
  m.def(
      "_cleanup_all_connections", [] { connection_registry().cleanup_all_connections(); },
      "Disconnect every Python-callable slot opened through korvel. Idempotent. "
      "Called automatically at interpreter exit.");
  m.def(
      "_live_connection_count", [] { return connection_registry().live_connection_count(); },
      "Count of Python-callable connections currently held by korvel.");
  m.def("_flush_slot_error_repeats", &flush_slot_error_repeats,
        "Log now how often each slot failure already reported came again, and count from "
        "zero (done at interpreter exit, and by the end of each failure's window).");
  m.def(
      "_link_url", [](const Wt::WLink &link) { return link.url(); }, nb::arg("link"),
      "Return the URL of a WLink (str auto-converts via nb::init_implicit).");
  m.def(
      "_round_trip_date", [](const Wt::WDate &date) { return date; }, date_arg("date"));
  m.def(
      "_round_trip_time", [](const Wt::WTime &time) { return time; }, date_arg("time"));
  m.def(
      "_round_trip_datetime", [](const Wt::WDateTime &dt) { return dt; }, date_arg("dt"));
}

void module_body(nb::module_ &m) {
  m.attr("__doc__") = nb::str("Python bindings for the Wt (Web Toolkit) library.");
  for (RegisterFunction register_group : registration_order) register_group(m);
  define_module_functions(m);
  define_test_functions(m);
}

}  // namespace
}  // namespace korvel

NB_MODULE(_korvel, m) { korvel::module_body(m); }
