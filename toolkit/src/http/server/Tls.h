// The TLS side of HTTPS: a server context from the --ssl-* options (TLS 1.2 or later).
#pragma once

#include <boost/asio/ssl/context.hpp>
#include <memory>

#include "http/server/Options.h"

namespace Wt::httpd {

/// Makes the context HTTPS connections use; throws WServer::Exception naming the file or
/// setting it could not use.
std::unique_ptr<boost::asio::ssl::context> makeTlsContext(const ServerOptions& options);

}  // namespace Wt::httpd
