// One client connection (plain TCP or TLS): reads requests one at a time, hands each to a
// worker, writes the answers in order; and the Exchange the web layer answers through.
#pragma once

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>
#include <memory>

#include "http/server/ServerCore.h"

namespace Wt::httpd {

/// Makes a connection for an accepted socket (whose executor is the worker context it is
/// pinned to); tls is null for plain HTTP. Call start() on it.
std::shared_ptr<ConnectionBase> makeConnection(std::shared_ptr<ServerCore> core,
                                               boost::asio::ip::tcp::socket socket,
                                               boost::asio::ssl::context* tls);

/// Routes a parsed request and answers it through connection: a mounted resource, a listed
/// static path, an entry point (through the web layer), or the document root. Runs on a
/// worker thread, never inside one of the connection's own handlers; whatever fails
/// answers 500.
void serveRequest(const std::shared_ptr<ServerCore>& core,
                  const std::shared_ptr<ConnectionBase>& connection, std::uint64_t seq,
                  Http::detail::RequestData request, const std::string& path,
                  const std::shared_ptr<const std::atomic<bool>>& clientGone);

}  // namespace Wt::httpd
