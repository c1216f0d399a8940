// A running server: the worker threads and their io_contexts (IoPool), the listeners, the
// executor and the web layer. WServer makes one per start() and stops and drops it in stop().
#pragma once

#include <boost/asio/ssl/context.hpp>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "http/server/IoExecutor.h"
#include "http/server/IoPool.h"
#include "http/server/Options.h"
#include "http/server/Router.h"
#include "http/server/ServerAccess.h"
#include "http/server/WtConfig.h"

namespace Wt::httpd {

struct ServerCore;
class Listener;

/// The engine behind WServer while it runs.
class HttpServer {
 public:
  HttpServer(ServerOptions options, ConnectionLimits limits, WtConfig config,
             std::shared_ptr<Router> router);
  /// Requires stop() to have been called if start() succeeded.
  ~HttpServer();

  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  /// Listens and starts the workers. Throws WServer::Exception with the reason when it
  /// cannot listen (an address in use, a name that does not resolve) or cannot use a
  /// setting (TLS files, the log); nothing stays bound then.
  void start();

  /// Ends the sessions, closes everything, lets the work drain, joins the workers. Once.
  void stop();

  /// The first HTTP port listened on (0 for none).
  int httpPort() const { return httpPort_; }
  /// The first HTTPS port listened on (0 for none).
  int httpsPort() const { return httpsPort_; }

  /// The web layer (null unless started, and once stopped).
  std::shared_ptr<Http::detail::SessionDispatcher> dispatcher() const;

  /// Makes start() hand entry point requests to handler instead of the web layer (tests).
  void replaceWebLayer(ServerAccess::EntryHandler handler);

  /// Whether the calling thread is one of the server's (a worker, the listeners', a lent one).
  bool onWorkerThread() const;

 private:
  void listenAll(const std::vector<ListenAddress>& addresses, bool tls);

  std::shared_ptr<ServerCore> core_;
  IoPool pool_;  // before everything that holds an I/O object
  std::unique_ptr<boost::asio::ssl::context> tls_;
  IoExecutor executor_;
  mutable std::mutex dispatcherMutex_;  // dispatcher_ only
  std::shared_ptr<Http::detail::SessionDispatcher> dispatcher_;
  std::vector<std::shared_ptr<Listener>> listeners_;
  ServerAccess::EntryHandler entryHandler_;
  std::vector<std::string> urls_;  // what start() listens on, for its log line
  int httpPort_ = 0;
  int httpsPort_ = 0;
  bool started_ = false;
  bool stopped_ = false;
};

}  // namespace Wt::httpd
