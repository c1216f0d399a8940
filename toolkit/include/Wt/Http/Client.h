// Wt::Http::Client: an asynchronous HTTP/1.1 client (http and https) whose outcome arrives
// through signals.
#pragma once

#include <Wt/Http/Message.h>
#include <Wt/Http/Method.h>
#include <Wt/WObject.h>
#include <Wt/WSignal.h>

#include <boost/system/error_code.hpp>
#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace boost::asio {
class io_context;
}  // namespace boost::asio

namespace Wt::Http {

namespace detail {
class ClientImpl;
struct ClientAccess;
}  // namespace detail

/// An asynchronous HTTP client: one request at a time, its response reported by done().
///
/// The client's I/O runs on the toolkit's client thread (started on first use) unless an
/// io_context is given. A client made inside a session (WApplication::instance() set) emits its
/// signals inside that session, through WServer::post(), so that slots may change widgets; when
/// the session is gone, the emission is dropped and the request aborted. Any other client emits
/// on the thread that runs its I/O. Destroying the client aborts its request; nothing is emitted
/// after that. A client owned by a std::shared_ptr may be destroyed on any thread (also in its
/// own slots); any other client must be destroyed on the thread that runs its I/O, or while no
/// request is in flight.
class Client : public WObject, public std::enable_shared_from_this<Client> {
 public:
  /// The parts of a URL, as parseUrl() fills them.
  struct URL {
    std::string protocol;  ///< "http" or "https"
    std::string auth;      ///< "user:password" before '@', or empty
    std::string host;      ///< the host name or address (an IPv6 address without brackets)
    int port = 0;          ///< the port, 80 or 443 when the URL names none
    std::string path;      ///< the path and the query, "/" when the URL has none
  };

  /// Creates a client whose I/O runs on the toolkit's client thread.
  Client();
  /// Creates a client whose I/O runs on io, which the caller runs.
  explicit Client(boost::asio::io_context& io);
  /// Aborts the request in flight; nothing is emitted after this.
  ~Client() override;

  /// Sets the time-out of each I/O step (resolving, connecting, each read and write); it
  /// starts again with each step. Zero means no time-out. The default is 10 seconds.
  void setTimeout(std::chrono::steady_clock::duration timeout);
  /// Returns the time-out of each I/O step.
  std::chrono::steady_clock::duration timeout() const { return timeout_; }

  /// Sets the largest body kept (64 KiB by default); a larger one fails the request with
  /// boost::asio::error::message_size. Zero means no limit, and the body is then not kept:
  /// bodyDataReceived() carries it.
  void setMaximumResponseSize(std::size_t bytes) { maximumResponseSize_ = bytes; }
  /// Returns the largest body kept.
  std::size_t maximumResponseSize() const { return maximumResponseSize_; }

  /// Sets whether an https server's certificate is verified (true by default).
  void setSslCertificateVerificationEnabled(bool enabled) { verifyEnabled_ = enabled; }
  /// Returns whether an https server's certificate is verified.
  bool isSslCertificateVerificationEnabled() const { return verifyEnabled_; }

  /// Adds the certificate authorities in this PEM file to the system's.
  void setSslVerifyFile(const std::string& file) { verifyFile_ = file; }
  /// Adds the certificate authorities in this directory (hashed names) to the system's.
  void setSslVerifyPath(const std::string& path) { verifyPath_ = path; }

  /// Sets whether redirects (301, 302, 303, 307, 308) are followed (false by default).
  void setFollowRedirect(bool followRedirect) { followRedirect_ = followRedirect; }
  /// Returns whether redirects are followed.
  bool followRedirect() const { return followRedirect_; }

  /// Sets how many redirects one request follows at most (20 by default).
  void setMaxRedirects(int maxRedirects) { maxRedirects_ = maxRedirects; }
  /// Returns how many redirects one request follows at most.
  int maxRedirects() const { return maxRedirects_; }

  /// Starts a GET; returns false for a URL parseUrl() refuses or while a request is in flight.
  bool get(const std::string& url);
  /// Starts a GET with these request headers.
  bool get(const std::string& url, const std::vector<Message::Header> headers);
  /// Starts a HEAD.
  bool head(const std::string& url);
  /// Starts a POST of message (its headers and body).
  bool post(const std::string& url, const Message& message);
  /// Starts a PUT of message.
  bool put(const std::string& url, const Message& message);
  /// Starts a DELETE of message.
  bool deleteRequest(const std::string& url, const Message& message);
  /// Starts a PATCH of message.
  bool patch(const std::string& url, const Message& message);
  /// Starts a request of any method. Throws std::invalid_argument when a header of message
  /// holds CR, LF or NUL, or its name is no token.
  bool request(Http::Method method, const std::string& url, const Message& message);

  /// Aborts the request in flight: done() is emitted with boost::asio::error::operation_aborted.
  void abort();

  /// Emitted once per request with its outcome: no error and the response (whatever its
  /// status), or the error and what was received.
  Signal<boost::system::error_code, Message>& done() { return done_; }
  /// Emitted when the response's head is in: the status and the headers, no body.
  Signal<Message>& headersReceived() { return headersReceived_; }
  /// Emitted with each piece of the response's body as it arrives (raw bytes).
  Signal<std::string>& bodyDataReceived() { return bodyDataReceived_; }

  /// Parses an http or https URL; returns false for anything else.
  static bool parseUrl(const std::string& url, URL& parsedUrl);

 private:
  friend class detail::ClientImpl;
  friend struct detail::ClientAccess;

  std::shared_ptr<detail::ClientImpl> impl_;
  std::chrono::steady_clock::duration timeout_;
  std::size_t maximumResponseSize_ = 64 * 1024;
  bool verifyEnabled_ = true;
  std::string verifyFile_;
  std::string verifyPath_;
  bool followRedirect_ = false;
  int maxRedirects_ = 20;

  Signal<boost::system::error_code, Message> done_;
  Signal<Message> headersReceived_;
  Signal<std::string> bodyDataReceived_;
};

}  // namespace Wt::Http
