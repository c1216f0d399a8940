// Helpers shared by the tests of the web layer over a live server: configuring a server from
// argument strings, reading a page's boot data, sending runtime requests, and waiting.
#pragma once

#include <Wt/WServer.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ServerTestClient.h"

namespace webtest {

using namespace std::chrono_literals;

/// Configures server from the built-in server's arguments (the first one is the program name).
inline void configure(Wt::WServer& server, std::vector<std::string> args) {
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  server.setServerConfiguration(static_cast<int>(argv.size()), argv.data());
}

/// The arguments of a server on a free loopback port with four threads, configured by the
/// wt_config.xml at configPath (the first argument is the program name).
inline std::vector<std::string> loopbackArgs(const std::string& configPath) {
  return {"test", "--http-address", "127.0.0.1", "--http-port", "0", "--threads",
          "4",    "--config",       configPath};
}

/// The text between the first open in text and the close after it; empty when either is missing.
inline std::string between(const std::string& text, const std::string& open,
                           const std::string& close) {
  const auto start = text.find(open);
  if (start == std::string::npos) return {};
  const auto end = text.find(close, start + open.size());
  return end == std::string::npos ? std::string()
                                  : text.substr(start + open.size(), end - start - open.size());
}

/// The session id and token a bootstrap page gives its runtime.
struct Boot {
  std::string sid, tok;
};

inline Boot readBoot(const std::string& html) {
  const std::string boot =
      between(html, "<script type=\"application/json\" id=\"wt-boot\">", "</script>");
  return {between(boot, "\"sid\":\"", "\""), between(boot, "\"tok\":\"", "\"")};
}

/// A runtime request (?request=kind) to the entry point /app, with an urlencoded body.
inline std::optional<servertest::Reply> postRuntime(int port, const std::string& kind,
                                                    const std::string& body,
                                                    const std::string& headers = "",
                                                    std::chrono::milliseconds timeout = 3s) {
  servertest::Client client(port, timeout);
  return client.request("POST", "/app?request=" + kind,
                        "Content-Type: application/x-www-form-urlencoded\r\n" + headers, body);
}

/// Whether condition holds within the time, checking it now and then.
template <typename Condition>
bool eventually(Condition condition, std::chrono::milliseconds within = 5s) {
  const auto until = std::chrono::steady_clock::now() + within;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(5ms);
  }
  return true;
}

}  // namespace webtest
