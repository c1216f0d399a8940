// Wt::WEnvironment: what the toolkit knows about the browser and the request that started a
// session.
#pragma once

#include <atomic>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace Wt {

namespace web {
struct EnvironmentAccess;
}  // namespace web

/// The browser and the first request of a session: headers, parameters, cookies, paths.
///
/// The toolkit builds one per session (text from the request made valid UTF-8); a program
/// reads it through WApplication::environment() and cannot construct one.
class WEnvironment {
 public:
  /// Cookies by name.
  using CookieMap = std::map<std::string, std::string>;
  /// Parameters by name, each with its values in arrival order.
  using ParameterMap = std::map<std::string, std::vector<std::string>>;

  ~WEnvironment();

  WEnvironment(const WEnvironment&) = delete;
  WEnvironment& operator=(const WEnvironment&) = delete;

  /// Returns the User-Agent header.
  const std::string& userAgent() const { return userAgent_; }
  /// Returns the Host header, port included.
  std::string hostName() const { return hostName_; }
  /// Returns "http" or "https".
  std::string urlScheme() const { return urlScheme_; }
  /// Returns the internal path of the first request ("/" at the entry point itself).
  const std::string& internalPath() const { return internalPath_; }
  /// Whether the browser keeps cookies: true once a cookie came back or the page's script
  /// reported that cookies are enabled.
  bool supportsCookies() const { return supportsCookies_.load(std::memory_order_relaxed); }
  /// Returns the server signature of the configuration.
  std::string serverSignature() const { return serverSignature_; }
  /// Returns the path of the entry point the session started at.
  std::string deploymentPath() const { return deploymentPath_; }
  /// Returns the first value of a query parameter of the first request, or null.
  const std::string* getParameter(const std::string& name) const;
  /// Returns every value of a query parameter of the first request (empty when absent).
  const std::vector<std::string>& getParameterValues(const std::string& name) const;
  /// Returns the query parameters of the first request.
  const ParameterMap& getParameterMap() const { return parameters_; }
  /// Returns a cookie of the first request, or null.
  const std::string* getCookie(const std::string& name) const;
  /// Returns the cookies of the first request.
  const CookieMap& cookies() const { return cookies_; }
  /// Returns a header of the first request (any case), or "" when it has none.
  std::string headerValue(const std::string& name) const;
  /// Returns the client's IP address.
  std::string clientAddress() const { return clientAddress_; }
  /// Whether the browser runs the toolkit's script (always: sessions need it).
  bool ajax() const { return true; }

 private:
  friend struct web::EnvironmentAccess;
  WEnvironment();

  std::string userAgent_;
  std::string hostName_;
  std::string urlScheme_ = "http";
  std::string internalPath_ = "/";
  std::string serverSignature_;
  std::string deploymentPath_ = "/";
  std::string clientAddress_;
  ParameterMap parameters_;
  CookieMap cookies_;
  std::vector<std::pair<std::string, std::string>> headers_;
  std::atomic<bool> supportsCookies_{false};
};

}  // namespace Wt
