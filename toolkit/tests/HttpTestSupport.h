// Helpers shared by the HTTP tests: a resource made of a function, and a response header lookup.
#pragma once

#include <Wt/Http/Request.h>
#include <Wt/Http/Response.h>
#include <Wt/WResource.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "http/detail/RequestData.h"

namespace httptest {

/// A resource whose handler is a function.
class FunctionResource : public Wt::WResource {
 public:
  using Handler = std::function<void(const Wt::Http::Request&, Wt::Http::Response&)>;

  explicit FunctionResource(Handler handler) : handler_(std::move(handler)) {}
  ~FunctionResource() override { beingDeleted(); }

  void handleRequest(const Wt::Http::Request& request, Wt::Http::Response& response) override {
    handler_(request, response);
  }

  using WResource::beingDeleted;

 private:
  Handler handler_;
};

/// Serves resource a request built from data.
inline Wt::Http::detail::ResponseData serve(Wt::WResource& resource,
                                            Wt::Http::detail::RequestData data = {}) {
  const Wt::Http::Request request = Wt::Http::detail::makeRequest(std::move(data));
  return Wt::Http::detail::serveResource(resource, request);
}

/// A GET (or another method) with one header.
inline Wt::Http::detail::RequestData requestWith(const std::string& name, const std::string& value,
                                                 const std::string& method = "GET") {
  Wt::Http::detail::RequestData data;
  data.method = method;
  data.headers = {{name, value}};
  return data;
}

/// The value of the first header of that name (exact case), or nothing.
inline std::optional<std::string> header(const Wt::Http::detail::ResponseData& response,
                                         const std::string& name) {
  for (const auto& [n, v] : response.headers)
    if (n == name) return v;
  return std::nullopt;
}

}  // namespace httptest
