#include "core/detail/log.h"

#include <cstdio>
#include <string>

namespace Wt::detail {

namespace {

void write(std::string_view level, std::string_view message) {
  std::string line = "[korvel] ";
  line += level;
  line += ": ";
  line += message;
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), stderr);  // one call: lines from threads stay whole
}

}  // namespace

void logInfo(std::string_view message) { write("info", message); }

void logError(std::string_view message) { write("error", message); }

void logWarning(std::string_view message) { write("warning", message); }

}  // namespace Wt::detail
