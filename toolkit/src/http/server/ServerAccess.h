// The toolkit's own door into a WServer: limits to shorten before start() (tests), and what
// a running server actually listens on and hands the web layer.
#pragma once

#include <Wt/WServer.h>

#include <functional>
#include <memory>
#include <string>

#include "Options.h"
#include "WtConfig.h"

namespace Wt::Http::detail {
class Exchange;
}  // namespace Wt::Http::detail

namespace Wt::httpd {

struct ServerAccess {
  /// The connection limits and time-outs the next start() uses.
  static ConnectionLimits& limits(WServer& server);

  /// The options in effect (the defaults until setServerConfiguration()).
  static const ServerOptions& options(const WServer& server);

  /// What wt_config.xml said (the defaults when there is none).
  static const WtConfig& wtConfig(const WServer& server);

  /// Whether nothing of the server runs: no engine, no start() or stop() under way, so that no
  /// thread of it can call what its mounts hold.
  static bool idle(const WServer& server);

  /// The first HTTPS port listened on (0 when not running or not listening for HTTPS).
  static int httpsPort(const WServer& server);

  /// Where requests for entry points go instead of the web layer: the entry point's path and
  /// the exchange to answer.
  using EntryHandler =
      std::function<void(const std::string& entryPath, std::shared_ptr<Http::detail::Exchange>)>;

  /// Makes the next start() hand entry point requests to handler (null: the web layer).
  static void handleEntryPoints(WServer& server, EntryHandler handler);
};

}  // namespace Wt::httpd
