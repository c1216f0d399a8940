// An acceptor on one address: accepts connections until closed.
#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <memory>

#include "http/server/ServerCore.h"

namespace Wt::httpd {

/// Accepts connections on one endpoint, on the listeners' context, and starts a connection
/// for each, pinned to a worker's context; tls null for HTTP.
class Listener : public std::enable_shared_from_this<Listener> {
 public:
  Listener(IoPool& pool, std::shared_ptr<ServerCore> core, boost::asio::ssl::context* tls);

  /// Opens, binds and listens; returns what failed.
  boost::system::error_code listen(const boost::asio::ip::tcp::endpoint& endpoint);

  /// Returns the port listened on (the one picked, for port 0).
  unsigned short port() const { return port_; }

  /// Starts accepting.
  void run();

  /// Stops accepting; from any thread.
  void close();

 private:
  void doAccept();
  void onAccept(const boost::system::error_code& ec, boost::asio::ip::tcp::socket socket);

  IoPool& pool_;
  const std::shared_ptr<ServerCore> core_;
  boost::asio::ssl::context* const tls_;
  boost::asio::ip::tcp::acceptor acceptor_;  // on the listeners' context
  boost::asio::steady_timer retry_;
  unsigned short port_ = 0;
  bool closed_ = false;
};

}  // namespace Wt::httpd
