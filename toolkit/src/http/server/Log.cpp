#include "http/server/Log.h"

#include <Wt/WServer.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>

#include "http/server/HttpDate.h"

namespace Wt::httpd {

namespace {

void appendEscaped(std::string& out, std::string_view text) {
  static constexpr char hex[] = "0123456789abcdef";
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c >= 0x7F || c == '"' || c == '\\') {
      out += "\\x";
      out += hex[c >> 4];
      out += hex[c & 0xF];
    } else {
      out += ch;
    }
  }
}

}  // namespace

std::string logRequestLine(std::string_view method, std::string_view target, unsigned version) {
  std::string line;
  appendEscaped(line, method.substr(0, 32));
  line += ' ';
  appendEscaped(line, target.substr(0, std::min(target.find('?'), std::size_t{2048})));
  line += " HTTP/";
  line += static_cast<char>('0' + version / 10 % 10);
  line += '.';
  line += static_cast<char>('0' + version % 10);
  return line;
}

AccessLog::AccessLog(const std::string& target) {
  if (target == "-") {
    file_ = stdout;
    return;
  }
  file_ = std::fopen(target.c_str(), "a");
  if (!file_)
    throw WServer::Exception("cannot open access log '" + target + "': " + std::strerror(errno));
  owned_ = true;
}

AccessLog::~AccessLog() {
  if (owned_)
    std::fclose(file_);
  else if (file_)
    std::fflush(file_);
}

void AccessLog::log(std::string_view client, std::string_view method, std::string_view target,
                    unsigned version, int status, std::uint64_t bytes) {
  std::string line;
  appendEscaped(line, client);
  line += " - - [";
  line += formatLogDate(std::time(nullptr));
  line += "] \"";
  line += logRequestLine(method, target, version);
  line += "\" ";
  line += std::to_string(status);
  line += ' ';
  line += bytes ? std::to_string(bytes) : std::string("-");
  line += '\n';
  std::lock_guard<std::mutex> lock(mutex_);
  std::fwrite(line.data(), 1, line.size(), file_);
  std::fflush(file_);
}

}  // namespace Wt::httpd
