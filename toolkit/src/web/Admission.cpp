#include "web/Admission.h"

#include <Wt/Http/Request.h>
#include <strings.h>

#include "http/detail/FormParsing.h"
#include "web/Environment.h"
#include "web/Random.h"
#include "web/Responses.h"
#include "web/Session.h"

namespace Wt::web {

bool carriesSessionCookie(const Http::detail::RequestData& carrier, const std::string& sessionId) {
  Http::Request::CookieMap cookies;
  for (const auto& [name, value] : carrier.headers)
    if (::strcasecmp(name.c_str(), "Cookie") == 0) Http::detail::addCookies(cookies, value);
  const auto it = cookies.find(kSessionCookie);
  return it != cookies.end() && constantTimeEquals(it->second, sessionId);
}

Admission admitRuntimeRequest(DispatcherCore& core, RuntimeRequestKind kind, std::string_view body,
                              const Http::detail::RequestData& carrier) {
  Admission out;
  if (body.size() > core.settings.maxRequestSize) {
    out.refusal = errorResponse(413, "too large");
    return out;
  }
  std::string error;
  if (!decodeRuntimeRequest(kind, body, core.limits, out.request, error)) {
    out.refusal = errorResponse(400, error);
    return out;
  }
  std::shared_ptr<Session> session = core.find(out.request.sessionId);
  if (!session || session->isEnding()) {
    out.refusal = endedResponse();
    return out;
  }
  if (!constantTimeEquals(out.request.token, session->token()) ||
      (core.settings.cookieTracking && !carriesSessionCookie(carrier, session->id()))) {
    out.refusal = errorResponse(403, "forbidden");
    return out;
  }
  session->touch();
  if (out.request.cookiesEnabled) EnvironmentAccess::cookiesEnabled(session->environment());
  out.session = std::move(session);
  return out;
}

}  // namespace Wt::web
