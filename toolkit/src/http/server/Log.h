// The server's own messages (to standard error) and its access log (Common Log Format).
#pragma once

#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>

#include "core/detail/log.h"

namespace Wt::httpd {

// The server's own messages are the toolkit's lines: "[korvel] <level>: <message>".
using detail::logError;
using detail::logged;
using detail::logInfo;
using detail::logWarning;

/// One line per answered request, to a file or standard output; safe from any thread.
class AccessLog {
 public:
  /// Opens the log: "-" is standard output; throws WServer::Exception when it cannot.
  explicit AccessLog(const std::string& target);
  ~AccessLog();

  AccessLog(const AccessLog&) = delete;
  AccessLog& operator=(const AccessLog&) = delete;

  /// Logs a request: `client - - [date] "METHOD path HTTP/x.y" status bytes`. The target's
  /// query is left out, and anything unprintable in it is escaped.
  void log(std::string_view client, std::string_view method, std::string_view target,
           unsigned version, int status, std::uint64_t bytes);

 private:
  std::mutex mutex_;
  std::FILE* file_ = nullptr;
  bool owned_ = false;
};

/// The request line of a log entry, with the query left out and unsafe bytes escaped as \xHH.
std::string logRequestLine(std::string_view method, std::string_view target, unsigned version);

}  // namespace Wt::httpd
