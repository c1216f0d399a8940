#include "web/Environment.h"

#include <strings.h>

#include "core/detail/utf8.h"
#include "http/detail/FormParsing.h"

namespace Wt {

namespace {
const std::vector<std::string> kNoValues;
}  // namespace

WEnvironment::WEnvironment() = default;

WEnvironment::~WEnvironment() = default;

const std::string* WEnvironment::getParameter(const std::string& name) const {
  const auto it = parameters_.find(name);
  return it == parameters_.end() || it->second.empty() ? nullptr : &it->second.front();
}

const std::vector<std::string>& WEnvironment::getParameterValues(const std::string& name) const {
  const auto it = parameters_.find(name);
  return it == parameters_.end() ? kNoValues : it->second;
}

const std::string* WEnvironment::getCookie(const std::string& name) const {
  const auto it = cookies_.find(name);
  return it == cookies_.end() ? nullptr : &it->second;
}

std::string WEnvironment::headerValue(const std::string& name) const {
  for (const auto& [n, v] : headers_)
    if (::strcasecmp(n.c_str(), name.c_str()) == 0) return v;
  return std::string();
}

}  // namespace Wt

namespace Wt::web {

using Wt::detail::repairUtf8;

std::unique_ptr<WEnvironment> EnvironmentAccess::fromRequest(
    const Http::detail::RequestData& request, const std::string& deploymentPath,
    const std::string& serverSignature) {
  std::unique_ptr<WEnvironment> env(new WEnvironment());
  // Sized once: the headers stay for the session's life, and a grown vector keeps up to
  // twice the room it needs.
  env->headers_.reserve(request.headers.size());
  for (const auto& [name, value] : request.headers) {
    env->headers_.emplace_back(repairUtf8(name), repairUtf8(value));
    if (::strcasecmp(name.c_str(), "Cookie") == 0) Http::detail::addCookies(env->cookies_, value);
  }
  for (auto& [name, value] : env->cookies_) value = repairUtf8(value);
  env->userAgent_ = env->headerValue("User-Agent");
  env->hostName_ = env->headerValue("Host");
  env->urlScheme_ = request.urlScheme.empty() ? "http" : request.urlScheme;
  env->clientAddress_ = repairUtf8(request.clientAddress);
  env->deploymentPath_ = deploymentPath;
  env->serverSignature_ = serverSignature;

  std::string path = repairUtf8(Http::detail::percentDecode(request.pathInfo, false));
  env->internalPath_ = path.empty() ? "/" : path;

  Http::detail::FormLimits limits;
  limits.maxParameters = 256;
  Http::detail::FormData query;
  Http::detail::addUrlEncoded(query, request.queryString, limits);
  for (auto& [name, values] : query.parameters) {
    std::vector<std::string>& repaired = env->parameters_[repairUtf8(name)];
    for (const std::string& value : values) repaired.push_back(repairUtf8(value));
  }

  env->supportsCookies_.store(!env->cookies_.empty(), std::memory_order_relaxed);
  return env;
}

std::unique_ptr<WEnvironment> makeTestEnvironment(const Http::detail::RequestData& request,
                                                  const std::string& deploymentPath) {
  Http::detail::RequestData data = request;
  if (data.clientAddress.empty()) data.clientAddress = "127.0.0.1";
  bool hasHost = false;
  for (const auto& header : data.headers)
    hasHost = hasHost || ::strcasecmp(header.first.c_str(), "Host") == 0;
  if (!hasHost) data.headers.emplace_back("Host", "localhost");
  return EnvironmentAccess::fromRequest(data, deploymentPath, std::string());
}

}  // namespace Wt::web
