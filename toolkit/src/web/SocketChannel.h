// The web layer's side of a page's WebSocket: each frame is a runtime request (an event or a
// keep-alive, the body the runtime would POST), checked and handled as that POST would be;
// the first admitted frame binds the socket to its session, which then pushes over it.
#pragma once

#include <memory>

#include "http/detail/RequestData.h"
#include "http/detail/SessionDispatcher.h"

namespace Wt::web {

struct DispatcherCore;

/// Makes the handler of a socket opened by upgrade.
std::shared_ptr<Http::detail::SocketHandler> makeSocketChannel(
    std::shared_ptr<DispatcherCore> core, const Http::detail::RequestData& upgrade,
    std::shared_ptr<Http::detail::RuntimeSocket> socket);

}  // namespace Wt::web
