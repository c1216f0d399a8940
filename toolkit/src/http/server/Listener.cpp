#include "http/server/Listener.h"

#include <boost/asio/ip/v6_only.hpp>
#include <boost/asio/post.hpp>

#include "http/server/Connection.h"

namespace Wt::httpd {

using tcp = boost::asio::ip::tcp;

Listener::Listener(IoPool& pool, std::shared_ptr<ServerCore> core, net::ssl::context* tls)
    : pool_(pool),
      core_(std::move(core)),
      tls_(tls),
      acceptor_(pool.listenerContext()),
      retry_(acceptor_.get_executor()) {}

boost::system::error_code Listener::listen(const tcp::endpoint& endpoint) {
  boost::system::error_code ec;
  acceptor_.open(endpoint.protocol(), ec);
  if (ec) return ec;
  acceptor_.set_option(net::socket_base::reuse_address(true), ec);
  if (endpoint.address().is_v6()) acceptor_.set_option(net::ip::v6_only(true), ec);
  acceptor_.bind(endpoint, ec);
  if (ec) return ec;
  acceptor_.listen(net::socket_base::max_listen_connections, ec);
  if (ec) return ec;
  port_ = acceptor_.local_endpoint(ec).port();
  return ec;
}

void Listener::run() {
  net::post(acceptor_.get_executor(), [self = shared_from_this()] { self->doAccept(); });
}

void Listener::close() {
  net::post(acceptor_.get_executor(), [self = shared_from_this()] {
    self->closed_ = true;
    boost::system::error_code ignored;
    self->acceptor_.close(ignored);
    self->retry_.cancel();
  });
}

void Listener::doAccept() {
  if (closed_) return;
  // Each connection is pinned to one worker's context: all its I/O runs on that thread.
  acceptor_.async_accept(
      pool_.nextContext(),
      [self = shared_from_this()](const boost::system::error_code& ec, tcp::socket socket) {
        self->onAccept(ec, std::move(socket));
      });
}

void Listener::onAccept(const boost::system::error_code& ec, tcp::socket socket) {
  if (ec == net::error::operation_aborted || closed_) return;
  if (ec) {
    // Out of descriptors, or the like: wait a little instead of spinning.
    logError("accepting a connection failed: " + ec.message());
    retry_.expires_after(std::chrono::milliseconds(100));
    retry_.async_wait([self = shared_from_this()](const boost::system::error_code& e) {
      if (e == net::error::operation_aborted) return;
      self->doAccept();
    });
    return;
  }
  if (!core_->stopping()) {
    boost::system::error_code ignored;
    socket.set_option(tcp::no_delay(true), ignored);
    makeConnection(core_, std::move(socket), tls_)->start();
  }
  doAccept();
}

}  // namespace Wt::httpd
