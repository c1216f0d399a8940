// The inside of Request and Response, and the doors the seam uses into them and WResource.
#pragma once

#include <Wt/Http/Request.h>
#include <Wt/Http/Response.h>
#include <Wt/WResource.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "HeaderText.h"
#include "RequestData.h"

namespace Wt::Http {

struct Request::Impl {
  detail::RequestData data;  // its body has been moved into body
  ParameterMap parameters;
  CookieMap cookies;
  std::vector<detail::UploadedFileData> files;
  detail::FormStatus formStatus = detail::FormStatus::Ok;
  std::size_t bodySize = 0;
  mutable std::istringstream body;
  // The files spooled, the first time uploadedFiles() is asked; removed with the request.
  mutable std::optional<UploadedFileMap> spooled;
};

struct Response::Impl {
  int status = 200;
  HeaderList headers;
  std::optional<std::uint64_t> contentLength;
  std::ostringstream body;
};

namespace detail {

struct RequestAccess {
  using Impl = Request::Impl;
  static Request make(std::unique_ptr<Request::Impl> impl) { return Request(std::move(impl)); }
  static const Request::Impl& impl(const Request& request) { return *request.impl_; }
};

struct ResponseAccess {
  using Impl = Response::Impl;
  static Response::Impl& impl(Response& response) { return *response.impl_; }
};

struct ResourceAccess {
  static bool enter(WResource& resource) { return resource.enterRequest(); }
  static void leave(WResource& resource) { resource.leaveRequest(); }

  // Read under the resource's mutex: the session may change them while a request runs.
  static std::string dispositionHeader(const WResource& resource) {
    std::lock_guard<std::mutex> lock(resource.mutex_);
    return contentDispositionValue(resource.dispositionType_, resource.suggestedFileName_.toUTF8());
  }
};

}  // namespace detail
}  // namespace Wt::Http
