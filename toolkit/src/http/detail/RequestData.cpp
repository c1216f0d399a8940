#include "http/detail/RequestData.h"

#include <Wt/WResource.h>

#include <exception>

#include "http/detail/HeaderText.h"
#include "http/detail/MessageImpl.h"

namespace Wt::Http::detail {

namespace {

// Counts a running handler for WResource::beingDeleted(), also when it throws.
class RunningRequest {
 public:
  explicit RunningRequest(WResource& resource)
      : resource_(resource), entered_(ResourceAccess::enter(resource)) {}
  ~RunningRequest() {
    if (entered_) ResourceAccess::leave(resource_);
  }
  RunningRequest(const RunningRequest&) = delete;
  RunningRequest& operator=(const RunningRequest&) = delete;

  bool entered() const { return entered_; }

 private:
  WResource& resource_;
  bool entered_;
};

bool hasNoBody(int status) { return status < 200 || status == 204 || status == 304; }

}  // namespace

const std::string* findHeader(const RequestData& request, std::string_view name) {
  for (const auto& [n, v] : request.headers)
    if (equalsIgnoreCase(n, name)) return &v;
  return nullptr;
}

Request makeRequest(RequestData data, const FormLimits& limits) {
  auto impl = std::make_unique<RequestAccess::Impl>();
  FormData form;
  addUrlEncoded(form, data.queryString, limits);

  const std::string* contentType = nullptr;  // the first one, as Request::headerValue() reads it
  for (const auto& [name, value] : data.headers) {
    if (equalsIgnoreCase(name, "Cookie"))
      addCookies(impl->cookies, value);
    else if (!contentType && equalsIgnoreCase(name, "Content-Type"))
      contentType = &value;
  }

  impl->bodySize = data.body.size();
  const ValueWithParameters type =
      parseValueWithParameters(contentType ? *contentType : std::string());
  bool formBody = true;
  if (equalsIgnoreCase(type.value, "application/x-www-form-urlencoded")) {
    addUrlEncoded(form, data.body, limits);
  } else if (equalsIgnoreCase(type.value, "multipart/form-data")) {
    const std::string* boundary = type.param("boundary");
    addMultipart(form, data.body, boundary ? *boundary : std::string(), limits);
  } else {
    formBody = false;
  }
  // A form body has been read into the parameters, so in() is left at its end.
  if (!formBody) impl->body.str(std::move(data.body));
  data.body = std::string();

  impl->data = std::move(data);
  impl->parameters = std::move(form.parameters);
  impl->files = std::move(form.files);
  impl->formStatus = form.status;
  return RequestAccess::make(std::move(impl));
}

FormStatus formStatus(const Request& request) { return RequestAccess::impl(request).formStatus; }

const std::vector<UploadedFileData>& uploadedFiles(const Request& request) {
  return RequestAccess::impl(request).files;
}

ResponseData serveResource(WResource& resource, const Request& request) {
  ResponseData result;
  Response response;
  ResponseAccess::Impl& impl = ResponseAccess::impl(response);
  {
    RunningRequest running(resource);
    if (!running.entered()) {
      result.status = 404;
      result.headers.emplace_back("Content-Length", "0");
      return result;
    }
    const std::string disposition = ResourceAccess::dispositionHeader(resource);
    if (!disposition.empty()) response.insertHeader("Content-Disposition", disposition);
    try {
      resource.handleRequest(request, response);
    } catch (const std::exception& e) {
      result.error = e.what();
      if (result.error.empty()) result.error = "exception";
    } catch (...) {
      result.error = "unknown exception";
    }
  }

  result.body = std::move(impl.body).str();
  if (!result.error.empty() && result.body.empty()) {
    // Nothing was written: answer as if nothing had been set either.
    result.status = 500;
    result.headers.emplace_back("Content-Length", "0");
    return result;
  }

  result.status = impl.status;
  result.headers = std::move(impl.headers);
  if (hasNoBody(result.status)) {
    result.body.clear();
    return result;
  }
  const std::uint64_t length = impl.contentLength ? *impl.contentLength : result.body.size();
  result.headers.emplace_back("Content-Length", std::to_string(length));
  if (request.method() == "HEAD") result.body.clear();
  return result;
}

}  // namespace Wt::Http::detail
