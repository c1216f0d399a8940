// What wt_config.xml says that the server or the web layer uses. Standard headers only, so
// that tests can include it.
#pragma once

#include <chrono>
#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace Wt::httpd {

/// Which peers' X-Forwarded-* headers count (<behind-reverse-proxy>, <trusted-proxy-config>).
struct ProxyTrust {
  bool trustAll = false;                             ///< <behind-reverse-proxy>true
  std::vector<std::string> proxies;                  ///< addresses or networks ("10.0.0.0/8")
  std::string originalIpHeader = "X-Forwarded-For";  ///< <original-ip-header>
};

/// The settings of <application-settings>, with Wt's defaults.
struct WtConfig {
  std::chrono::seconds sessionTimeout{600};       ///< <session-management><timeout>
  std::chrono::seconds serverPushTimeout{50};     ///< <session-management><server-push-timeout>
  bool cookieTracking = true;                     ///< <tracking>: Auto (the default) and Combined
  std::size_t maxRequestSize = 128 * 1024;        ///< <max-request-size>, given in kB
  std::size_t maxFormDataSize = 5 * 1024 * 1024;  ///< <max-formdata-size>, given in kB
  std::size_t maxSessions = 10'000;               ///< <session-management><max-sessions>
  std::chrono::seconds bootstrapTimeout{10};      ///< <session-management><bootstrap-timeout>
  bool webSockets = true;                         ///< <web-sockets>: requests over a WebSocket
  std::map<std::string, std::string> properties;  ///< <properties><property name=...>
  ProxyTrust proxy;                               ///< whom to believe about the client
};

/// Parses the text of a wt_config.xml: the <application-settings location="*"> elements,
/// then those whose location is applicationPath. Throws WServer::Exception for XML it cannot
/// parse or a value it cannot use; fileName names the file in the message.
WtConfig parseWtConfig(const std::string& xml, const std::string& applicationPath,
                       const std::string& fileName);

}  // namespace Wt::httpd
