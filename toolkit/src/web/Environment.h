// Building a WEnvironment from a request, for sessions and for tests.
#pragma once

#include <Wt/WEnvironment.h>

#include <memory>
#include <string>

#include "../http/detail/RequestData.h"

namespace Wt::web {

/// The web layer's door into WEnvironment.
struct EnvironmentAccess {
  /// Builds the environment of a session from its first request (text made valid UTF-8).
  static std::unique_ptr<WEnvironment> fromRequest(const Http::detail::RequestData& request,
                                                   const std::string& deploymentPath,
                                                   const std::string& serverSignature);
  /// Records that the browser keeps cookies.
  static void cookiesEnabled(WEnvironment& environment) {
    environment.supportsCookies_.store(true, std::memory_order_relaxed);
  }
};

/// Makes an environment for an application with no server (tests, rendering alone): a GET
/// of deploymentPath from 127.0.0.1 with the request's headers and query, if any.
std::unique_ptr<WEnvironment> makeTestEnvironment(
    const Http::detail::RequestData& request = Http::detail::RequestData(),
    const std::string& deploymentPath = "/");

}  // namespace Wt::web
