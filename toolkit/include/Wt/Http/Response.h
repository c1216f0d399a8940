// Wt::Http::Response: the response a resource's handler writes.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Wt::Http {

namespace detail {
struct ResponseAccess;
}  // namespace detail

/// An HTTP response being written: status, headers and body.
///
/// Header names must be HTTP tokens, and names and values may hold no control character but
/// tab; anything else throws WException, so that no text can add a header or end the head.
class Response {
 public:
  /// Header fields: name and value, in order.
  using HeaderList = std::vector<std::pair<std::string, std::string>>;

  /// Creates a 200 response with no headers and an empty body.
  Response();
  /// Destroys the response.
  ~Response();

  Response(const Response&) = delete;
  Response& operator=(const Response&) = delete;

  /// Sets the status code (100 to 999; anything else throws WException).
  void setStatus(int status);
  /// Returns the status code (200 until set).
  int status() const;

  /// Sets the Content-Length; without it the length of the body written is sent.
  void setContentLength(std::uint64_t length);

  /// Sets the Content-Type header.
  void setMimeType(const std::string& mimeType);

  /// Appends a header; a name may repeat. A Content-Length header sets the content length.
  void addHeader(const std::string& name, const std::string& value);

  /// Replaces every header of that name (any case) by this one, where the first one was.
  void insertHeader(const std::string& name, const std::string& value);

  /// Returns the headers set so far, Content-Length excepted.
  const HeaderList& headers() const;

  /// Returns the body stream; bytes are sent as written.
  std::ostream& out();

 private:
  friend struct detail::ResponseAccess;
  struct Impl;

  std::unique_ptr<Impl> impl_;
};

}  // namespace Wt::Http
