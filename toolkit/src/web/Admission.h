// The checks every runtime request passes, whether it came as a POST or as a WebSocket
// frame: the size limit, the strict decoder, the session id, the token (in constant time)
// and, with cookie tracking, the browser cookie the session is bound to.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "http/detail/RequestData.h"
#include "web/RuntimeRequest.h"

namespace Wt::web {

class Session;
struct DispatcherCore;

/// A runtime request that passed the checks, or the answer that refuses it.
struct Admission {
  std::shared_ptr<Session> session;                   ///< null when refused
  RuntimeRequest request;                             ///< the decoded request
  std::optional<Http::detail::ResponseData> refusal;  ///< 400, 403, 404 (ended) or 413
};

/// Checks and decodes body as a runtime request of kind; carrier is the HTTP request it came
/// with (the POST, or a WebSocket's upgrade request), for its cookies. An admitted request
/// counts as activity of its session, confirms it (its page's runtime runs), and reports
/// whether the browser keeps cookies.
Admission admitRuntimeRequest(DispatcherCore& core, RuntimeRequestKind kind, std::string_view body,
                              const Http::detail::RequestData& carrier);

/// Returns the browser secret carrier's cookie holds (the first well-formed one), or "".
std::string browserSecretOf(const Http::detail::RequestData& carrier);

/// Whether carrier holds the browser cookie that session is bound to (compared in constant
/// time).
bool carriesBrowserCookie(const Http::detail::RequestData& carrier, const Session& session);

}  // namespace Wt::web
