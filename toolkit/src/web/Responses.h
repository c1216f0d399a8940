// The web layer's own answers: JSON for the runtime, small HTML pages for browsers.
#pragma once

#include <string>

#include "../http/detail/RequestData.h"

namespace Wt::web {

/// A JSON answer; never cached.
Http::detail::ResponseData jsonResponse(int status, std::string body);

/// What the runtime hears for a session that does not exist (any more): 404 {"session":"ended"}.
Http::detail::ResponseData endedResponse();

/// A refusal the runtime can read: {"error":"<reason>"}.
Http::detail::ResponseData errorResponse(int status, const std::string& reason);

/// A small HTML page with a heading and a sentence.
Http::detail::ResponseData errorPage(int status, const std::string& title, const std::string& text);

}  // namespace Wt::web
