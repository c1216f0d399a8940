#include "web/Responses.h"

#include "dom/Escape.h"
#include "web/Json.h"

namespace Wt::web {

Http::detail::ResponseData jsonResponse(int status, std::string body) {
  Http::detail::ResponseData response;
  response.status = status;
  response.headers.emplace_back("Content-Type", "application/json; charset=utf-8");
  response.headers.emplace_back("Cache-Control", "no-store");
  response.body = std::move(body);
  return response;
}

Http::detail::ResponseData endedResponse() { return jsonResponse(404, "{\"session\":\"ended\"}"); }

Http::detail::ResponseData errorResponse(int status, const std::string& reason) {
  std::string body = "{\"error\":";
  appendJsonString(body, reason);
  body += '}';
  return jsonResponse(status, std::move(body));
}

Http::detail::ResponseData errorPage(int status, const std::string& title,
                                     const std::string& text) {
  Http::detail::ResponseData response;
  response.status = status;
  response.headers.emplace_back("Content-Type", "text/html; charset=utf-8");
  response.headers.emplace_back("Cache-Control", "no-store");
  std::string& b = response.body;
  b = "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>";
  dom::appendEscapedText(b, title);
  b += "</title></head><body><h1>";
  dom::appendEscapedText(b, title);
  b += "</h1><p>";
  dom::appendEscapedText(b, text);
  b += "</p></body></html>\n";
  return response;
}

}  // namespace Wt::web
