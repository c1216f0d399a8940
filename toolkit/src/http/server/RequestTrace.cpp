#include "http/server/RequestTrace.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "core/detail/js_literal.h"
#include "core/detail/number.h"
#include "http/detail/FormParsing.h"
#include "http/server/Log.h"

namespace Wt::httpd {

using Http::detail::requestKind;

namespace {

// Numbers unique in the process, whatever server writes them.
std::atomic<std::uint64_t> nextId{1};

void appendTime(std::string& out, RequestTrace::Clock::time_point at) {
  const auto us = std::chrono::duration_cast<std::chrono::microseconds>(at.time_since_epoch());
  Wt::detail::appendInt(out, us.count() / 1'000'000);
  out += '.';
  Wt::detail::appendInt(out, us.count() % 1'000'000, 6);
}

void appendField(std::string& out, const char* name,
                 const std::optional<RequestTrace::Clock::time_point>& at) {
  out += ",\"";
  out += name;
  out += "\":";
  if (at)
    appendTime(out, *at);
  else
    out += "null";
}

// "METHOD path", and of the target's query only the request= parameter.
std::string requestText(std::string_view method, std::string_view target) {
  const std::size_t q = target.find('?');
  std::string text(method.substr(0, 32));
  text += ' ';
  text += target.substr(0, std::min(q, std::size_t{512}));
  if (q == std::string_view::npos) return text;
  const std::string_view query = target.substr(q + 1);
  if (query.starts_with("request=") || query.find("&request=") != std::string_view::npos) {
    text += "?request=";
    text += requestKind(query).substr(0, 32);
  }
  return text;
}

std::string idText(std::uint64_t id) {
  return std::to_string(::getpid()) + '-' + std::to_string(id);
}

}  // namespace

std::optional<RequestTrace::Clock::time_point> RequestTrace::StartMark::get() const {
  const Clock::rep at = at_.load(std::memory_order_acquire);
  if (at == 0) return std::nullopt;
  return Clock::time_point(Clock::duration(at));
}

std::unique_ptr<RequestTrace> RequestTrace::fromEnvironment() {
  const char* path = std::getenv("KORVEL_REQUEST_TRACE");
  if (!path || !*path) return nullptr;
  const int fd = ::open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) {
    logWarning(std::string("cannot open the request trace '") + path +
               "': " + std::strerror(errno));
    return nullptr;
  }
  return std::make_unique<RequestTrace>(fd);
}

RequestTrace::RequestTrace(int fd) : fd_(fd) {}

RequestTrace::~RequestTrace() { ::close(fd_); }

std::uint64_t RequestTrace::arrive(std::string_view method, std::string_view target) {
  const std::uint64_t id = nextId.fetch_add(1, std::memory_order_relaxed);
  std::string line = "{\"in\":\"" + idText(id) + "\",\"at\":";
  appendTime(line, Clock::now());
  line += ",\"req\":";
  Wt::detail::appendJsStringLiteral(line, requestText(method, target));
  line += "}\n";
  write(line);
  return id;
}

void RequestTrace::finish(std::uint64_t id, const Times& times, int status, std::uint64_t bytes) {
  std::string line = "{\"out\":\"" + idText(id) + "\",\"at\":";
  appendTime(line, Clock::now());
  appendField(line, "queued", times.queued);
  appendField(line, "started", times.started);
  appendField(line, "answered", times.answered);
  line += ",\"status\":";
  line += status ? std::to_string(status) : std::string("null");
  line += ",\"bytes\":";
  line += std::to_string(bytes);
  line += "}\n";
  write(line);
}

// One write of the whole line to a file opened for appending, so that the lines of several
// servers (and processes) sharing the file never mix.
void RequestTrace::write(const std::string& line) {
  const ssize_t n = ::write(fd_, line.data(), line.size());
  (void)n;  // a trace that cannot be written is no reason to fail a request
}

}  // namespace Wt::httpd
