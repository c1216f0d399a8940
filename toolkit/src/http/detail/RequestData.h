// The seam between the HTTP server and resources: a parsed request as plain data, the
// Http::Request built from it, and a resource run on that request to a finished response.
// Tests build requests here in memory; the server maps real requests onto the same calls.
#pragma once

#include <Wt/Http/Request.h>
#include <Wt/Http/Response.h>

#include <string>
#include <string_view>
#include <vector>

#include "FormParsing.h"

namespace Wt {
class WResource;
}  // namespace Wt

namespace Wt::Http::detail {

/// A request as the server parsed it. Text is as received (not decoded, not repaired).
struct RequestData {
  std::string method = "GET";      ///< the request method
  std::string path;                ///< the mount path that matched
  std::string pathInfo;            ///< the rest of the path: "" or "/..."
  std::string queryString;         ///< the raw query, without '?'
  std::string urlScheme = "http";  ///< "http" or "https"
  Request::HeaderList headers;     ///< header fields in arrival order
  std::string clientAddress;       ///< the peer's IP address
  std::string serverName;          ///< the name the server answers to
  std::string serverPort;          ///< the port the request arrived on
  std::string body;                ///< the whole body
};

/// The value of the first header of request named name (in any case), or null.
const std::string* findHeader(const RequestData& request, std::string_view name);

/// A finished response, ready to be written out.
struct ResponseData {
  int status = 200;              ///< the status code
  Response::HeaderList headers;  ///< in order; Content-Length last, absent for 1xx, 204 and 304
  std::string body;              ///< the body (empty for HEAD, 1xx, 204 and 304)
  std::string error;             ///< what the handler threw, or "" when it did not throw
};

/// Builds a request. Its parameters are the query string's pairs, then those of an
/// application/x-www-form-urlencoded or multipart/form-data body (whose in() is then at its
/// end; any other body is what in() reads). Cookies come from the Cookie headers.
Request makeRequest(RequestData data, const FormLimits& limits = FormLimits());

/// Returns how parsing the query and the form body went.
FormStatus formStatus(const Request& request);

/// Returns the file parts of a multipart/form-data body.
const std::vector<UploadedFileData>& uploadedFiles(const Request& request);

/// Runs resource's handler on request and finishes the response: the resource's
/// Content-Disposition (which the handler may replace), a computed Content-Length unless set,
/// no body for HEAD. A handler that throws before writing any body gives an empty 500; one
/// that throws later keeps what it wrote. A resource being deleted answers 404 unrun.
ResponseData serveResource(WResource& resource, const Request& request);

}  // namespace Wt::Http::detail
