// The way each request takes through the server, written down for finding out what a slow
// page waited on: the client (slow to send, or slow to read) or the server (a request queued
// for a worker, or held behind a session). Off unless the process has KORVEL_REQUEST_TRACE
// naming a file when a server starts; then that server appends one JSON line to the file
// when a request (its body included) or a runtime WebSocket frame has arrived, and one when
// it is done:
//
//   {"in":"4711-3","at":5123.000125,"req":"GET /app?request=ws"}
//   {"out":"4711-3","at":5123.004020,"queued":5123.000131,"started":5123.000180,
//    "answered":5123.003950,"status":200,"bytes":5120}
//
// Times are seconds of the monotonic clock (Python's time.monotonic()); a stage the request
// never reached is null, and so is the status of a frame or of a request whose client went
// away first. An "in" with no "out" is a request the server still holds. The request's
// query shows only its request= parameter: no session id or token is written.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Wt::httpd {

class RequestTrace {
 public:
  using Clock = std::chrono::steady_clock;

  /// The stages of one request; those it did not reach stay empty.
  struct Times {
    std::optional<Clock::time_point> queued;    ///< handed to the worker pool
    std::optional<Clock::time_point> started;   ///< a worker began it
    std::optional<Clock::time_point> answered;  ///< the answer reached the connection
  };

  /// A worker's start, noted from another thread than the connection's.
  class StartMark {
   public:
    void set() { at_.store(Clock::now().time_since_epoch().count(), std::memory_order_release); }
    void reset() { at_.store(0, std::memory_order_relaxed); }
    std::optional<Clock::time_point> get() const;

   private:
    std::atomic<Clock::rep> at_{0};
  };

  /// The trace KORVEL_REQUEST_TRACE names, or null when it names none (or the file cannot
  /// be opened, which is logged).
  static std::unique_ptr<RequestTrace> fromEnvironment();

  explicit RequestTrace(int fd);
  ~RequestTrace();
  RequestTrace(const RequestTrace&) = delete;
  RequestTrace& operator=(const RequestTrace&) = delete;

  /// Notes that a request arrived now; its number in the trace (never 0).
  std::uint64_t arrive(std::string_view method, std::string_view target);
  /// Notes that request id is done now, answered with status (0: no status to give).
  void finish(std::uint64_t id, const Times& times, int status, std::uint64_t bytes);

 private:
  void write(const std::string& line);

  const int fd_;
};

}  // namespace Wt::httpd
