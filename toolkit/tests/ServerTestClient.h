// Helpers for the server tests: a loopback HTTP(S) client whose every operation has a time
// limit, a self-signed certificate made at run time, and a temporary directory.
#pragma once

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/string_body.hpp>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <utility>

namespace servertest {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = boost::beast::http;
namespace ssl = boost::asio::ssl;
using tcp = boost::asio::ip::tcp;
using namespace std::chrono_literals;

/// A response as the client read it.
struct Reply {
  int status = 0;
  std::multimap<std::string, std::string> headers;  // names lower-cased
  std::string body;
  bool keepAlive = false;

  /// The first value of a header (any case), or "".
  std::string header(std::string name) const {
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    auto it = headers.find(name);
    return it == headers.end() ? std::string() : it->second;
  }
  /// Whether the response has that header.
  bool has(std::string name) const {
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return headers.count(name) > 0;
  }
};

/// A client connection to 127.0.0.1; every operation gives up after the time-out.
class Client {
 public:
  /// Connects over plain TCP.
  explicit Client(int port, std::chrono::milliseconds timeout = 3s) : timeout_(timeout) {
    plain_.emplace(io_);
    connected_ = !run([&](auto done) {
      plain_->async_connect(endpoint(port), [done](beast::error_code ec) { done(ec, 0); });
    });
  }

  /// Connects over TLS, trusting only the certificate in trustedCertificate.
  Client(int port, const std::string& trustedCertificate, std::chrono::milliseconds timeout = 3s)
      : timeout_(timeout), tlsContext_(std::make_unique<ssl::context>(ssl::context::tls_client)) {
    tlsContext_->load_verify_file(trustedCertificate);
    tlsContext_->set_verify_mode(ssl::verify_peer);
    tls_.emplace(io_, *tlsContext_);
    connected_ = !run([&](auto done) {
      tls_->next_layer().async_connect(endpoint(port),
                                       [done](beast::error_code ec) { done(ec, 0); });
    });
    connected_ = connected_ && !run([&](auto done) {
                   tls_->async_handshake(ssl::stream_base::client,
                                         [done](beast::error_code ec) { done(ec, 0); });
                 });
  }

  /// Whether connecting (and the handshake) worked.
  bool connected() const { return connected_; }

  /// Sends raw bytes; false when they could not all be sent in time.
  bool send(const std::string& bytes) {
    return !withStream([&](auto& stream) {
      return run([&](auto done) { net::async_write(stream, net::buffer(bytes), done); });
    });
  }

  /// Reads one response; nothing when the connection ended or the time ran out first.
  /// head: the response answers a HEAD request (no body follows its Content-Length).
  std::optional<Reply> read(bool head = false) {
    http::response_parser<http::string_body> parser;
    parser.body_limit(64 * 1024 * 1024);
    parser.skip(head);
    const auto ec = withStream([&](auto& stream) {
      return run([&](auto done) { http::async_read(stream, buffer_, parser, done); });
    });
    if (ec) return std::nullopt;
    auto message = parser.release();
    Reply reply;
    reply.status = static_cast<int>(message.result_int());
    for (const auto& field : message) {
      std::string name(field.name_string());
      for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      reply.headers.emplace(std::move(name), std::string(field.value()));
    }
    reply.body = std::move(message.body());
    reply.keepAlive = message.keep_alive();
    return reply;
  }

  /// Sends a request and reads its response.
  std::optional<Reply> request(const std::string& method, const std::string& target,
                               const std::string& extraHeaders = std::string(),
                               const std::string& body = std::string()) {
    std::string bytes = method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + extraHeaders;
    if (!body.empty() || method == "POST")
      bytes += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    bytes += "\r\n" + body;
    if (!send(bytes)) return std::nullopt;
    return read(method == "HEAD");
  }

  /// A GET.
  std::optional<Reply> get(const std::string& target,
                           const std::string& extraHeaders = std::string()) {
    return request("GET", target, extraHeaders);
  }

  /// Whether the server closes the connection within the time, reading (and discarding)
  /// anything it still sends.
  bool closedByServer(std::chrono::milliseconds within) {
    const auto saved = timeout_;
    timeout_ = within;
    const auto deadline = std::chrono::steady_clock::now() + within;
    bool closed = false;
    while (std::chrono::steady_clock::now() < deadline) {
      char scratch[4096];
      std::size_t got = 0;
      const auto ec = withStream([&](auto& stream) {
        return run([&](auto done) {
          stream.async_read_some(net::buffer(scratch),
                                 [&got, done](beast::error_code e, std::size_t n) {
                                   got = n;
                                   done(e, n);
                                 });
        });
      });
      if (ec == net::error::timed_out) break;
      if (ec) {
        closed = true;
        break;
      }
    }
    timeout_ = saved;
    return closed;
  }

 private:
  static tcp::endpoint endpoint(int port) {
    return tcp::endpoint(net::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port));
  }

  template <typename F>
  beast::error_code withStream(F f) {
    if (tls_) return f(*tls_);
    return f(*plain_);
  }

  tcp::socket& socket() { return tls_ ? tls_->next_layer() : *plain_; }

  // Starts an operation and runs it until it completes or the time-out passes (then the
  // socket is closed and timed_out returned).
  template <typename Start>
  beast::error_code run(Start start) {
    beast::error_code result;
    bool done = false;
    start([&result, &done](beast::error_code ec, std::size_t) {
      result = ec;
      done = true;
    });
    io_.restart();
    io_.run_for(timeout_);
    if (done) return result;
    beast::error_code ignored;
    socket().close(ignored);
    io_.restart();
    io_.run();
    return net::error::timed_out;
  }

  net::io_context io_;
  std::chrono::milliseconds timeout_;
  std::unique_ptr<ssl::context> tlsContext_;
  std::optional<tcp::socket> plain_;
  std::optional<ssl::stream<tcp::socket>> tls_;
  beast::flat_buffer buffer_;
  bool connected_ = false;
};

/// A fresh directory under the test temporary directory, removed with everything in it.
class TempDir {
 public:
  TempDir() {
    std::random_device random;
    path_ = std::filesystem::temp_directory_path() /
            ("korvel-server-" + std::to_string(random()) + "-" + std::to_string(random()));
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string str() const { return path_.string(); }

  /// Writes a file (creating its directories) and returns its path.
  std::filesystem::path write(const std::string& relative, const std::string& content) const {
    const auto file = path_ / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << content;
    return file;
  }

 private:
  std::filesystem::path path_;
};

/// Writes a fresh self-signed certificate (P-256, CN 127.0.0.1, valid for an hour) and its
/// key as PEM files into dir; returns their paths, or empty strings when OpenSSL failed.
inline std::pair<std::string, std::string> makeSelfSignedCertificate(
    const std::filesystem::path& dir) {
  const std::string certPath = (dir / "cert.pem").string(), keyPath = (dir / "key.pem").string();
  EVP_PKEY* key = EVP_EC_gen("P-256");
  X509* cert = X509_new();
  bool ok = key && cert;
  if (ok) {
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    X509_gmtime_adj(X509_getm_notBefore(cert), -60);
    X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    X509_set_issuer_name(cert, name);
    ok = X509_sign(cert, key, EVP_sha256()) > 0;
  }
  if (ok) {
    std::FILE* certFile = std::fopen(certPath.c_str(), "w");
    std::FILE* keyFile = std::fopen(keyPath.c_str(), "w");
    ok = certFile && keyFile && PEM_write_X509(certFile, cert) == 1 &&
         PEM_write_PrivateKey(keyFile, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
    if (certFile) std::fclose(certFile);
    if (keyFile) std::fclose(keyFile);
  }
  X509_free(cert);
  EVP_PKEY_free(key);
  if (!ok) return {};
  return {certPath, keyPath};
}

}  // namespace servertest
