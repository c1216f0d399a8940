#include "web/Admission.h"

#include <strings.h>

#include "http/detail/FormParsing.h"
#include "web/Environment.h"
#include "web/Random.h"
#include "web/Responses.h"
#include "web/Session.h"

namespace Wt::web {

namespace {

// Calls visit with the value of every cookie called name in carrier's Cookie headers, in the
// order sent; stops when visit says so.
template <typename Visit>
void forEachCookie(const Http::detail::RequestData& carrier, std::string_view name, Visit visit) {
  for (const auto& [header, value] : carrier.headers) {
    if (::strcasecmp(header.c_str(), "Cookie") != 0) continue;
    bool done = false;
    Http::detail::forEachCookie(value, [&](std::string_view cookie, std::string_view text) {
      done = cookie == name && visit(text);
      return done;
    });
    if (done) return;
  }
}

}  // namespace

std::string browserSecretOf(const Http::detail::RequestData& carrier) {
  std::string secret;
  forEachCookie(carrier, kBrowserCookie, [&secret](std::string_view value) {
    if (!isWellFormedSecret(value)) return false;
    secret = value;
    return true;
  });
  return secret;
}

bool carriesBrowserCookie(const Http::detail::RequestData& carrier, const Session& session) {
  // Every cookie of that name is looked at: one set at a shorter path may come first.
  bool found = false;
  forEachCookie(carrier, kBrowserCookie, [&found, &session](std::string_view value) {
    found = constantTimeEquals(value, session.browserSecret());
    return found;
  });
  return found && !session.browserSecret().empty();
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
      (core.settings.cookieTracking && !carriesBrowserCookie(carrier, *session))) {
    out.refusal = errorResponse(403, "forbidden");
    return out;
  }
  if (!session->confirm()) {  // it gave way to a new session since it was found
    out.refusal = endedResponse();
    return out;
  }
  session->touch();
  if (out.request.cookiesEnabled) EnvironmentAccess::cookiesEnabled(session->environment());
  out.session = std::move(session);
  return out;
}

}  // namespace Wt::web
