// register_resources: ContentDisposition, the Http submodule with Request and
// Response, the resource classes, WLink with its implicit conversions and
// internal_path().
#include <Wt/Http/Request.h>
#include <Wt/Http/Response.h>
#include <Wt/WFileResource.h>
#include <Wt/WLink.h>
#include <Wt/WMemoryResource.h>
#include <Wt/WResource.h>
#include <Wt/WStreamResource.h>
#include <nanobind/stl/map.h>
#include <nanobind/stl/shared_ptr.h>
#include <nanobind/stl/string.h>
#include <nanobind/stl/vector.h>

#include <sstream>
#include <string>
#include <vector>

#include "http/http_groups.h"
#include "module/registration.h"

namespace korvel {

namespace {

using Wt::WString;

std::vector<unsigned char> to_byte_vector(const nb::bytes &data) {
  const auto *begin = static_cast<const unsigned char *>(data.data());
  return std::vector<unsigned char>(begin, begin + data.size());
}

nb::bytes to_bytes(const std::vector<unsigned char> &data) {
  return nb::bytes(reinterpret_cast<const char *>(data.data()), data.size());
}

// Text of a request as str. The toolkit hands it on as the client sent it, so ill-formed
// UTF-8 is repaired here: each bad sequence becomes U+FFFD, and a handler never fails just
// by reading what a client sent.
nb::str network_text(const std::string &value) {
  PyObject *text =
      PyUnicode_DecodeUTF8(value.data(), static_cast<Py_ssize_t>(value.size()), "replace");
  if (!text) throw nb::python_error();
  return nb::steal<nb::str>(text);
}

nb::object optional_string(const std::string *value) {
  if (!value) return nb::none();
  return network_text(*value);
}

nb::typed<nb::list, nb::str> text_list(const Wt::Http::ParameterValues &values) {
  nb::typed<nb::list, nb::str> list;
  for (const std::string &value : values) list.append(network_text(value));
  return list;
}

// Names that coincide once repaired keep the values of both.
nb::typed<nb::dict, nb::str, nb::typed<nb::list, nb::str>> parameter_dict(
    const Wt::Http::ParameterMap &parameters) {
  nb::typed<nb::dict, nb::str, nb::typed<nb::list, nb::str>> dict;
  for (const auto &[name, values] : parameters) {
    nb::str key = network_text(name);
    if (dict.contains(key))
      nb::borrow<nb::list>(dict[key]).extend(text_list(values));
    else
      dict[key] = text_list(values);
  }
  return dict;
}

// Names that coincide once repaired: the first (in name order) wins.
nb::typed<nb::dict, nb::str, nb::str> cookie_dict(const Wt::Http::Request::CookieMap &cookies) {
  nb::typed<nb::dict, nb::str, nb::str> dict;
  for (const auto &[name, value] : cookies) {
    nb::str key = network_text(name);
    if (!dict.contains(key)) dict[key] = network_text(value);
  }
  return dict;
}

// A property of a request that holds text.
template <std::string (Wt::Http::Request::*Getter)() const>
nb::str text_of(const Wt::Http::Request &request) {
  return network_text((request.*Getter)());
}

void register_request(nb::module_ &http) {
  using Wt::Http::Request;
  nb::class_<Request>(http, "Request", nb::never_destruct())
      .def_prop_ro("method", &text_of<&Request::method>,
                   "HTTP method as a string ('GET', 'POST', 'PUT', ...).")
      .def_prop_ro("path", &text_of<&Request::path>,
                   "The deploy path at which this request was received.")
      .def_prop_ro("path_info", &text_of<&Request::pathInfo>,
                   "Additional path info beyond the deploy path.")
      .def_prop_ro("query_string", &text_of<&Request::queryString>)
      .def_prop_ro("url_scheme", &text_of<&Request::urlScheme>)
      .def_prop_ro("content_type", &text_of<&Request::contentType>)
      .def_prop_ro("content_length", &Request::contentLength)
      .def_prop_ro("user_agent", &text_of<&Request::userAgent>)
      .def_prop_ro("client_address", &text_of<&Request::clientAddress>)
      .def_prop_ro("host_name", &text_of<&Request::hostName>)
      .def_prop_ro("server_name", &text_of<&Request::serverName>)
      .def_prop_ro("server_port", &text_of<&Request::serverPort>)
      .def(
          "get_parameter",
          [](const Request &r, const std::string &name) {
            return optional_string(r.getParameter(name));
          },
          nb::arg("name"), nb::sig("def get_parameter(self, name: str) -> str | None"),
          "First value for query/POST parameter `name`, or None.")
      .def(
          "get_parameter_values",
          [](const Request &r, const std::string &name) {
            return text_list(r.getParameterValues(name));
          },
          nb::arg("name"), "All values for a parameter (e.g. `?n=a&n=b` \u2192 ['a','b']).")
      .def_prop_ro(
          "parameters", [](const Request &r) { return parameter_dict(r.getParameterMap()); },
          "All query/POST parameters as a dict[str, list[str]].")
      .def(
          "header_value",
          [](const Request &r, const std::string &field) {
            return network_text(r.headerValue(field));
          },
          nb::arg("field"), "Header value (empty string if absent).")
      .def(
          "cookie_value",
          [](const Request &r, const std::string &name) {
            return optional_string(r.getCookieValue(name));
          },
          nb::arg("name"), nb::sig("def cookie_value(self, name: str) -> str | None"),
          "Cookie value, or None if absent.")
      .def_prop_ro(
          "cookies", [](const Request &r) { return cookie_dict(r.cookies()); },
          "All cookies as a dict[str, str].")
      .def(
          "body",
          [](const Request &r) {
            std::ostringstream buffer;
            buffer << r.in().rdbuf();
            r.in().clear();  // an empty body leaves failbit set
            std::string body = std::move(buffer).str();
            return nb::bytes(body.data(), body.size());
          },
          "Read the entire request body as `bytes`. For application/x-www-form-urlencoded or "
          "multipart/form-data Wt has already consumed the stream and exposes the values via "
          "`get_parameter` instead.");
}

void register_response(nb::module_ &http) {
  using Wt::Http::Response;
  nb::class_<Response>(http, "Response", nb::never_destruct())
      .def("set_status", &Response::setStatus, nb::arg("status"),
           "Set the HTTP status code (default 200).")
      .def("set_content_length", &Response::setContentLength, nb::arg("length"))
      .def("set_mime_type", &Response::setMimeType, nb::arg("mime_type"),
           "Set the Content-Type. After this (or any write) headers are committed.")
      .def("add_header", &Response::addHeader, nb::arg("name"), nb::arg("value"))
      .def("insert_header", &Response::insertHeader, nb::arg("name"), nb::arg("value"),
           "Set an HTTP header, replacing any earlier value with the same name.")
      .def(
          "write",
          [](Response &r, const nb::bytes &data) {
            r.out().write(static_cast<const char *>(data.data()),
                          static_cast<std::streamsize>(data.size()));
          },
          nb::arg("data"), "Write `bytes` to the response body.")
      .def(
          "write",
          [](Response &r, const std::string &data) {
            r.out().write(data.data(), static_cast<std::streamsize>(data.size()));
          },
          nb::arg("data"), "Write a `str` (UTF-8) to the response body.");
}

void register_resource_classes(nb::module_ &m) {
  using Wt::WResource;
  nb::class_<WResource, Wt::WObject>(m, "WResource")
      .def(
          "suggest_file_name",
          [](WResource &r, const WString &name) {
            r.suggestFileName(name, Wt::ContentDisposition::Attachment);
          },
          nb::arg("name"),
          "Set the suggested filename the browser uses when saving the resource (e.g. "
          "'export.csv').")
      .def("set_disposition_type", &WResource::setDispositionType, nb::arg("disposition"))
      .def("set_changed", &WResource::setChanged,
           "Invalidate any browser-side cache of this resource so the next fetch sees the latest "
           "data. Call after set_data() etc.")
      .def_prop_rw("internal_path", &WResource::internalPath, &WResource::setInternalPath,
                   nb::for_setter(nb::name("internal_path")))
      .def("set_invalid_after_changed", &WResource::setInvalidAfterChanged, nb::arg("enabled"))
      .def("set_takes_update_lock", &WResource::setTakesUpdateLock, nb::arg("enabled"),
           "When true, handle_request() acquires the session update lock before serving \u2014 "
           "required if your subclass touches widget state. Default is false (lock-free serving, "
           "faster).")
      .def(
          "generate_url", [](WResource &r) { return std::string(r.generateUrl()); },
          "Return a URL at which this resource can be fetched.");

  using Wt::WStreamResource;
  nb::class_<WStreamResource, WResource>(m, "WStreamResource")
      .def_prop_rw(
          "mime_type", [](const WStreamResource &r) { return r.mimeType(); },
          [](WStreamResource &r, const std::string &mime) { r.setMimeType(mime); },
          nb::for_setter(nb::name("mime_type")))
      .def("set_buffer_size", &WStreamResource::setBufferSize, nb::arg("size"));

  using Wt::WMemoryResource;
  nb::class_<WMemoryResource, WResource>(m, "WMemoryResource")
      .def(nb::new_([] { return new WMemoryResource(); }))
      .def(nb::new_([](const std::string &mime) { return new WMemoryResource(mime); }),
           nb::arg("mime_type"))
      .def(nb::new_([](const std::string &mime, const nb::bytes &data) {
             return new WMemoryResource(mime, to_byte_vector(data));
           }),
           nb::arg("mime_type"), nb::arg("data"))
      .def_prop_rw(
          "data", [](const WMemoryResource &r) { return to_bytes(r.data()); },
          [](WMemoryResource &r, const nb::bytes &data) { r.setData(to_byte_vector(data)); },
          nb::for_setter(nb::name("data")))
      .def_prop_rw(
          "mime_type", [](const WMemoryResource &r) { return r.mimeType(); },
          [](WMemoryResource &r, const std::string &mime) { r.setMimeType(mime); },
          nb::for_setter(nb::name("mime_type")));

  using Wt::WFileResource;
  nb::class_<WFileResource, WStreamResource>(m, "WFileResource")
      .def(nb::new_([] { return new WFileResource(); }))
      .def(nb::new_([](const std::string &file) { return new WFileResource(file); }),
           nb::arg("file_name"))
      .def(nb::new_([](const std::string &mime, const std::string &file) {
             return new WFileResource(mime, file);
           }),
           nb::arg("mime_type"), nb::arg("file_name"))
      .def_prop_rw(
          "file_name", [](const WFileResource &r) { return r.fileName(); },
          [](WFileResource &r, const std::string &file) { r.setFileName(file); },
          nb::for_setter(nb::name("file_name")));
}

void register_link(nb::module_ &m) {
  using Wt::WLink;
  nb::class_<WLink>(m, "WLink")
      .def(nb::init<>())
      .def(nb::init_implicit<const std::string &>(), nb::arg("url"))
      .def(nb::init_implicit<const std::shared_ptr<Wt::WResource> &>(), nb::arg("resource"))
      .def_prop_rw("url", &WLink::url, &WLink::setUrl, nb::for_setter(nb::name("url")))
      .def_prop_rw("internal_path", &WLink::internalPath, &WLink::setInternalPath,
                   nb::for_setter(nb::name("internal_path")));

  m.def(
      "internal_path",
      [](const WString &path) {
        WLink link;
        link.setInternalPath(path);
        return link;
      },
      nb::arg("path"),
      "Construct a WLink that points to the given internal path (e.g. '/slide/3'). Clicking a "
      "WAnchor backed by this link fires WApplication.internal_path_changed instead of "
      "navigating away.");
}

}  // namespace

void register_resources(nb::module_ &m) {
  nb::enum_<Wt::ContentDisposition>(m, "ContentDisposition")
      .value("None_", Wt::ContentDisposition::None)
      .value("Attachment", Wt::ContentDisposition::Attachment)
      .value("Inline", Wt::ContentDisposition::Inline);

  nb::module_ http = m.def_submodule(
      "Http",
      "Wt::Http \u2014 HTTP types shared by WResource handlers (Request, Response) and "
      "the outbound client (Message, Client, Method, Header).");
  register_request(http);
  register_response(http);
  register_resource_classes(m);
  register_link(m);
  register_callback_resource(m);
}

}  // namespace korvel
