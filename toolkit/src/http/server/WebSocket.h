// The runtime's WebSocket (<web-sockets>, on by default): a GET of an entry point with
// ?request=ws and an upgrade, from a page of the same origin, becomes a socket whose text
// frames the web layer handles (Http::detail::SocketHandler) and over which it answers and pushes
// (Http::detail::RuntimeSocket). A connection hands its stream over once it has read such a
// request.
#pragma once

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/stream.hpp>
#include <memory>
#include <optional>

#include "http/server/Message.h"
#include "http/server/ServerCore.h"

namespace Wt::httpd {

/// What to do with a request for the runtime's socket.
struct UpgradeDecision {
  int status = 0;  ///< the refusal (403 for another origin), or 0 to upgrade
  std::shared_ptr<Http::detail::EntryPoint> entry;  ///< the entry point the socket belongs to
};

/// For a GET of an entry point with ?request=ws and a WebSocket upgrade while web-sockets is
/// on: upgrade it, or refuse it (403 unless its Origin is the scheme and Host it came to).
/// Nothing for any other request, which is served as usual.
std::optional<UpgradeDecision> decideUpgrade(const ServerCore& core, const WireRequest& request,
                                             const Target& target,
                                             const Http::detail::RequestData& data);

/// Whether origin (an Origin header) names scheme://host (a Host header), default ports aside.
bool isSameOrigin(std::string_view origin, std::string_view scheme, std::string_view host);

/// Accepts the upgrade on stream (on its connection's context, nothing pending on it) and serves
/// the socket.
void startWebSocket(std::shared_ptr<ServerCore> core, boost::asio::ip::tcp::socket stream,
                    WireRequest upgrade, const Http::detail::RequestData& data,
                    const Http::detail::EntryPoint& entry);
void startWebSocket(std::shared_ptr<ServerCore> core,
                    boost::asio::ssl::stream<boost::asio::ip::tcp::socket> stream,
                    WireRequest upgrade, const Http::detail::RequestData& data,
                    const Http::detail::EntryPoint& entry);

}  // namespace Wt::httpd
