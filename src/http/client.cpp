// register_http_client: Method, Header, Message, ClientURL and Client in the Http submodule,
// and the stop of the toolkit's client thread at interpreter exit.
//
// The client's signals are emitted on the toolkit's client thread, or inside the session that
// made the client; every slot takes the interpreter lock through the funnel.
#include <Wt/Http/Client.h>
#include <Wt/Http/Message.h>
#include <Wt/Http/Method.h>
#include <nanobind/stl/shared_ptr.h>
#include <nanobind/stl/string.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "core/signals.h"
#include "core/thread_state.h"
#include "module/registration.h"
// The toolkit's door to its client thread (standard headers only).
#include "../../toolkit/src/Embedding.h"

namespace korvel {

namespace {

using Wt::Http::Client;
using Wt::Http::Message;
using Header = Wt::Http::Message::Header;

// A sequence (not a str or bytes) of Header, copied; anything else is no match.
std::vector<Header> headers_of(nb::handle sequence) {
  if (PyUnicode_Check(sequence.ptr()) || PyBytes_Check(sequence.ptr()) ||
      !PySequence_Check(sequence.ptr()))
    throw nb::next_overload();
  std::vector<Header> headers;
  for (nb::handle item : nb::borrow<nb::sequence>(sequence)) {
    Header *header = nullptr;
    if (!nb::try_cast<Header *>(item, header, /*convert=*/false) || !header)
      throw nb::next_overload();
    headers.push_back(*header);
  }
  return headers;
}

using HeaderSequence = nb::typed<nb::sequence, Header>;

// Seconds to the toolkit's nanoseconds, truncated toward zero; refused when not finite, negative
// or beyond what the toolkit can hold.
std::chrono::steady_clock::duration timeout_of(double seconds) {
  if (std::isnan(seconds) || seconds < 0) throw nb::value_error("the time-out must be >= 0");
  const double nanoseconds = seconds * 1e9;
  // 2**63 is the first double past the largest count of nanoseconds.
  if (!(nanoseconds < 9223372036854775808.0))
    throw std::overflow_error("the time-out is too large");
  return std::chrono::duration_cast<std::chrono::steady_clock::duration>(
      std::chrono::nanoseconds(static_cast<std::int64_t>(nanoseconds)));
}

double seconds_of(std::chrono::steady_clock::duration timeout) {
  return static_cast<double>(
             std::chrono::duration_cast<std::chrono::nanoseconds>(timeout).count()) /
         1e9;
}

// The slot of on_done: (error text, response), or nothing for a callable without parameters.
struct DoneSlot {
  SharedCallable callable;
  int param_count;
  SlotSite site;

  void operator()(const boost::system::error_code &ec, const Message &message) const {
    Message copy = message;
    const std::string error = ec.failed() ? ec.message() : std::string();
    run_with_gil([&] {
      try {
        if (param_count == 0) {
          (*callable)();
        } else {
          nb::object response = to_python(std::move(copy), nb::rv_policy::move);
          PyObject *text =
              PyUnicode_DecodeUTF8(error.data(), static_cast<Py_ssize_t>(error.size()), "strict");
          if (!text) throw nb::python_error();
          (*callable)(nb::steal(text), response);
        }
      } catch (nb::python_error &e) {
        report_slot_error(e, *callable, site);
      }
    });
  }
};

// The UTF-8 bytes of a character that one piece of the body began and the next one ends.
struct PendingText {
  std::string bytes;
};

// The slot of on_body_data_received: each piece decoded as UTF-8, the bytes of a character the
// piece ends inside of kept for the next one, so that a text stream arrives whole. A piece that
// is not UTF-8 is not delivered: its UnicodeDecodeError goes to sys.unraisablehook.
//
// The client emits its signals one at a time (one thread, or one session), so the pending bytes
// need no lock.
struct BodySlot {
  SharedCallable callable;
  int param_count;
  SlotSite site;
  std::shared_ptr<PendingText> pending;

  void operator()(const std::string &piece) const {
    run_with_gil([&] {
      try {
        if (param_count == 0) {
          (*callable)();
          return;
        }
        std::string text = std::move(pending->bytes);
        pending->bytes.clear();
        text += piece;
        Py_ssize_t consumed = 0;
        PyObject *decoded = PyUnicode_DecodeUTF8Stateful(
            text.data(), static_cast<Py_ssize_t>(text.size()), "strict", &consumed);
        if (!decoded) throw nb::python_error();
        nb::object chunk = nb::steal(decoded);
        pending->bytes.assign(text, static_cast<std::size_t>(consumed));
        if (consumed > 0) (*callable)(chunk);
      } catch (nb::python_error &e) {
        report_slot_error(e, *callable, site);
      }
    });
  }
};

// At each done(): a body that ended inside a character reports the cut one (on success), and
// the next response starts afresh.
struct BodyEndSlot {
  std::weak_ptr<PendingText> pending;
  std::weak_ptr<nb::object> callable;

  void operator()(const boost::system::error_code &ec) const {
    const auto text = pending.lock();
    if (!text || text->bytes.empty()) return;
    std::string cut = std::move(text->bytes);
    text->bytes.clear();
    const SharedCallable context = callable.lock();
    if (ec.failed() || !context) return;
    run_with_gil([&] {
      PyObject *decoded =
          PyUnicode_DecodeUTF8(cut.data(), static_cast<Py_ssize_t>(cut.size()), "strict");
      if (decoded) {
        Py_DECREF(decoded);
        return;
      }
      nb::python_error error;
      report_unraisable(error, *context);
    });
  }
};

// The client as Python holds it. It notes the callables connected through the binding, so that
// the collector sees the references the client's slots hold: a slot that refers back to the
// client (a bound method of an object that keeps the client) is then a cycle it can free.
class PyClient final : public Client {
 public:
  PyClient() = default;
  // Its signals go with it: their entries in the registry go first, so that a client made
  // outside any session leaves nothing behind there (and a new one at the same address starts
  // clean).
  ~PyClient() override {
    connection_registry().drop_connections(&done());
    connection_registry().drop_connections(&headersReceived());
    connection_registry().drop_connections(&bodyDataReceived());
  }
  // With the interpreter lock held.
  void hold(const SharedCallable &callable) {
    std::erase_if(held_, [](const Held &h) { return h.callable.expired(); });
    held_.push_back({callable, callable.get()});
  }

  // With the interpreter lock held, which a callable's release takes before it deletes the
  // reference: one whose count is not yet zero is still there. Only while nothing of the client
  // is under way: a request in flight or an emission on its way may call a slot at any moment,
  // so the client stays a root, and a slot is never called after the collector cleared it.
  // The answer turns from "nothing" to "these" during a collection only conservatively (the
  // client thread ends an emission without the lock); it never turns back without the lock.
  int traverse(visitproc visit, void *arg) const {
    if (!Wt::Http::detail::ClientAccess::idle(*this)) return 0;
    for (const Held &h : held_)
      if (!h.callable.expired()) Py_VISIT(h.object->ptr());
    return 0;
  }

 private:
  struct Held {
    std::weak_ptr<nb::object> callable;
    nb::object *object;
  };
  std::vector<Held> held_;
};

PyObject *client_type = nullptr;

// Only the instance that owns the client reports: a Python subclass's instance is a second
// handle of the same client (nb::new_) that keeps the owning one alive. No tp_clear: clearing
// the callables' own members breaks such a cycle.
int client_traverse(PyObject *self, visitproc visit, void *arg) {
  Py_VISIT(Py_TYPE(self));
  if (!nb::inst_ready(self) || reinterpret_cast<PyObject *>(Py_TYPE(self)) != client_type) return 0;
  return nb::inst_ptr<PyClient>(self)->traverse(visit, arg);
}

PyType_Slot client_slots[] = {{Py_tp_traverse, reinterpret_cast<void *>(&client_traverse)},
                              {0, nullptr}};

// The steps of py_connect, with the callable noted by the client; name is what the slot's
// error reports call the signal.
template <class Sig, class Slot>
Wt::Signals::connection connect_noted(PyClient &client, Sig &signal, const char *name,
                                      nb::callable callback, Slot make_slot) {
  const int param_count = count_positional_params(callback);
  SharedCallable shared = make_shared_callable(std::move(callback));
  client.hold(shared);
  SlotSite site = slot_site(signal);
  site.event = name;
  site.sender = &typeid(client);
  Wt::Signals::connection connection =
      signal.connect(make_slot(std::move(shared), param_count, site));
  connection_registry().record_connection(&signal, connection, current_session());
  return connection;
}

Wt::Signals::connection connect_done(PyClient &client, nb::callable callback) {
  return connect_noted(client, client.done(), "done", std::move(callback),
                       [](SharedCallable shared, int param_count, const SlotSite &site) {
                         return DoneSlot{std::move(shared), param_count, site};
                       });
}

Wt::Signals::connection connect_headers(PyClient &client, nb::callable callback) {
  return connect_noted(client, client.headersReceived(), "headers_received", std::move(callback),
                       [](SharedCallable shared, int param_count, const SlotSite &site) {
                         return PySlot<Message>{std::move(shared), param_count, site};
                       });
}

Wt::Signals::connection connect_body(PyClient &client, nb::callable callback) {
  auto pending = std::make_shared<PendingText>();
  return connect_noted(client, client.bodyDataReceived(), "body_data_received", std::move(callback),
                       [&](SharedCallable shared, int param_count, const SlotSite &site) {
                         client.done().connect(BodyEndSlot{pending, shared});
                         return BodySlot{std::move(shared), param_count, site, pending};
                       });
}

void register_method(nb::module_ &http) {
  using Wt::Http::Method;
  nb::enum_<Method>(http, "Method")
      .value("Get", Method::Get)
      .value("Post", Method::Post)
      .value("Put", Method::Put)
      .value("Delete", Method::Delete)
      .value("Patch", Method::Patch)
      .value("Head", Method::Head);
}

void register_header(nb::module_ &http) {
  nb::class_<Header>(http, "Header")
      .def(nb::init<>())
      .def(nb::init<const std::string &, const std::string &>(), nb::arg("name"), nb::arg("value"))
      .def_prop_rw(
          "name", [](const Header &h) { return h.name(); },
          [](Header &h, const std::string &name) { h.setName(name); },
          nb::for_setter(nb::name("name")))
      .def_prop_rw(
          "value", [](const Header &h) { return h.value(); },
          [](Header &h, const std::string &value) { h.setValue(value); },
          nb::for_setter(nb::name("value")));
}

void register_message(nb::module_ &http) {
  nb::class_<Message>(http, "Message")
      .def(nb::init<>(), "Construct an empty message with status=-1 and no headers.")
      .def(
          "__init__",
          [](Message *self, HeaderSequence headers, int status) {
            new (self) Message(headers_of(headers), status);
          },
          nb::arg("headers"), nb::arg("status") = -1,
          "Construct with headers and an optional status code.")
      .def_prop_ro("status", &Message::status,
                   "HTTP status code on the response side. For a request, the status field is "
                   "meaningless (the server sets it).")
      .def_prop_ro(
          "headers",
          [](const Message &m) {
            nb::list result;
            for (const Header &h : m.headers()) result.append(nb::cast(h, nb::rv_policy::copy));
            return nb::typed<nb::list, Header>(std::move(result));
          },
          "All headers as a list[HttpHeader]. Note: header names may appear more than once; use "
          "get_header for the first match.")
      .def(
          "get_header",
          [](const Message &m, const std::string &name) -> nb::typed<nb::object, nb::str> {
            const std::string *value = m.getHeader(name);
            if (!value) return nb::typed<nb::object, nb::str>(nb::none());
            return nb::typed<nb::object, nb::str>(nb::cast(*value));
          },
          nb::arg("name"), nb::sig("def get_header(self, name: str) -> str | None"),
          "First header value with the given name, or None if absent.")
      .def_prop_ro("body", &Message::body,
                   "Response body as a string. For very large or streaming responses, see "
                   "HttpClient.on_body_data_received and HttpClient.set_maximum_response_size(0).")
      .def("set_header", &Message::setHeader, nb::arg("name"), nb::arg("value"),
           "Set a header on the outbound request (replaces any prior value with the same name).")
      .def("add_header", &Message::addHeader, nb::arg("name"), nb::arg("value"),
           "Append a header (HTTP allows duplicates for some headers, e.g. Set-Cookie).")
      .def("add_body_text", &Message::addBodyText, nb::arg("text"),
           "Append to the outbound request body.")
      .def("set_status", &Message::setStatus, nb::arg("status"));
}

void register_client_url(nb::module_ &http) {
  nb::class_<Client::URL>(http, "ClientURL")
      .def_ro("protocol", &Client::URL::protocol)
      .def_ro("auth", &Client::URL::auth)
      .def_ro("host", &Client::URL::host)
      .def_ro("port", &Client::URL::port)
      .def_ro("path", &Client::URL::path);
}

constexpr const char *kClientDoc =
    "Construct using the current WApplication's I/O service. Call from within a WApplication "
    "context (e.g. inside a create_app factory or a slot fired by a session).";

void register_client(nb::module_ &http) {
  nb::class_<PyClient, Wt::WObject> cls(http, "Client", nb::type_slots(client_slots));
  client_type = cls.ptr();
  cls.def(nb::new_([] { return std::make_shared<PyClient>(); }), kClientDoc)
      .def(
          "set_timeout_seconds",
          [](PyClient &c, double seconds) { c.setTimeout(timeout_of(seconds)); },
          nb::arg("seconds"),
          "Per-I/O-operation timeout. Resets on each progress event, so total request time can "
          "exceed this. Default 10 seconds.")
      .def_prop_ro("timeout_seconds", [](const PyClient &c) { return seconds_of(c.timeout()); })
      .def(
          "set_maximum_response_size",
          [](PyClient &c, std::uint64_t bytes) {
            c.setMaximumResponseSize(static_cast<std::size_t>(bytes));
          },
          nb::arg("bytes"),
          "Cap on the in-memory response size (DoS guard). Default 64 KiB. A value of 0 disables "
          "the limit AND prevents the body from being accumulated into the HttpMessage \u2014 use "
          "on_body_data_received to process chunks incrementally.")
      .def_prop_ro(
          "maximum_response_size",
          [](const PyClient &c) { return static_cast<std::uint64_t>(c.maximumResponseSize()); })
      .def("set_ssl_certificate_verification_enabled",
           &Client::setSslCertificateVerificationEnabled, nb::arg("enabled"),
           "Verify the server's TLS certificate (https only). Default True \u2014 only disable "
           "for testing against self-signed certs.")
      .def_prop_ro("ssl_certificate_verification_enabled",
                   &Client::isSslCertificateVerificationEnabled)
      .def("set_ssl_verify_file", &Client::setSslVerifyFile, nb::arg("path"))
      .def("set_ssl_verify_path", &Client::setSslVerifyPath, nb::arg("path"))
      .def("set_follow_redirect", &Client::setFollowRedirect, nb::arg("follow"))
      .def_prop_ro("follow_redirect", &Client::followRedirect)
      .def("set_max_redirects", &Client::setMaxRedirects, nb::arg("max_redirects"))
      .def_prop_ro("max_redirects", &Client::maxRedirects)
      .def(
          "get", [](PyClient &c, const std::string &url) { return c.get(url); }, nb::arg("url"),
          "Start an async GET. Returns False if the URL was malformed or the scheme unsupported; "
          "True if the request was scheduled (the done callback will fire when it completes).")
      .def(
          "get",
          [](PyClient &c, const std::string &url, HeaderSequence headers) {
            return c.get(url, headers_of(headers));
          },
          nb::arg("url"), nb::arg("headers"), "GET with custom request headers.")
      .def("head", &Client::head, nb::arg("url"))
      .def("post", &Client::post, nb::arg("url"), nb::arg("message"),
           "POST. Build the request body as an HttpMessage first.")
      .def("put", &Client::put, nb::arg("url"), nb::arg("message"))
      .def("delete_request", &Client::deleteRequest, nb::arg("url"), nb::arg("message"),
           "Issue a DELETE. Named `delete_request` because `delete` is a Python keyword.")
      .def("patch", &Client::patch, nb::arg("url"), nb::arg("message"))
      .def("request", &Client::request, nb::arg("method"), nb::arg("url"), nb::arg("message"),
           "Issue any HTTP method via HttpMethod enum.")
      .def("abort", &Client::abort,
           "Cancel the in-flight request (if any). done callback will still fire with an "
           "`operation_aborted` error message.")
      .def("on_done", &connect_done, nb::arg("callback"),
           "Register an async callback for the request's completion. Receives `(error_message: "
           "str, response: HttpMessage)` \u2014 error_message is '' on success.")
      .def("on_headers_received", &connect_headers, nb::arg("callback"),
           "Fires once the response headers are in but before the body is fully read. Receives "
           "the HttpMessage with headers + empty body. Useful for early-rejection of large "
           "downloads.")
      .def("on_body_data_received", &connect_body, nb::arg("callback"),
           "Fires for every chunk of body data received. Combine with "
           "set_maximum_response_size(0) for streaming responses.")
      .def_static(
          "parse_url",
          [](const std::string &url) -> nb::object {
            Client::URL parsed;
            if (!Client::parseUrl(url, parsed)) return nb::none();
            return nb::cast(std::move(parsed), nb::rv_policy::move);
          },
          nb::arg("url"), nb::sig("def parse_url(url: str) -> ClientURL | None"),
          "Parse `url` into its components. Returns None if invalid.");
}

// At exit: the client thread is stopped and joined while the interpreter still runs, with its
// lock released so that a slot running there can finish. Handlers still queued never run.
void stop_client_thread() {
  BlockingCall wait;
  Wt::Http::detail::shutdownClientThread();
}

}  // namespace

void register_http_client(nb::module_ &m) {
  nb::object http = m.attr("Http");
  if (!PyModule_CheckExact(http.ptr())) throw nb::type_error("_korvel.Http is not a module");
  nb::module_ module = nb::borrow<nb::module_>(http);
  nb::module_::import_("atexit").attr("register")(nb::cpp_function(&stop_client_thread));
  register_method(module);
  register_header(module);
  register_message(module);
  register_client_url(module);
  register_client(module);
  module.attr("Message").attr("Header") = module.attr("Header");
  module.attr("Client").attr("URL") = module.attr("ClientURL");
}

}  // namespace korvel
