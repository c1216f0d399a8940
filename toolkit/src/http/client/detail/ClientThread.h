// The process-wide io_context and thread on which clients made without an io_context run.
#pragma once

#include <boost/asio/io_context.hpp>

namespace Wt::Http::detail {

/// The client thread's io_context, starting the thread on first use; null once
/// shutdownClientThread() ran.
boost::asio::io_context* clientIoContext();

}  // namespace Wt::Http::detail
